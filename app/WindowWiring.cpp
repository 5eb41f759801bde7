// The secondary windows: how each is built when first needed, what it is
// connected to, and how the root shows the ones it opens itself.
#include "GP_Quorvex.h"

#include "counters/CounterTemplate.h"
#include "engine/GameTimer.h"
#include "flows/GameFlows.h"
#include "flows/NewGame.h"
#include "flows/WindowFlows.h"
#include "gui/about/FAbout.h"
#include "gui/about/FMultiplayer.h"
#include "gui/counters/FCounters.h"
#include "gui/counters/FFormula.h"
#include "gui/customboard/Fcustom_board_size.h"
#include "gui/debug/Fdebug.h"
#include "gui/debug/Fdebug_command.h"
#include "gui/history/FHistory.h"
#include "gui/history/Flocal_high_scores.h"
#include "gui/history/HighScoreWindows.h"
#include "gui/kit/WindowPlacement.h"
#include "gui/main/FMain.h"
#include "gui/platform/WindowCentring.h"
#include "gui/preferences/FOptions.h"
#include "gui/preferences/OptionsLayout.h"
#include "gui/replay/FProgressBar.h"
#include "shell/DesktopIntegration.h"
#include "shell/ProcessPriority.h"
#include "shell/SystemReport.h"

