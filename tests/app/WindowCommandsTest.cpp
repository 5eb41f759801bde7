// The main window's commands in the whole program, driven by real key and
// mouse events: the desktop hand-overs, the placement of the windows opened
// over the main window, and the main window staying shut while one is open.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GP_Quorvex.h"
#include "base/FData.h"
#include "base/Options.h"
#include "base/Screen.h"
#include "base/WindowGeometry.h"
#include "engine/GameState.h"
#include "gui/about/FAbout.h"
#include "gui/counters/FCounters.h"
#include "gui/counters/FFormula.h"
#include "gui/customboard/Fcustom_board_size.h"
#include "gui/kit/Memo.h"
#include "gui/main/FMain.h"
#include "gui/preferences/FOptions.h"
#include "shell/ConfigFile.h"
#include "shell/Desktop.h"
#include "shell/StartUp.h"
#include "support/Fakes.h"
#include "support/QtApp.h"
#include "support/Widgets.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

[[maybe_unused]] ::testing::Environment* const kQtEnvironment = test::AddQtApp<QApplication>();

class RecordingDesktop : public IDesktop {
 public:
  std::vector<std::string> opened;
  bool OpenUrl(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  bool OpenLocalFile(const fs::path& path) override {
    opened.push_back(path.string());
    return true;
  }
};

TWindowRect Frame(const QWidget* w) {
  const QRect r = w->frameGeometry();
  return {r.x(), r.y(), r.width(), r.height()};
}

class WindowCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Create();
    main->move(300, 200);
    main->show();
    Activate(main);
  }
  // A program whose main window has not been shown yet.
  void Create() {
    app.reset();
    ResetSharedState();
    SetRandom(&random);
    static std::atomic<int> n{0};
    TAppConfig config;
    config.startUp.exePath = "/usr/games/quorvex";
    config.startUp.folders.quorvexHome = (dir.path() / "program").string();
    config.startUp.shippedDataFolders = {test::SourceDir() / "data"};
    config.instanceName = QStringLiteral("qvtest-cmd-%1-%2").arg(::getpid()).arg(++n);
    app = std::make_unique<TGP_Quorvex>(std::move(config));
    app->CreateWindows();
    SetDesktop(&desktop);
    main = app->MainWindow();
  }
  void TearDown() override {
    app.reset();
    ResetSharedState();
    // A closed main window asks the application to leave its message loop;
    // one short loop takes that request, so later modal boxes run theirs.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
  }
  static void Activate(QWidget* w) {
    w->activateWindow();
    ASSERT_TRUE(IsActive(w));
  }
  // Whether the window becomes the application's active one within two
  // seconds (a tool window counts as active for QWidget whenever it is shown).
  static bool IsActive(QWidget* w) {
    return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 2000);
  }
  static QWidget* Window(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String(name)) return w;
    return nullptr;
  }
  // Presses Enter on the next message box once it shows and keeps its text.
  void AnswerNextBox(QString* text) {
    QObject::disconnect(&answer, nullptr, nullptr, nullptr);
    QObject::connect(&answer, &QTimer::timeout, [this, text] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        answer.stop();
        *text = box->text();
        QTest::keyClick(box, Qt::Key_Return);
      }
    });
    answer.start(10);
  }
  // The close request a window manager sends (the close box, Alt+F4): it
  // reaches the widget as a spontaneous close event.
  static void CloseFromWindowManager(QWidget* w) { w->windowHandle()->close(); }
  bool ConfigurationWritten() const { return fs::exists(dir.path() / "program" / "quorvex.dat"); }

  test::TempDir dir;
  QTimer answer;
  test::ScriptedRandom random{3};
  RecordingDesktop desktop;
  std::unique_ptr<TGP_Quorvex> app;
  TMain* main = nullptr;
};

