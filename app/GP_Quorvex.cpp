#include "GP_Quorvex.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <filesystem>

#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "base/Screen.h"
#include "counters/Clipboard.h"
#include "counters/CounterTemplate.h"
#include "engine/GameFlow.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "engine/Generation.h"
#include "flows/GameFlows.h"
#include "flows/NewGame.h"
#include "gui/about/FAbout.h"
#include "gui/about/FMultiplayer.h"
#include "gui/components/HiResTimer.h"
#include "gui/counters/ChatCommandsUi.h"
#include "gui/counters/FCounters.h"
#include "gui/counters/FFormula.h"
#include "gui/customboard/Fcustom_board_size.h"
#include "gui/debug/Fdebug.h"
#include "gui/debug/Fdebug_command.h"
#include "gui/history/FHistory.h"
#include "gui/history/Flhs_gain.h"
#include "gui/history/Flocal_high_scores.h"
#include "gui/history/HighScoreWindows.h"
#include "gui/kit/BoardCanvas.h"
#include "gui/kit/Dialogs.h"
#include "gui/kit/PlainText.h"
#include "gui/kit/QtText.h"
#include "gui/kit/WindowPlacement.h"
#include "gui/main/BossKeyUi.h"
#include "gui/main/DesktopCommands.h"
#include "gui/main/FMain.h"
#include "gui/main/PluginMenu.h"
#include "gui/platform/QtClipboard.h"
#include "gui/platform/QtDesktop.h"
#include "gui/platform/SingleInstance.h"
#include "gui/platform/WindowCentring.h"
#include "gui/preferences/FOptions.h"
#include "gui/replay/FProgressBar.h"
#include "gui/replay/MouseChartWindow.h"
#include "gui/replay/ReplaySaving.h"
#include "replay/Playback.h"
#include "replay/SaveRules.h"
#include "shell/DesktopIntegration.h"
#include "shell/MainLayout.h"
#include "shell/PluginHost.h"
#include "shell/ProcessPriority.h"
#include "shell/SystemReport.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

TWindowRect RectOf(const QRect& r) {
  return {r.x(), r.y(), r.width(), r.height()};
}

void ShowWarningBox(const QString& text) {
  Dialogs().Tell({.title = QStringLiteral("Gridprowler Quorvex"),
                  .text = text,
                  .icon = QMessageBox::Warning,
                  .button = QMessageBox::Yes,
                  .format = Qt::PlainText});
}

}  // namespace

TAppConfig AppConfigFromProcess(const std::vector<std::string>& arguments) {
  TAppConfig config;
  const fs::path exe = QCoreApplication::applicationFilePath().toStdString();
  const fs::path exeFolder = exe.parent_path();
  config.startUp.arguments = arguments;
  config.startUp.exePath = exe;
  // Beside the program (a portable copy), then where the installation puts them.
  config.startUp.shippedDataFolders = {exeFolder / "data", (exeFolder / QV_DATA_FROM_BIN).lexically_normal()};
  config.startUp.folders = ProgramFolderSourcesFromEnvironment(exeFolder);
  config.instanceName = TSingleInstance::DefaultName();
  return config;
}

TGP_Quorvex::TGP_Quorvex(TAppConfig config) : config_(std::move(config)) {
  ApplicationTitle = "warning";
  // The protocol records from the debug window's creation on.
  DebugFormCreated = 0;
  showWarning = ShowWarningBox;
  // No text of a file, a replay or the player is ever read as rich text.
  InstallPlainTextGuard();
  instance_ = std::make_unique<TSingleInstance>(config_.instanceName);
  connect(instance_.get(), &TSingleInstance::showRequested, this, [this] { BringUpMainWindow(); });
  InstallSeams();
}

TGP_Quorvex::~TGP_Quorvex() {
  if (timer_) timer_->SetEnabled(false);
  formula_.Reset();
  mult_.Reset();
  highScores_.reset();
  progressBar_.Reset();
  progressBarStandIn_.reset();
  customBoard_.Reset();
  customBoardStandIn_.reset();
  debugCommand_.Reset();
  counters_.Reset();
  history_.Reset();
  options_.Reset();
  about_.Reset();
  debug_.Reset();
  main_.reset();
  RemoveSeams();
}

Tdebug* TGP_Quorvex::DebugWindow() {
  return &debug_.Get();
}
TCounters* TGP_Quorvex::CountersWindow() {
  return &counters_.Get();
}
TFormula* TGP_Quorvex::FormulaWindow() {
  return &formula_.Get();
}
TOptions_window* TGP_Quorvex::PreferencesWindow() {
  return &options_.Get();
}