namespace qv {

void TGP_Quorvex::Created(QWidget* window, bool registerStayOnTop) {
  if (window == nullptr) return;
  creationOrder_.push_back(window->objectName().toStdString());
  if (registerStayOnTop) main_->AddStayOnTopWindow(window);
}

// What the secondary windows' creation does for the rest of the program, in
// their order: the debug protocol records from here on, with the machine
// report; the configuration file's shut-down save writes back the counters
// template that the preferences window's creation reads, and the reminders
// its check boxes give for the configuration (marks on) are shown; the playback bar
// plays the replay the command line named. The progress bar and the custom
// board dialog themselves are built when first needed, from what the core
// kept for them meanwhile.
void TGP_Quorvex::CarryOutSecondaryStartUp() {
  StartDebugProtocol();
  // The start-up asked for the priority before the protocol recorded.
  LogPendingPriorityRefusal();
  LoadCountersTemplate();
  ShowStartUpReminders();
  highScores_ = std::make_unique<THighScoreWindows>(*main_);
  connect(highScores_.get(), &THighScoreWindows::windowCreated, this,
          [this](QWidget* window, bool registerStayOnTop) { Created(window, registerStayOnTop); });
  InstallPlayback(
      *main_, [this] { progressBar_.Get(); }, CommandLineFile);
}

// A secondary window that knows the main window, noted as created.
template <class W>
std::unique_ptr<W> TGP_Quorvex::MakeWindow() {
  auto window = std::make_unique<W>();
  window->SetMainWindow(main_.get());
  Created(window.get());
  return window;
}

void TGP_Quorvex::SetWindowMakers() {
  SetDebugMakers();
  SetToolWindowMakers();
  SetCountersMakers();
  SetPlaybackAndCustomBoardMakers();
}

// The debug protocol window and its command dialog, each knowing the other.
void TGP_Quorvex::SetDebugMakers() {
  debug_.SetMaker([this] {
    auto debug = MakeWindow<Tdebug>();
    debug->SetCommandDialog(&debugCommand_.Get());
    debugCommand_.Get().SetDebugWindow(debug.get());
    return debug;
  });
  debugCommand_.SetMaker([this] {
    auto command = std::make_unique<TDebug_Command>();
    Created(command.get());
    return command;
  });
}

void TGP_Quorvex::SetToolWindowMakers() {
  about_.SetMaker([this] { return MakeWindow<TAbout>(); });
  options_.SetMaker([this] {
    auto options = MakeWindow<TOptions_window>();
    ConnectPreferences(*options);
    return options;
  });
  history_.SetMaker([this] { return MakeWindow<THistory>(); });
  mult_.SetMaker([this] { return MakeWindow<TMult>(); });
}

// The counters window and the formula builder, whose lines go to the
// preferences window's template editor.
void TGP_Quorvex::SetCountersMakers() {
  counters_.SetMaker([this] {
    auto counters = std::make_unique<TCounters>();
    counters->setObjectName("Counters");
    counters->SetMainWindow(main_.get());
    // Its close box is the Show Counters command.
    connect(counters.get(), &TCounters::closeRequested, this,
            [this] { main_->Command(TCommand::ShowCountersBtn).trigger(); });
    Created(counters.get());
    return counters;
  });
  formula_.SetMaker([this] {
    auto formula = MakeWindow<TFormula>();
    // It belongs to the preferences window, whose Add Formula opens it.
    formula->SetOwner(&options_.Get());
    connect(formula.get(), &TFormula::templateLineApplied, this,
            [this](const std::string& line) { options_.Get().AppendTemplateLine(line); });
    connect(formula.get(), &TFormula::builderClosed, this,
            [this](bool applied) { options_.Get().FormulaBuilderClosed(applied); });
    return formula;
  });
}

// The progress bar (built when playback first shows it) and the custom board
// dialog (built on the Custom command or when a board file's size goes
// through its fields), which stays on top with the main window by itself.
void TGP_Quorvex::SetPlaybackAndCustomBoardMakers() {
  progressBar_.SetMaker([this] {
    auto bar = MakeProgressBar(*main_);
    Created(bar.get());
    return bar;
  });
  customBoard_.SetMaker([this] {
    auto dialog = MakeCustomBoard(*main_);
    Created(dialog.get(), false);
    return dialog;
  });
}

// The preferences window's Add Formula opens the builder (whose Apply
// appends to that window's template editor, and whose close gives the window
// back); the System page's desktop tools.
void TGP_Quorvex::ConnectPreferences(TOptions_window& options) {
  options.SetToolWork(TPreferencesTool::FormulaBuilder, [this] { formula_.Get().Open(); });
  options.SetToolWork(TPreferencesTool::ReplayFileType, [] { RegisterReplayFileType(); });
  options.SetToolWork(TPreferencesTool::DesktopShortcut, [] { PutShortcutOnDesktop(); });
  options.SetToolWork(TPreferencesTool::Centring, [this] { JustifyByCenter(*main_); });
}

// The debug protocol command locks the board and stops the clock itself,
// then shows the window centred over the disabled main window.
void TGP_Quorvex::ShowDebugWindow() {
  StopGameForDebugWindow();
  ShowOverMain(&debug_.Get());
}

// The About command starts a new game instead of stopping the running one.
void TGP_Quorvex::ShowAboutBox() {
  AboutBtnClick(about_.Get());
}

// Centred over the main window, kept on the screen; the main window is
// disabled until the window closes.
void TGP_Quorvex::ShowOverMain(QWidget* window) {
  ShowOverMainWindow(window, main_.get());
}

QWidget* TGP_Quorvex::BossWindow(TBossWindow window) const {
  switch (window) {
    case TBossWindow::Statistics:
      return history_.IfCreated();
    case TBossWindow::DebugProtocol:
      return debug_.IfCreated();
    case TBossWindow::PlaybackBar:
      return progressBar_.IfCreated();
    case TBossWindow::About:
      return about_.IfCreated();
    case TBossWindow::CustomBoard:
      return customBoard_.IfCreated();
    case TBossWindow::DebugCommand:
      return debugCommand_.IfCreated();
    case TBossWindow::Multiplayer:
      return mult_.IfCreated();
    case TBossWindow::FormulaBuilder:
      return formula_.IfCreated();
    case TBossWindow::LocalHighScores:
      return highScores_ ? highScores_->TableIfCreated() : nullptr;
    case TBossWindow::Preferences:
      return options_.IfCreated();
  }
  return nullptr;
}

}  // namespace qv