TEST_F(WindowCommandsTest, EveryCommandIsWiredAndTheEndOfGameCommandsWaitForTheGameEnd) {
  // Shown disabled for good: the replay item, network play, the mouse
  // sensitivity and speed; the mouse control panel depends on the desktop.
  const std::set<TCommand> unwired = {TCommand::replayBtn, TCommand::MultiplayerBtn, TCommand::MouseSensI,
                                      TCommand::MouseSensD, TCommand::MouseSpeed};
  const std::set<TCommand> endOfGame = {TCommand::sbSavereplay, TCommand::btnSaveBoard,
                                        TCommand::btnPreviewReplay};
  for (const TCommand command : AllCommands()) {
    if (command == TCommand::MouseCPL) continue;
    EXPECT_EQ(main->Command(command).isEnabled(), !unwired.count(command) && !endOfGame.count(command))
        << CommandName(command);
  }
  main->EnableSaveCommands();
  for (const TCommand command : endOfGame)
    EXPECT_TRUE(main->Command(command).isEnabled()) << CommandName(command);

  // A level command lays out its board, moves the level mark and disables saving.
  main->Command(TCommand::ExpertBtn).trigger();
  EXPECT_EQ(GameMode, gmExpert);
  EXPECT_EQ(main->Layout().box.width, 480);
  EXPECT_TRUE(main->Command(TCommand::ExpertBtn).isChecked());
  EXPECT_FALSE(main->Command(TCommand::BeginnerBtn).isChecked());
  EXPECT_FALSE(main->Command(TCommand::sbSavereplay).isEnabled());
  // Show Counters flips its option and its mark; a chat format item moves the format's mark.
  const bool counters = Options.doShowCounters;
  main->Command(TCommand::ShowCountersBtn).trigger();
  EXPECT_NE(Options.doShowCounters, counters);
  EXPECT_EQ(main->Command(TCommand::ShowCountersBtn).isChecked(), Options.doShowCounters);
  EXPECT_TRUE(main->Command(kChatFormatCommands[Options.doIRCtype]).isChecked());
  main->Command(TCommand::ircfrmtCGIBtn).trigger();
  EXPECT_EQ(Options.doIRCtype, 1);
  for (const TCommand item : kChatFormatCommands)
    EXPECT_EQ(main->Command(item).isChecked(), item == TCommand::ircfrmtCGIBtn) << CommandName(item);
}

// A window manager may offer the counters window a close box: closing it is
// the Show Counters command, so the option and the check mark follow and
// one use of the command shows it again.
TEST_F(WindowCommandsTest, TheCountersWindowsCloseBoxIsTheShowCountersCommand) {
  ASSERT_TRUE(Options.doShowCounters);
  TCounters* counters = app->CountersWindow();  // made as the program shows its windows
  ASSERT_TRUE(QTest::qWaitFor([counters] { return counters->isVisible(); }, 2000));
  CloseFromWindowManager(counters);
  EXPECT_FALSE(counters->isVisible());
  EXPECT_FALSE(Options.doShowCounters);
  EXPECT_FALSE(main->Command(TCommand::ShowCountersBtn).isChecked());
  main->Command(TCommand::ShowCountersBtn).trigger();
  EXPECT_TRUE(counters->isVisible());
  EXPECT_TRUE(main->Command(TCommand::ShowCountersBtn).isChecked());
}

TEST_F(WindowCommandsTest, ShortcutsHandFoldersMailPagesAndHelpToTheDesktop) {
  const fs::path folder = Options.LastPath;
  for (const char* sub : {"screenshots", "boards", "board_presets", "plugins"})
    fs::create_directories(folder / sub);
  QTest::keyClick(main, Qt::Key_H);
  QTest::keyClick(main, Qt::Key_9, Qt::ControlModifier);
  QTest::keyClick(main, Qt::Key_8, Qt::ControlModifier);
  QTest::keyClick(main, Qt::Key_7, Qt::ControlModifier);
  QTest::keyClick(main, Qt::Key_6, Qt::ControlModifier);
  QTest::keyClick(main, Qt::Key_E);
  QTest::keyClick(main, Qt::Key_Home);
  const std::vector<std::string> expected{folder.string(),
                                          (folder / "screenshots").string(),
                                          (folder / "boards").string(),
                                          (folder / "board_presets").string(),
                                          (folder / "plugins").string(),
                                          FeedbackMailLink(Options.ReplayName),
                                          kCommunitySite};
  EXPECT_EQ(desktop.opened, expected);

  // The help page shipped with the program; the main window gets out of the way.
  QTest::keyClick(main, Qt::Key_F1, Qt::ControlModifier);
  ASSERT_EQ(desktop.opened.size(), expected.size() + 1);
  EXPECT_EQ(desktop.opened.back(), (test::SourceDir() / "data" / "help" / "index.html").string());
  EXPECT_TRUE(main->isMinimized());
}

TEST_F(WindowCommandsTest, AMissingFolderShowsTheErrorBox) {
  QString text;
  AnswerNextBox(&text);
  QTest::keyClick(main, Qt::Key_9, Qt::ControlModifier);
  EXPECT_EQ(text, "Error: Cannot load folder");
  EXPECT_TRUE(desktop.opened.empty());
  EXPECT_FALSE(fs::exists(fs::path(Options.LastPath) / "screenshots"));
}