void TGP_Quorvex::InstallSeams() {
  InstallQtClipboard();
  InstallQtDesktop();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    SetPrimaryScreenSize({screen->geometry().width(), screen->geometry().height()});
  SetWindowGeometry(this);
  timer_ = std::make_unique<THiResTimer>();
  timer_->SetUseThread(false);
  timer_->SetInterval(10);
  timer_->SetOnTimer(timerTimer);
  SetTimer(timer_.get());
  SetClockHost(this);
  SetGameFlow(&EngineGameFlow());
  SetGameEndHooks(this);
  SetDesktopProgram({config_.startUp.exePath, config_.startUp.shippedDataFolders});
}

void TGP_Quorvex::RemoveSeams() {
  SetGameEndHooks(nullptr);
  SetGameFlow(nullptr);
  SetClockHost(nullptr);
  SetTimer(nullptr);
  SetWindowGeometry(nullptr);
  SetClipboard(nullptr);
  SetDesktop(nullptr);
}

void TGP_Quorvex::SeekPlugins() {
  if (main_) SeekPluginsInto(*main_);
}

void TGP_Quorvex::RaisePriority() {
  RaiseProcessPriority();
}

void TGP_Quorvex::FreePluginHosts() {
  qv::FreePluginHosts();
}

void TGP_Quorvex::CreateWindows() {
  CreateMain();
  // Without a program folder the other windows would read their files from
  // wherever the process happens to run: the program only ends.
  if (startUp_.end == TStartUpEnd::NoProgramFolder) return;
  SetWindowMakers();
  CarryOutSecondaryStartUp();
  WireCommands();
}

// The main window with its components (the hot key, the save and export
// commands), then its start-up.
void TGP_Quorvex::CreateMain() {
  main_ = std::make_unique<TMain>();
  creationOrder_.push_back(main_->objectName().toStdString());
  InstallBossKeyAndScreenshots(*main_, [this](TBossWindow window) { return BossWindow(window); });
  InstallReplaySaving(*main_);
  main_->installEventFilter(this);
  startUp_ = FormCreate(config_.startUp, *this);
  terminate_ = terminate_ || startUp_.terminate;
}

void TGP_Quorvex::Created(QWidget* window, bool registerStayOnTop) {
  if (window == nullptr) return;
  creationOrder_.push_back(window->objectName().toStdString());
  if (registerStayOnTop) main_->AddStayOnTopWindow(window);
}

// What the secondary windows' creation does for the rest of the program, in
// their order: the debug protocol records from here on, with the machine
// report; the configuration file's shut-down save writes back the counters
// template that the preferences window's creation reads; the playback bar
// plays the replay the command line named; the custom board view, the mouse
// chart and the chat commands are installed. The progress bar and the custom
// board dialog themselves are built when first needed: stand-ins take the
// core's calls until then.
void TGP_Quorvex::CarryOutSecondaryStartUp() {
  StartDebugProtocol();
  // The start-up asked for the priority before the protocol recorded.
  LogPendingPriorityRefusal();
  LoadCountersTemplate();
  highScores_ = std::make_unique<THighScoreWindows>(*main_);
  connect(highScores_.get(), &THighScoreWindows::windowCreated, this,
          [this](QWidget* window, bool registerStayOnTop) { Created(window, registerStayOnTop); });
  progressBarStandIn_ = InstallPlayback(
      *main_, [this]() -> TProgressBar& { return progressBar_.Get(); }, CommandLineFile);
  customBoardStandIn_ =
      InstallCustomBoard(*main_, [this]() -> Tcustom_board_size& { return customBoard_.Get(); });
  InstallMouseChart(*main_);
  InstallChatCommands(*main_);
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
  history_.SetMaker([this] {
    auto history = MakeWindow<THistory>();
    connect(history.get(), &THistory::playbackBarHideRequested, this, [] { HideProgressBar(); });
    connect(history.get(), &THistory::playbackBarShowRequested, this, [] { ShowProgressBar(); });
    return history;
  });
  mult_.SetMaker([this] { return MakeWindow<TMult>(); });
}

