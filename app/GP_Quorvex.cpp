#include "GP_Quorvex.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <filesystem>

#include "base/DebugProtocol.h"
#include "base/Screen.h"
#include "engine/GameFlow.h"
#include "engine/GameTimer.h"
#include "engine/Generation.h"
#include "flows/GameEnd.h"
#include "flows/GameFlows.h"
#include "flows/HistoryWindows.h"
#include "gui/about/FAbout.h"
#include "gui/about/FMultiplayer.h"
#include "gui/components/HiResTimer.h"
#include "gui/counters/FCounters.h"
#include "gui/counters/FFormula.h"
#include "gui/customboard/Fcustom_board_size.h"
#include "gui/debug/Fdebug.h"
#include "gui/debug/Fdebug_command.h"
#include "gui/history/FHistory.h"
#include "gui/history/HighScoreWindows.h"
#include "gui/kit/Dialogs.h"
#include "gui/kit/PlainText.h"
#include "gui/kit/QtText.h"
#include "gui/kit/WindowPlacement.h"
#include "gui/main/BossKeyUi.h"
#include "gui/main/FMain.h"
#include "gui/platform/QtClipboard.h"
#include "gui/platform/QtDesktop.h"
#include "gui/platform/SingleInstance.h"
#include "gui/preferences/FOptions.h"
#include "gui/replay/FProgressBar.h"
#include "replay/Playback.h"
#include "shell/ConfigFile.h"
#include "shell/DesktopIntegration.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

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
  const fs::path exe = FilePath(QCoreApplication::applicationFilePath());
  const fs::path exeFolder = exe.parent_path();
  config.startUp.arguments = arguments;
  config.startUp.exePath = exe;
  // Beside the program (a portable copy), then where the installation puts them.
  config.startUp.shippedDataFolders = {exeFolder / "data", (exeFolder / QV_DATA_FROM_BIN).lexically_normal()};
  config.startUp.folders = ProgramFolderSourcesFromEnvironment(exeFolder);
  config.instanceName = TSingleInstance::DefaultName();
  return config;
}

TGP_Quorvex::TGP_Quorvex(TAppConfig config)
    : config_(std::move(config)),
      about_(&AboutFormCreated),
      options_(&OptionsFormCreated),
      history_(&HistoryFormCreated),
      debugCommand_(&DebugCommandFormCreated),
      mult_(&MultFormCreated),
      formula_(&FormulaFormCreated),
      customBoard_(&CustomBoardFormCreated) {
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
  customBoard_.Reset();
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
  SetReplaySaveAutomation(&SaveRulesAutomation());
  SetConfigurationFile(&ConfigurationFile());
  SetDesktopProgram({config_.startUp.exePath, config_.startUp.shippedDataFolders});
}

void TGP_Quorvex::RemoveSeams() {
  SetReplaySaveAutomation(nullptr);
  SetConfigurationFile(nullptr);
  SetGameFlow(nullptr);
  SetClockHost(nullptr);
  SetTimer(nullptr);
  SetWindowGeometry(nullptr);
  SetClipboard(nullptr);
  SetDesktop(nullptr);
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
  main_->installEventFilter(this);
  startUp_ = FormCreate(config_.startUp, *this);
  terminate_ = terminate_ || startUp_.terminate;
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
  // Told to terminate: the loop ends as soon as it starts. A start without a
  // program folder is a failure the caller (a launcher, a script) is told.
  if (terminate_) return startUp_.end == TStartUpEnd::NoProgramFolder ? 1 : 0;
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

}  // namespace qv
