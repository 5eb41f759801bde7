#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <memory>

#include "GP_Quorvex.h"
#include "base/DebugProtocol.h"
#include "base/FData.h"
#include "base/MainView.h"
#include "base/Options.h"
#include "base/Screen.h"
#include "counters/CounterTemplate.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "flows/NewGame.h"
#include "gui/counters/FCounters.h"
#include "gui/debug/Fdebug.h"
#include "gui/kit/BoardCanvas.h"
#include "gui/kit/Pictures.h"
#include "gui/main/FMain.h"
#include "gui/platform/SingleInstance.h"
#include "gui/replay/FProgressBar.h"
#include "replay/Playback.h"
#include "shell/ConfigFile.h"
#include "shell/StartUp.h"
#include "support/Fakes.h"
#include "support/MessageBoxes.h"
#include "support/QtApp.h"
#include "support/TestFiles.h"
#include "support/Widgets.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

[[maybe_unused]] ::testing::Environment* const kQtEnvironment = test::AddQtApp<QApplication>();

// A socket name no other test run uses.
QString UniqueInstanceName() {
  static std::atomic<int> n{0};
  return QStringLiteral("qvtest-%1-%2").arg(::getpid()).arg(++n);
}

// Processes events until the condition holds or two seconds passed.
template <typename Condition>
bool WaitFor(Condition condition) {
  QElapsedTimer timer;
  timer.start();
  while (!condition() && timer.elapsed() < 15000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return condition();
}

void Click(QWidget* widget, QPoint at, Qt::MouseButton button) {
  const QPoint global = widget->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

class StartUpWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    random = std::make_unique<test::ScriptedRandom>(7);
    SetRandom(random.get());
    config.startUp.exePath = "/usr/games/quorvex";
    config.startUp.folders.quorvexHome = Program().string();
    config.startUp.shippedDataFolders = {test::SourceDir() / "data"};
    config.instanceName = UniqueInstanceName();
  }
  void TearDown() override {
    app.reset();
    ResetSharedState();
  }
  fs::path Program() const { return dir.path() / "program"; }
  void Create() {
    app = std::make_unique<TGP_Quorvex>(config);
    app->showWarning = [this](const QString& text) { warnings.push_back(text); };
    app->CreateWindows();
  }

  test::TempDir dir;
  std::unique_ptr<test::ScriptedRandom> random;
  TAppConfig config;
  std::unique_ptr<TGP_Quorvex> app;
  std::vector<QString> warnings;
};

// Marks on in the configuration: the reminder shows once, during start-up;
// opening the preferences, Default and Cancel show none.
TEST_F(StartUpWindowTest, MarksOnInTheConfigurationRemindOnceAtStartUp) {
  for (const bool marks : {true, false}) {
    SCOPED_TRACE(marks);
    fs::remove_all(Program());
    fs::create_directories(Program());
    Options.LastPath = Program().string() + "/";
    ApplyDefaultOptions();
    Options.doMarks = marks;
    SaveOptions();
    ResetSharedState();
    std::vector<test::TShownBox> shown;
    QTimer* closer = test::CloseNextBox(shown);
    Create();
    ASSERT_EQ(shown.size(), marks ? 1u : 0u);
    if (marks)
      EXPECT_EQ(shown[0].text,
                "Do not forget to check the marks off when you will start the serious trainings.");
    else
      delete closer;
    std::vector<test::TShownBox> later;
    closer = test::CloseNextBox(later);
    app->MainWindow()->Command(TCommand::PreferencesBtn).trigger();
    QApplication::processEvents();
    EXPECT_TRUE(later.empty());
    delete closer;
    app.reset();
    ResetSharedState();
  }
}