// The counters window and the formula builder, whose lines go to the
// preferences window's template editor.
void TGP_Quorvex::SetCountersMakers() {
  counters_.SetMaker([this] {
    auto counters = std::make_unique<TCounters>();
    counters->setObjectName("Counters");
    counters->SetMainWindow(main_.get());
    Created(counters.get());
    return counters;
  });
  formula_.SetMaker([this] {
    auto formula = MakeWindow<TFormula>();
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
  connect(&options, &TOptions_window::formulaBuilderRequested, this, [this] { formula_.Get().Open(); });
  connect(&options, &TOptions_window::replayFileTypeRequested, this, [] { RegisterReplayFileType(); });
  connect(&options, &TOptions_window::desktopShortcutRequested, this, [] { PutShortcutOnDesktop(); });
  connect(&options, &TOptions_window::centringRequested, this, [this] { JustifyByCenter(*main_); });
}

void TGP_Quorvex::WireCommands() {
  main_->ConnectCommand("ShowDebugProtocol1", [this] { ShowDebugWindow(); });
  main_->ConnectCommand("AboutBtn", [this] { ShowAboutBox(); });
  main_->ConnectCommand("StatisticsBtn", [this] { history_.Get().Open(); });
  InstallDesktopCommands(*main_);
  main_->ConnectCommand("PreferencesBtn", [this] { options_.Get().Open(TOptionsPage::Player); });
  main_->ConnectCommand("LanguageBtn", [this] { options_.Get().Open(TOptionsPage::Language); });
}

// The debug protocol command locks the board and stops the clock itself,
// then shows the window centred over the disabled main window.
void TGP_Quorvex::ShowDebugWindow() {
  StopGameForDebugWindow();
  ShowOverMain(&debug_.Get());
}

// The About command starts a new game instead of stopping the running one.
void TGP_Quorvex::ShowAboutBox() {
  GameFlow().ClickNew();
  HideCountersWindow();
  about_.Get().FillAboutBox();
  ShowOverMain(&about_.Get());
}

// Centred over the main window, kept on the screen; the main window is
// disabled until the window closes.
void TGP_Quorvex::ShowOverMain(QWidget* window) {
  ShowOverMainWindow(window, main_.get());
}

void TGP_Quorvex::ShowMain() {
  main_->show();
  mainShown_ = true;
  // A position restored near the screen's edge is kept on it by the frame.
  KeepFrameOnScreen(main_.get());
}

void TGP_Quorvex::ShowWindows() {
  ShowMain();
  counters_.Get();
}

int TGP_Quorvex::Run() {
  if (terminate_) return 0;  // told to terminate: the loop ends as soon as it starts
  ShowMain();
  // The main window reaches the screen first; the counters window follows.
  QTimer::singleShot(0, this, [this] { counters_.Get(); });
  return QApplication::exec();
}

void TGP_Quorvex::CloseMainWindow() {
  if (!main_ || closed_) return;
  programClose_ = true;
  main_->close();
  programClose_ = false;
}

bool TGP_Quorvex::eventFilter(QObject* watched, QEvent* event) {
  if (watched == main_.get()) {
    // While a secondary window has disabled the main window, the window
    // manager's close (its close button, Alt+F4) does not reach it; the
    // program's own close (a quit signal) still does.
    if (event->type() == QEvent::Close && !main_->isEnabled() && !programClose_ && !closed_) {
      event->ignore();
      return true;
    }
    if (event->type() == QEvent::Close && !closed_) {
      closed_ = true;
      MainClosing();
    } else if (event->type() == QEvent::WindowStateChange) {
      const bool minimised = main_->isMinimized();
      if (minimised && !minimised_) ApplicationEvents1Minimize();
      if (!minimised && minimised_) ApplicationEvents1Restore();
      minimised_ = minimised;
    }
  }
  return QObject::eventFilter(watched, event);
}

// The main window's close ends the program: the shut-down work, then the
// message loop ends.
void TGP_Quorvex::MainClosing() {
  if (timer_) timer_->SetEnabled(false);
  FormClose(*this);
  instance_->SetListening(false);
  // exit, not quit: quit first closes every window and gives up when one of
  // them refuses (a dialog that is left only through its buttons).
  QCoreApplication::exit(0);
}

void TGP_Quorvex::BringUpMainWindow() {
  if (!main_ || terminate_) return;
  if (main_->isMinimized()) main_->showNormal();
  main_->show();
  main_->raise();
  main_->activateWindow();
}

void TGP_Quorvex::DisableCommand(std::string_view name) {
  if (QAction* action = main_->Command(std::string(name))) action->setEnabled(false);
}

bool TGP_Quorvex::FindRunningInstance() {
  NameInstanceAfterProgramFolder();
  return instance_->FindRunning();
}

void TGP_Quorvex::ShowWarning(const std::string& text) {
  QString shown = QText(text);
  shown.replace("\r\n", "\n");
  if (showWarning) showWarning(shown);
}

void TGP_Quorvex::ShowRunningInstance() {
  instance_->AskRunningToShow();
}

void TGP_Quorvex::Terminate() {
  terminate_ = true;
  QCoreApplication::exit(0);
}

// Instances of different program folders never meet: the program folder is
// known once the start-up has chosen it.
void TGP_Quorvex::NameInstanceAfterProgramFolder() {
  if (!Options.LastPath.empty())
    instance_->SetName(TSingleInstance::NameFor(config_.instanceName, Options.LastPath));
}

void TGP_Quorvex::ApplicationTitleChanged(const std::string& title) {
  NameInstanceAfterProgramFolder();
  instance_->SetListening(!title.empty() && title.back() == '\x01');
}

bool TGP_Quorvex::IdleWindowShown() {
  QWidget* table = highScores_ ? static_cast<QWidget*>(highScores_->TableIfCreated()) : nullptr;
  for (const QWidget* w :
       {static_cast<QWidget*>(about_.IfCreated()), static_cast<QWidget*>(history_.IfCreated()),
        static_cast<QWidget*>(options_.IfCreated()), table})
    if (w != nullptr && w->isVisible()) return true;
  return DebugWindowShown;
}

void TGP_Quorvex::PointerOnBoard(int& x, int& y) {
  const QPoint p = main_ ? main_->PointerOnBoard() : QPoint();
  x = p.x();
  y = p.y();
}

void TGP_Quorvex::PlaybackTick() {
  PlaybackTimerTick();
}

void TGP_Quorvex::ClipCursorToBoard() {
  if (!main_) return;
  const TBoardCanvas& box = main_->Board();
  const QRect board(box.mapToGlobal(QPoint(0, 0)), box.size());
  const QPoint pointer = QCursor::pos();
  const QPoint kept(std::clamp(pointer.x(), board.left(), board.right()),
                    std::clamp(pointer.y(), board.top(), board.bottom()));
  if (kept != pointer) QCursor::setPos(kept);
}

void TGP_Quorvex::RunReplaySaveAutomation() {
  qv::RunReplaySaveAutomation();
}

void TGP_Quorvex::ShowNewRecordDialog(const TNewRecordOffer& offer) {
  if (highScores_) highScores_->ShowNewRecordDialog(offer);
}

void TGP_Quorvex::SetProgressLabel(const std::string& text) {
  SetProgressLabelText(text);
}

QWidget* TGP_Quorvex::WindowOf(TWindowId id) const {
  switch (id) {
    case TWindowId::Main:
      return main_.get();
    case TWindowId::Counters:
      return counters_.IfCreated();
    case TWindowId::ProgressBar:
      return progressBar_.IfCreated();
    case TWindowId::History:
      // Its geometry means something once it has been shown in this run.
      return history_.IfCreated() && history_.IfCreated()->ShownOnce() ? history_.IfCreated() : nullptr;
  }
  return nullptr;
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

std::optional<TWindowRect> TGP_Quorvex::Geometry(TWindowId id) {
  // Until playback first shows the bar, the shut-down save stores the place
  // its creation would take, as when it was built at start-up.
  if (id == TWindowId::ProgressBar && progressBarStandIn_ && !progressBar_.IfCreated())
    return RectOf(ProgressBarPlace());
  const QWidget* w = WindowOf(id);
  if (w == nullptr || (id == TWindowId::Main && !mainShown_)) return std::nullopt;
  // The statistics window keeps its place and its inner size, as it stores them itself.
  if (id == TWindowId::History)
    return TWindowRect{w->frameGeometry().x(), w->frameGeometry().y(), w->width(), w->height()};
  return RectOf(w->frameGeometry());
}

std::optional<TWindowRect> TGP_Quorvex::CreatedSize(TWindowId id) {
  const QWidget* w = WindowOf(id);
  if (w == nullptr) return std::nullopt;
  return OuterRect(w, main_.get());
}

void TGP_Quorvex::Move(TWindowId id, int32_t x, int32_t y) {
  if (QWidget* w = WindowOf(id)) w->move(x, y);
}

}  // namespace qv