TEST_F(WindowCommandsTest, WindowsOpenCentredOverTheMainWindowByTheirOuterSize) {
  struct Case {
    Qt::Key key;
    const char* window;
    Qt::Key leave;
  } cases[] = {{Qt::Key_F1, "About", Qt::Key_Escape},
               {Qt::Key_4, "custom_board_size", Qt::Key_Escape},
               {Qt::Key_F6, "Local_High_Scores", Qt::Key_Space}};  // its focused OK button
  for (const Case& c : cases) {
    QTest::keyClick(main, c.key);
    QWidget* w = Window(c.window);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible()) << c.window;
    ASSERT_TRUE(IsActive(w)) << c.window;
    const TWindowRect own = Frame(w);
    EXPECT_EQ(own, CentredOver(Frame(main), own.width, own.height, PrimaryScreenSize())) << c.window;
    EXPECT_FALSE(main->isEnabled()) << c.window;
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, c.leave);
    EXPECT_FALSE(w->isVisible()) << c.window;
    EXPECT_TRUE(main->isEnabled()) << c.window;
    Activate(main);
  }
}

TEST_F(WindowCommandsTest, AMainWindowRestoredBeyondTheScreensCornerIsKeptOnItByItsFrame) {
  Create();  // as at start-up: the frame is not known before the first showing
  Options.posMainX = 5000;
  Options.posMainY = 5000;
  RestoreWindowPositions();
  TWindowRect shown;
  QTimer::singleShot(300, [&] {
    shown = Frame(main);
    app->CloseMainWindow();
  });
  app->Run();
  const TScreenSize screen = PrimaryScreenSize();
  EXPECT_GT(shown.height, main->height()) << "the frame is larger than the client area";
  EXPECT_EQ(shown.left + shown.width, screen.width);
  EXPECT_EQ(shown.top + shown.height, screen.height);
}

TEST_F(WindowCommandsTest, TheMainWindowCannotBeClosedWhileTheAboutBoxIsOpen) {
  QTest::keyClick(main, Qt::Key_F1);
  QWidget* about = Window("About");
  ASSERT_TRUE(about->isVisible());
  CloseFromWindowManager(main);
  EXPECT_TRUE(main->isVisible());
  EXPECT_FALSE(ConfigurationWritten());
  ASSERT_TRUE(IsActive(about));
  QTest::keyClick(about, Qt::Key_Escape);
  CloseFromWindowManager(main);
  EXPECT_FALSE(main->isVisible());
  EXPECT_TRUE(ConfigurationWritten());
}