TEST_F(StartUpWindowTest, SecondaryWindowsAreBuiltWhenFirstNeededAfterTheMainWindowsStartUp) {
  // A configuration that the start-up reads and logs "preferences loaded" for:
  // the line is lost because the protocol does not record yet.
  fs::create_directories(Program());
  Options.LastPath = Program().string() + "/";
  ApplyDefaultOptions();
  SaveOptions();
  ResetSharedState();
  Create();
  // Start-up builds what the first paint and the command line need; the
  // counters window follows the shown main window.
  EXPECT_EQ(app->CreationOrder(), (std::vector<std::string>{"Main"}));
  EXPECT_EQ(app->StartUp().end, TStartUpEnd::NoFile);
  EXPECT_FALSE(ProgressBarFormCreated()) << "playback builds it when it first shows it";
  EXPECT_FALSE(CountersFormCreated());
  for (uint8_t flag : {DebugCommandFormCreated, AboutFormCreated, OptionsFormCreated, HistoryFormCreated,
                       LocalHighScoresFormCreated, LhsGainFormCreated, MultFormCreated, FormulaFormCreated,
                       CustomBoardFormCreated})
    EXPECT_EQ(flag, 0);
  // The protocol records from where the debug window used to be created.
  EXPECT_EQ(DebugFormCreated, 1);
  EXPECT_FALSE(DebugLogContains("preferences loaded"));
  EXPECT_TRUE(DebugLogContains("program   |"));  // the machine report
  app->ShowWindows();
  EXPECT_TRUE(CountersFormCreated());
  EXPECT_EQ(app->CreationOrder().back(), "Counters");
  // Each window's first opening builds it once.
  app->MainWindow()->Command(TCommand::AboutBtn).trigger();
  EXPECT_EQ(AboutFormCreated, 1);
  app->MainWindow()->Command(TCommand::ShowDebugProtocol1).trigger();
  EXPECT_EQ(DebugCommandFormCreated, 1);
  EXPECT_TRUE(app->DebugWindow()->windowTitle().contains("lines"));  // the protocol's figures
  const std::vector<std::string> after = {"Main", "Counters", "About", "debug", "Debug_Command"};
  EXPECT_EQ(app->CreationOrder(), after);
  // The seams lead to the real windows and the periodic timer.
  EXPECT_EQ(&MainView(), static_cast<IMainView*>(app->MainWindow()));
  EXPECT_EQ(Timer().Interval(), 10);
  EXPECT_FALSE(Timer().Enabled());
  EXPECT_EQ(app->MainWindow()->windowTitle(), "Gridprowler Quorvex ");  // the marker character is not shown
  EXPECT_FALSE(app->MainWindow()->Command(TCommand::sbSavereplay).isEnabled());
  EXPECT_TRUE(app->Instance().Listening());
}

// A template file that cannot be read is told once at start-up (the
// preferences window reads it again when it is created) and left on disk.
TEST_F(StartUpWindowTest, ARefusedCountersTemplateIsToldOnceAtStartUp) {
  fs::create_directories(Program());
  Options.LastPath = Program().string() + "/";
  ApplyDefaultOptions();
  SaveOptions();
  ResetSharedState();
  const std::string tooLong(kMaxCounterTemplateBytes + 1, ';');
  test::PutFileBytes(Program() / kCounterTemplateFileName, tooLong);
  std::vector<test::TShownBox> shown;
  test::CloseNextBox(shown);
  Create();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].text.startsWith("The counters template was not loaded: "))
      << shown[0].text.toStdString();
  EXPECT_TRUE(CounterTemplateLines().empty());
  QApplication::processEvents();
  EXPECT_EQ(shown.size(), 1u);
  FormClose(*app);  // saves the configuration and the template: the refused file stays as it was
  EXPECT_EQ(test::FileBytes(Program() / kCounterTemplateFileName), tooLong);
}

TEST_F(StartUpWindowTest, LeftClickOnTheBoardStartsAGameAndTheClockRuns) {
  Create();
  TMain* main = app->MainWindow();
  main->show();
  ASSERT_EQ(WaitingFirstClick, 1);
  Click(test::Child<TBoardCanvas>(*main, "box"), QPoint(3 * 16 + 8, 4 * 16 + 8), Qt::LeftButton);
  EXPECT_EQ(WaitingFirstClick, 0);
  EXPECT_EQ(GameOver, 0);
  EXPECT_EQ(LeftClicks, 1);
  EXPECT_LE(DisplayBoard(3, 4), cellOpen8);
  EXPECT_EQ(PaintedBoard(3, 4), DisplayBoard(3, 4));
  EXPECT_GT(Board3BV, 1);
  Click(test::Child<TBoardCanvas>(*main, "box"), QPoint(0 * 16 + 8, 0 * 16 + 8), Qt::RightButton);
  EXPECT_EQ(RightClicks, 1);
  // The periodic timer drives the game clock through the message loop.
  EXPECT_TRUE(Timer().Enabled());
  EXPECT_TRUE(WaitFor([] { return GameClock.Hundredths > 0 || GameClock.Seconds > 1; }));

  // New after a lost game shows the normal face again.
  main->SetFace(imf4);
  NewBtnClick();
  EXPECT_EQ(test::Child<TImageView>(*main, "bNewGame")->Image().copy(0, 0, 26, 26), FacePicture(imf1));
  EXPECT_EQ(WaitingFirstClick, 1);

  main->close();
  EXPECT_TRUE(fs::exists(Program() / kConfigFileName));
  EXPECT_TRUE(fs::exists(Program() / "_debug_protocol_last.txt"));
  EXPECT_FALSE(app->Instance().Listening());
}

