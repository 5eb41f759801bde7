// Every command of the main menu connected to its work, in one place. A
// command added to the menu table does not compile until it gets its case
// here.
#include <functional>

#include "GP_Quorvex.h"
#include "counters/ChatCommands.h"
#include "flows/NewGame.h"
#include "flows/WindowFlows.h"
#include "gui/counters/ChatCommandsUi.h"
#include "gui/customboard/Fcustom_board_size.h"
#include "gui/history/FHistory.h"
#include "gui/history/Flocal_high_scores.h"
#include "gui/history/HighScoreWindows.h"
#include "gui/main/BossKeyUi.h"
#include "gui/main/FMain.h"
#include "gui/preferences/FOptions.h"
#include "gui/replay/FProgressBar.h"
#include "gui/replay/MouseChartWindow.h"
#include "gui/replay/ReplaySaving.h"
#include "replay/BoardFile.h"
#include "replay/Playback.h"
#include "shell/BossKey.h"
#include "shell/Desktop.h"

namespace qv {

namespace {

// The folder is copied into the closure, so the work opens the folder chosen at wiring time each
// time the command fires; five folder commands share this helper.
std::function<void()> OpenFolder(TProgramFolder folder) {
  return [folder] { OpenFolderCommand(folder); };
}

std::function<void()> OpenCommunityPage(TCommunityPage page) {
  return [page] { CommunityCommand(page); };
}

// One helper serves the three "today" chat commands, which differ only in the game mode copied
// into the closure.
std::function<void()> CopyTodaysPlay(TGameMode mode) {
  return [mode] { IRCTodayInfoBtnClick(mode); };
}

}  // namespace

void TGP_Quorvex::WireCommands() {
  // This must come before the loop: CommandWork dereferences replaySaving_ for every command,
  // including those that never use it.
  replaySaving_ = &MakeReplaySaving(*main_);
  // An empty std::function tests false, so a command whose work is empty, such as replayBtn, is
  // never connected.
  for (const TCommand command : AllCommands())
    if (std::function<void()> work = CommandWork(command)) main_->ConnectCommand(command, std::move(work));
  // The chat format marks show the setting the start-up read.
  main_->MarkChatFormats();
}

// The work of each command; nothing for the commands that stay disabled.
std::function<void()> TGP_Quorvex::CommandWork(TCommand command) {
  // The closures capture these references rather than main_ or replaySaving_, so they refer to the
  // window and the replay saving that exist when wiring runs.
  TMain& main = *main_;
  TReplaySaving& saving = *replaySaving_;
  // This is a factory: called with a kind, it returns the work closure holding a copy of that
  // kind. The three screenshot commands differ only in the kind they pass.
  const auto screenshot = [&main](TScreenshotKind kind) {
    return [&main, kind] { ScreenshotCommand(main, kind); };
  };
  // This works like the screenshot factory. The format number is passed unchanged to
  // ChatFormatCommand, and each of the three chat format commands gives its own number.
  const auto chatFormat = [&main](uint8_t format) {
    return [&main, format] { ChatFormatCommand(main, format); };
  };
  switch (command) {
    // Game
    case TCommand::NewBtn:
      return [] { NewBtnClick(); };
    case TCommand::PlayVideoBtn:
      return [&main] { PlayVideoBtnClick(&main.Window()); };
    case TCommand::btnPreviewReplay:
      return [] { btnPreviewReplayClick(); };
    case TCommand::sbSavereplay:
      return [&saving] { SaveReplayCommand(saving); };
    case TCommand::btnSaveBoard:
      return [] { SaveBoardByHand(); };
    case TCommand::btnLoadBoard:
      return [&saving] { LoadBoardCommand(saving); };
    case TCommand::BeginnerBtn:
      return [] { BeginnerBtnClick(); };
    case TCommand::IntermediateBtn:
      return [] { IntermediateBtnClick(); };
    case TCommand::ExpertBtn:
      return [] { ExpertBtnClick(); };
    case TCommand::CustomBtn:
      // customBoard_.Get() runs at click time, so the dialog is built by its maker on the first
      // Custom command, not during wiring.
      return [this] { CustomBoardCommand(*main_, customBoard_.Get()); };
    case TCommand::HighScoresBtn:
      // highScores_ is read when the command fires; CreateWindows runs CarryOutSecondaryStartUp,
      // which creates it, before WireCommands.
      return [this] { highScores_->Table().Open(); };
    case TCommand::StatisticsBtn:
      return [this] { history_.Get().Open(); };
    case TCommand::BossKeyBtn:
      return [] { ToggleBossKey(); };
    case TCommand::ExitBtn:
      return [&main] { main.close(); };
    // Options
    case TCommand::PreferencesBtn:
      // The same lazily built preferences window serves both Preferences and Language; only the
      // page it opens on differs.
      return [this] { options_.Get().Open(TOptionsPage::Player); };
    case TCommand::LanguageBtn:
      return [this] { options_.Get().Open(TOptionsPage::Language); };
    case TCommand::ShowCountersBtn:
      // The menu's check mark takes the value ShowCountersBtnClick returns, so the mark follows
      // whatever that click decided.
      return [&main] { main.SetCountersMenuChecked(ShowCountersBtnClick()); };
    case TCommand::ShowDebugProtocol1:
      return [this] { ShowDebugWindow(); };
    case TCommand::showmousepathBtn:
      return [&main] { ShowMousePathCommand(main); };
    case TCommand::MakeJPGScreenshotBtn:
      return screenshot(TScreenshotKind::Jpg);
    case TCommand::MakeBMPScreenshotBtn:
      return screenshot(TScreenshotKind::Bmp);
    case TCommand::MakeFULLScreenshotBtn:
      return screenshot(TScreenshotKind::Full);
    case TCommand::saveboarsbmpBtn:
      return [&saving] { ExportBoardBmpCommand(saving); };
    case TCommand::saveboarstxtBtn:
      return [&saving] { ExportBoardTxtCommand(saving); };
    case TCommand::MouseCPL:
      // MouseSettingsCommand is called now and its result is used as the work itself, so it goes
      // through the same emptiness test at the connect loop as every other case.
      return MouseSettingsCommand();
    case TCommand::qvxFoldBtn:
      return OpenFolder(TProgramFolder::Program);
    case TCommand::scrFoldBtn:
      return OpenFolder(TProgramFolder::Screenshots);
    case TCommand::boardFoldBtn:
      return OpenFolder(TProgramFolder::Boards);
    case TCommand::boardpresFoldBtn:
      return OpenFolder(TProgramFolder::BoardPresets);
    case TCommand::plugFoldBtn:
      return OpenFolder(TProgramFolder::Plugins);
    case TCommand::IRCLastGameInfoBtn:
      return [] { IRCLastGameInfoBtnClick(); };
    case TCommand::IRCNGameInfoBtn:
      return [&main] { ChatGameByNumberCommand(main); };
    case TCommand::IRCTimeRecordsInfoBtn:
      return [] { IRCTimeRecordsInfoBtnClick(); };
    case TCommand::IRC3BVSRecordsInfoBtn:
      return [] { IRC3BVSRecordsInfoBtnClick(); };
    case TCommand::IRCAVGSInfoBtn:
      return [] { IRCAVGSInfoBtnClick(); };
    case TCommand::IRCTodayBEGInfoBtn:
      return CopyTodaysPlay(gmBeginner);
    case TCommand::IRCTodayINTInfoBtn:
      return CopyTodaysPlay(gmIntermediate);
    case TCommand::IRCTodayEXPInfoBtn:
      return CopyTodaysPlay(gmExpert);
    case TCommand::ircfrmtmircBtn:
      return chatFormat(0);
    case TCommand::ircfrmtCGIBtn:
      return chatFormat(1);
    case TCommand::ircfrmtTXTBtn:
      return chatFormat(2);
    // Help
    case TCommand::IndexBtn:
      // The main window is minimised only when IndexBtnClick reports true; otherwise it is left as
      // it is.
      return [&main] {
        if (IndexBtnClick()) main.showMinimized();
      };
    case TCommand::AboutBtn:
      return [this] { ShowAboutBox(); };
    case TCommand::feedbackBtn:
      return [] { feedbackBtnClick(); };
    case TCommand::communitySiteBtn:
      return OpenCommunityPage(TCommunityPage::CommunitySite);
    case TCommand::authoritativeSiteBtn:
      return OpenCommunityPage(TCommunityPage::AuthoritativeSite);
    case TCommand::guestbookforumBtn:
      return OpenCommunityPage(TCommunityPage::Guestbook);
    case TCommand::besteverPlayersBtn:
      return OpenCommunityPage(TCommunityPage::BesteverPlayers);
    case TCommand::ENGActiveRanking1:
      return OpenCommunityPage(TCommunityPage::ActiveRanking);
    case TCommand::russianBesteverBtn:
      return OpenCommunityPage(TCommunityPage::RussianBestever);
    // Shown disabled: the replay item, network play, and the mouse
    // sensitivity and speed, which the program does not change.
    case TCommand::replayBtn:
    // These cases fall through to the empty work below, so the loop in WireCommands connects none
    // of them.
    case TCommand::MultiplayerBtn:
    case TCommand::MouseSensI:
    case TCommand::MouseSensD:
    case TCommand::MouseSpeed:
      return {};
  }
  // This is reached only for a value that names none of the cases above; it is also empty, so that
  // command is left unconnected.
  return {};
}

}  // namespace qv
