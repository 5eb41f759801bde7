#pragma once
// The main window's menu commands as typed handles. Each is one item of the
// menu table, which gives it its caption, shortcut and object name (the
// item's name, which tests find it by); the composition root connects each
// to its work in one place.

#include <array>
#include <cstdint>

namespace qv {

enum class TCommand : uint8_t {
  // Game
  NewBtn,
  PlayVideoBtn,
  replayBtn,
  btnPreviewReplay,
  sbSavereplay,
  btnSaveBoard,
  btnLoadBoard,
  BeginnerBtn,
  IntermediateBtn,
  ExpertBtn,
  CustomBtn,
  MultiplayerBtn,
  HighScoresBtn,
  StatisticsBtn,
  BossKeyBtn,
  ExitBtn,
  // Options
  PreferencesBtn,
  LanguageBtn,
  ShowCountersBtn,
  ShowDebugProtocol1,
  showmousepathBtn,
  MakeJPGScreenshotBtn,
  MakeBMPScreenshotBtn,
  saveboarsbmpBtn,
  saveboarstxtBtn,
  MakeFULLScreenshotBtn,
  MouseSensI,
  MouseSensD,
  MouseSpeed,
  MouseCPL,
  qvxFoldBtn,
  scrFoldBtn,
  boardFoldBtn,
  boardpresFoldBtn,
  plugFoldBtn,
  IRCLastGameInfoBtn,
  IRCNGameInfoBtn,
  IRCTimeRecordsInfoBtn,
  IRC3BVSRecordsInfoBtn,
  IRCAVGSInfoBtn,
  IRCTodayBEGInfoBtn,
  IRCTodayINTInfoBtn,
  IRCTodayEXPInfoBtn,
  ircfrmtmircBtn,
  ircfrmtCGIBtn,
  ircfrmtTXTBtn,
  // Help
  IndexBtn,
  AboutBtn,
  feedbackBtn,
  communitySiteBtn,
  authoritativeSiteBtn,
  guestbookforumBtn,
  besteverPlayersBtn,
  ENGActiveRanking1,
  russianBesteverBtn,
};

inline constexpr int kCommandCount = static_cast<int>(TCommand::russianBesteverBtn) + 1;

// Every command, in the order of the enumeration.
constexpr std::array<TCommand, kCommandCount> AllCommands() {
  std::array<TCommand, kCommandCount> all{};
  for (int i = 0; i < kCommandCount; ++i) all[static_cast<size_t>(i)] = static_cast<TCommand>(i);
  return all;
}

// The command's object name: the menu item's name.
const char* CommandName(TCommand command);

// The three chat text format items, by the value of doIRCtype they choose.
inline constexpr std::array<TCommand, 3> kChatFormatCommands = {
    TCommand::ircfrmtmircBtn, TCommand::ircfrmtCGIBtn, TCommand::ircfrmtTXTBtn};

}  // namespace qv