TEST_F(StartUpWindowTest, DebugModeSavesTheProtocolWhenTheDebugWindowIsCreated) {
  config.startUp.arguments = {"DebugMode"};
  Create();
  EXPECT_EQ(DebugMode, 1);
  int saved = 0;
  for (const auto& entry : fs::directory_iterator(Program()))
    saved += entry.path().filename().string().starts_with("_Debug_GP_Quorvex_");
  EXPECT_EQ(saved, 1);
}

TEST_F(StartUpWindowTest, DebugProtocolCommandStopsTheGameAndIdlesTheClock) {
  Create();
  TMain* main = app->MainWindow();
  main->show();
  Click(test::Child<TBoardCanvas>(*main, "box"), QPoint(8, 8), Qt::LeftButton);
  ASSERT_EQ(WaitingFirstClick, 0);
  main->Command(TCommand::ShowDebugProtocol1).trigger();
  EXPECT_TRUE(app->DebugWindow()->isVisible());
  EXPECT_FALSE(main->isEnabled());
  EXPECT_EQ(GameOver, 1);
  EXPECT_FALSE(Timer().Enabled());
  EXPECT_TRUE(app->IdleWindowShown());
}

TEST_F(StartUpWindowTest, AboutCommandStartsANewGameAndShowsTheBox) {
  Create();
  TMain* main = app->MainWindow();
  main->show();
  Click(test::Child<TBoardCanvas>(*main, "box"), QPoint(8, 8), Qt::LeftButton);
  ASSERT_EQ(WaitingFirstClick, 0);
  main->Command(TCommand::AboutBtn).trigger();
  EXPECT_EQ(WaitingFirstClick, 1) << "a new game, not a stopped one";
  EXPECT_FALSE(main->isEnabled());
  EXPECT_TRUE(app->IdleWindowShown()) << "the clock idles while the box is shown";
}

// The progress bar and the custom board dialog wait until something needs
// them: the boss key passes over them, and the shut-down save still stores
// the place the bar would take (posProgressBarX/Y kept on the screen).
TEST_F(StartUpWindowTest, BarAndCustomDialogWaitUntilNeededAndTheBarsPlaceIsStillSaved) {
  fs::create_directories(Program());
  Options.LastPath = Program().string() + "/";
  ApplyDefaultOptions();
  Options.doEnableBossKey = true;
  Options.posProgressBarX = -40;
  Options.posProgressBarY = 100000;
  SaveOptions();
  ResetSharedState();
  Create();
  const TScreenSize screen = PrimaryScreenSize();
  app->MainWindow()->Command(TCommand::BossKeyBtn).trigger();
  app->MainWindow()->Command(TCommand::BossKeyBtn).trigger();
  EXPECT_EQ(app->CreationOrder(), (std::vector<std::string>{"Main"}));
  EXPECT_EQ(app->ProgressBar(), nullptr);
  app->ShowWindows();
  app->CloseMainWindow();
  ResetSharedState();
  Options.LastPath = Program().string() + "/";
  LoadOptions();
  EXPECT_EQ(Options.posProgressBarX, 0);
  EXPECT_EQ(Options.posProgressBarY, screen.height - TProgressBar::kClientHeight);
}

TEST_F(StartUpWindowTest, ClosingTheMainWindowEndsTheLoopWhileADialogRefusesToClose) {
  Create();
  app->MainWindow()->Command(TCommand::CustomBtn).trigger();  // a dialog left only through its buttons
  QTimer::singleShot(0, [this] { app->CloseMainWindow(); });
  QTimer::singleShot(3000, [] { QCoreApplication::exit(99); });  // the loop would otherwise run on
  EXPECT_EQ(app->Run(), 0);
  EXPECT_TRUE(fs::exists(Program() / kConfigFileName));
}

TEST_F(StartUpWindowTest, ReplayOnTheCommandLinePlaysOnceEveryWindowExists) {
  const fs::path replay = dir.path() / "my game.QvF";
  fs::copy_file(test::SourceDir() / "tests" / "core" / "replay" / "golden" / "beginner.qvf", replay);
  config.startUp.arguments = {replay.string()};
  Create();
  EXPECT_EQ(app->StartUp().end, TStartUpEnd::ReplayFile);
  EXPECT_EQ(PlaybackMode, 1);
  ASSERT_NE(app->ProgressBar(), nullptr);
  EXPECT_TRUE(app->ProgressBar()->isVisible());
  app->MainWindow()->show();
  // The periodic timer plays the recorded steps through the board handlers.
  // The replay holds two events, at 1.00 and 3.07: the index passes them in
  // two ticks and returns to 0, while the clock stays at the last step.
  EXPECT_TRUE(WaitFor([] { return GameClock == TGameClock{3, 7}; }));
}