TEST_F(WindowCommandsTest, AfterTheFileNotSelectedBoxTheKeyboardStaysInTheCustomDialog) {
  QTest::keyClick(main, Qt::Key_4);
  auto* dialog = static_cast<Tcustom_board_size*>(Window("custom_board_size"));
  ASSERT_TRUE(dialog->isVisible());
  ASSERT_TRUE(IsActive(dialog));
  QString text;
  AnswerNextBox(&text);
  QTest::mouseClick(test::Child<QPushButton>(*dialog, "bLoad"), Qt::LeftButton);
  EXPECT_EQ(text, "File not selected");
  EXPECT_TRUE(IsActive(dialog));
  // The window manager's close goes to the disabled main window at most, which stays.
  CloseFromWindowManager(main);
  EXPECT_TRUE(main->isVisible());
  QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : dialog;
  EXPECT_EQ(keys->window(), dialog);
  QTest::keyClick(keys, Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(main->isEnabled());
}

TEST_F(WindowCommandsTest, TheAboutBoxShowsItsPicturesAndItsTextFromTheTop) {
  QTest::keyClick(main, Qt::Key_F1);
  auto* about = static_cast<TAbout*>(Window("About"));
  ASSERT_TRUE(about->isVisible());
  EXPECT_EQ(about->size(), QSize(312, 453));
  EXPECT_EQ(test::Child<QLabel>(*about, "iml1")->pixmap().size(), QSize(32, 32));
  EXPECT_EQ(test::Child<QLabel>(*about, "iml2")->pixmap().size(), QSize(32, 32));
  EXPECT_NE(test::Child<QLabel>(*about, "iml1")->pixmap().toImage(),
            test::Child<QLabel>(*about, "iml2")->pixmap().toImage());
  EXPECT_EQ(test::Child<QLabel>(*about, "Image1")->pixmap().size(), QSize(70, 96));
  EXPECT_EQ(test::Child<QLabel>(*about, "Image2")->pixmap().size(), QSize(24, 16));
  // Every picture and text has a place of its own inside the box.
  std::vector<QWidget*> parts;
  for (QWidget* w : about->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w->isVisible()) parts.push_back(w);
  for (QWidget* w : parts) {
    EXPECT_TRUE(about->rect().contains(w->geometry())) << w->objectName().toStdString();
    for (QWidget* other : parts) {
      if (other != w) {
        EXPECT_FALSE(w->geometry().intersects(other->geometry()))
            << w->objectName().toStdString() << " covers " << other->objectName().toStdString();
      }
    }
  }
  QScrollBar* bar = test::Child<QPlainTextEdit>(*about, "m")->verticalScrollBar();
  EXPECT_GT(bar->maximum(), 0) << "the text is longer than the box";
  EXPECT_EQ(bar->value(), 0);
  // A click on the site link goes to the desktop.
  QTest::mouseClick(test::Child<QLabel>(*about, "llink"), Qt::LeftButton);
  EXPECT_EQ(desktop.opened, std::vector<std::string>{kCommunitySite});
}

TEST_F(WindowCommandsTest, F5OpensThePreferencesAndTheFormulaBuilderAddsALineToTheTemplate) {
  TOptions_window* options = app->PreferencesWindow();
  QTest::keyClick(main, Qt::Key_F5);
  ASSERT_TRUE(options->isVisible());
  EXPECT_FALSE(main->isEnabled());
  EXPECT_EQ(options->CurrentPage(), TOptionsPage::Player);
  QTest::mouseClick(test::Child<QListWidget>(*options, "PageSeL")->viewport(), Qt::LeftButton, {},
                    test::Child<QListWidget>(*options, "PageSeL")
                        ->visualItemRect(test::Child<QListWidget>(*options, "PageSeL")->item(7))
                        .center());
  ASSERT_EQ(options->CurrentPage(), TOptionsPage::Counters);
  const QString before = test::Child<TMemo>(*options, "mtemplate")->toPlainText();

  QTest::mouseClick(test::Child<QPushButton>(*options, "sbAddFormula"), Qt::LeftButton);
  TFormula* builder = app->FormulaWindow();
  ASSERT_TRUE(builder->isVisible());
  EXPECT_FALSE(options->isEnabled());
  test::Child<QLineEdit>(*builder, "edName")->setFocus();
  test::Child<QLineEdit>(*builder, "edName")->selectAll();
  QTest::keyClicks(test::Child<QLineEdit>(*builder, "edName"), "Area");
  test::Child<QLineEdit>(*builder, "edF")->setFocus();
  QTest::keyClicks(test::Child<QLineEdit>(*builder, "edF"), "BBBV");
  QTest::mouseClick(test::Child<QPushButton>(*builder, "applyBtn"), Qt::LeftButton);
  EXPECT_FALSE(builder->isVisible());
  EXPECT_TRUE(options->isEnabled());
  EXPECT_TRUE(test::Child<TMemo>(*options, "mtemplate")->toPlainText().endsWith("Area| BBBV"))
      << test::Child<TMemo>(*options, "mtemplate")->toPlainText().toStdString();
  EXPECT_TRUE(test::Child<TMemo>(*options, "mtemplate")->toPlainText().startsWith(before.trimmed()));

  // The language command opens the same window on its Language page; Esc leaves it.
  QTest::mouseClick(test::Child<QPushButton>(*options, "CancelBtn"), Qt::LeftButton);
  EXPECT_TRUE(main->isEnabled());
  Activate(main);
  QTest::keyClick(main, Qt::Key_L);
  EXPECT_EQ(options->CurrentPage(), TOptionsPage::Language);
  EXPECT_GE(test::Child<QListWidget>(*options, "LangFLB")->count(), 1);
  QTest::keyClick(options, Qt::Key_Escape);
  EXPECT_FALSE(options->isVisible());
  EXPECT_TRUE(main->isEnabled());
}

TEST_F(WindowCommandsTest, FormulaBuilderCancelAndCloseLeaveTheTemplateAsItWas) {
  TOptions_window* options = app->PreferencesWindow();
  QTest::keyClick(main, Qt::Key_F5);
  ASSERT_TRUE(options->isVisible());
  options->SelectPage(TOptionsPage::Counters);
  const QString before = test::Child<TMemo>(*options, "mtemplate")->toPlainText();
  TFormula* builder = app->FormulaWindow();
  for (bool closeBox : {false, true}) {
    QTest::mouseClick(test::Child<QPushButton>(*options, "sbAddFormula"), Qt::LeftButton);
    ASSERT_TRUE(builder->isVisible());
    EXPECT_FALSE(options->isEnabled());
    QTest::mouseClick(builder->operationButtons[5], Qt::LeftButton);  // INC
    if (closeBox)
      builder->close();
    else
      QTest::mouseClick(test::Child<QPushButton>(*builder, "cancelBtn"), Qt::LeftButton);
    EXPECT_FALSE(builder->isVisible());
    EXPECT_TRUE(options->isEnabled());
    EXPECT_TRUE(options->isVisible());
    EXPECT_EQ(test::Child<TMemo>(*options, "mtemplate")->toPlainText(), before);
  }
  // The builder kept its formula for the next opening.
  EXPECT_EQ(test::Child<QLineEdit>(*builder, "edF")->text(), " INC( myVar ) INC( myVar )");
  QTest::mouseClick(test::Child<QPushButton>(*options, "CancelBtn"), Qt::LeftButton);
}

}  // namespace
}  // namespace qv