// A replay of a larger board than the start level: the board image shows
// every one of its cells, also those no painting has reached before.
TEST_F(StartUpWindowTest, ExpertReplayOnTheCommandLinePaintsEveryCell) {
  const fs::path replay = dir.path() / "expert.qvf";
  fs::copy_file(test::SourceDir() / "tests" / "core" / "replay" / "golden" / "expert.qvf", replay);
  config.startUp.arguments = {replay.string()};
  Create();
  ASSERT_EQ(app->StartUp().end, TStartUpEnd::ReplayFile);
  ASSERT_EQ(GameMode, gmExpert);
  const QImage& image = test::Child<TBoardCanvas>(*app->MainWindow(), "box")->Image();
  for (int x = 0; x <= BoardMaxX; ++x)
    for (int y = 0; y <= BoardMaxY; ++y)
      EXPECT_EQ(image.copy(x * 16, y * 16, 16, 16),
                CellPicture(Options.skinNumber, DisplayBoard(x, y)).convertToFormat(image.format()))
          << x << "," << y;
}

// A program folder that cannot be made (a file stands where it would go):
// the box says why, and the program ends with a failure, not with success.
TEST_F(StartUpWindowTest, AStartWithoutAProgramFolderEndsWithAFailure) {
  test::TFakeDialogs dialogs;
  SetDialogs(&dialogs);
  test::PutFileBytes(dir.path() / "file", "x");
  config.startUp.folders.quorvexHome = (dir.path() / "file" / "program").string();
  Create();
  EXPECT_EQ(app->StartUp().end, TStartUpEnd::NoProgramFolder);
  EXPECT_EQ(dialogs.notes.size(), 1u);
  EXPECT_TRUE(app->TerminateRequested());
  EXPECT_EQ(app->Run(), 1);
  EXPECT_FALSE(app->MainWindow()->isVisible());
}

TEST_F(StartUpWindowTest, RefusedSecondInstanceWritesNothingAndShowsTheFirst) {
  TSingleInstance first(TSingleInstance::NameFor(config.instanceName, Program()));
  int showRequests = 0;
  QObject::connect(&first, &TSingleInstance::showRequested, [&] { ++showRequests; });
  ASSERT_TRUE(first.SetListening(true));
  config.startUp.shippedDataFolders.clear();
  config.startUp.arguments = {"DEBUGMODE"};
  Create();
  EXPECT_EQ(app->StartUp().end, TStartUpEnd::InstanceRefused);
  EXPECT_TRUE(app->TerminateRequested());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(warnings[0].startsWith("Gridprowler Quorvex already running.\n\nSolutions:\n"));
  EXPECT_EQ(app->CreationOrder().size(), 1u);  // the start-up's windows are still created
  EXPECT_EQ(app->Run(), 0);                    // and the loop ends at once
  EXPECT_FALSE(app->MainWindow()->isVisible());
  app.reset();
  EXPECT_TRUE(WaitFor([&] { return showRequests == 1; }));
  EXPECT_TRUE(fs::is_empty(Program()));
}

TEST_F(StartUpWindowTest, InstanceWithTheOptionOffIsNotFound) {
  fs::create_directories(Program());
  Options.LastPath = Program().string() + "/";
  ApplyDefaultOptions();
  Options.doProhibitMultInstances = false;
  SaveOptions();
  ResetSharedState();
  Create();
  EXPECT_FALSE(app->Instance().Listening());
  TSingleInstance later(config.instanceName);
  EXPECT_FALSE(later.FindRunning());
}

TEST_F(StartUpWindowTest, InstancesOfAnotherProgramFolderNeverMeet) {
  // One name for every spelling of a folder, another for another folder.
  const QString user = config.instanceName;
  const fs::path other = dir.path() / "other";
  fs::create_directories(other);
  EXPECT_EQ(TSingleInstance::NameFor(user, other), TSingleInstance::NameFor(user, other.string() + "/"));
  EXPECT_EQ(TSingleInstance::NameFor(user, other), TSingleInstance::NameFor(user, other / ".." / "other"));
  EXPECT_NE(TSingleInstance::NameFor(user, other), TSingleInstance::NameFor(user, Program()));
  EXPECT_TRUE(TSingleInstance::NameFor(user, other).startsWith(user + "-"));

  // A running instance of another folder lets this one start and listen.
  TSingleInstance first(TSingleInstance::NameFor(user, other));
  ASSERT_TRUE(first.SetListening(true));
  config.startUp.shippedDataFolders.clear();
  Create();
  EXPECT_NE(app->StartUp().end, TStartUpEnd::InstanceRefused);
  EXPECT_FALSE(app->TerminateRequested());
  EXPECT_TRUE(app->Instance().Listening());
  EXPECT_EQ(app->Instance().Name(), TSingleInstance::NameFor(user, Program()));
}

}  // namespace
}  // namespace qv
