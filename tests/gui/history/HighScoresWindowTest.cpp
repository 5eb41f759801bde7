#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/DebugProtocol.h"
#include "base/FData.h"
#include "base/Options.h"
#include "core/history/HistoryTestSupport.h"
#include "counters/CountersWindow.h"
#include "engine/GameFlow.h"
#include "engine/GameState.h"
#include "flows/HistoryWindows.h"
#include "gui/history/Flhs_gain.h"
#include "gui/history/Flocal_high_scores.h"
#include "gui/history/HighScoreWindows.h"
#include "gui/main/FMain.h"
#include "history/HighScores.h"
#include "shell/BossKey.h"
#include "shell/ConfigFile.h"
#include "shell/StartUp.h"
#include "support/CountersFakes.h"
#include "support/Fakes.h"
#include "support/MessageBoxes.h"
#include "support/QtApp.h"
#include "support/TestBoards.h"
#include "support/Widgets.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Registering the Qt application as a test environment makes it exist before any widget is built;
// the constant is kept only for that side effect.
[[maybe_unused]] ::testing::Environment* const kQtApp = test::AddQtApp<QApplication>();

class HighScoresWindowTest : public test::CoreTest {
 protected:
  // The order matters: LastPath points the configuration file into the temporary home so
  // ConfigText can read it back, and the table must exist before the dialog, which is handed a
  // pointer to it.
  void SetUp() override {
    CoreTest::SetUp();
    Options.LastPath = home.path().string();
    // Starting from the default scores makes a won beginner game a record, and the table shows
    // "999,99" for every time that was never set.
    ResetHighScores();
    SetCountersView(&counters);
    main = std::make_unique<QWidget>();
    main->setGeometry(100, 100, 300, 300);
    main->show();
    table = std::make_unique<TLocal_High_Scores>();
    table->SetMainWindow(main.get());
    SetDialogs(&dialogs);
    SetConfigurationFile(&ConfigurationFile());
    dialog = std::make_unique<Tlhs_gain>();
    dialog->SetMainWindow(main.get());
    dialog->SetHighScoresWindow(table.get());
  }
  // Teardown runs in reverse order of construction, because the dialog keeps a pointer to the
  // table and both keep a pointer to the main window.
  void TearDown() override {
    dialog.reset();
    table.reset();
    main.reset();
    CoreTest::TearDown();
  }

  void Offer(const std::string& name = "Anonymous") {
    // The three fields are the window title, the message and the name already in the edit field,
    // which the player may change before confirming.
    dialog->ShowNewRecordDialog({"new high score", "\r\nConratulations! Hurry!", name});
  }

  std::string ConfigText() const {
    std::ifstream in(home.path() / kConfigFileName, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // This dereferences the result of findChild without a check, so it is only for labels the table
  // is known to have.
  QString Label(const char* name) const { return table->findChild<QLabel*>(name)->text(); }

  static void Key(QWidget* target, int key) {
    // Only a key press is sent, with no release, which is enough for a line edit's Return
    // handling.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  }

  test::FakeCountersView counters;
  std::unique_ptr<QWidget> main;
  std::unique_ptr<TLocal_High_Scores> table;
  std::unique_ptr<Tlhs_gain> dialog;
  test::TFakeDialogs dialogs;
  // These references into the fake dialogs let a test read each question asked and choose the
  // answer the next question gets.
  std::vector<std::string>& questions = dialogs.questions;
  bool& answer = dialogs.answer;
};

// WinBeginner leaves a won beginner game that makes a record, so the offer leaves one pending.
TEST_F(HighScoresWindowTest, TheDialogWaitsForItsNameWithTheMainWindowDisabled) {
  test::WinBeginner();
  Offer("Old Name");
  EXPECT_TRUE(dialog->isVisible());
  // The dialog is not modal; it keeps the player out of the game by disabling the main window
  // instead.
  EXPECT_FALSE(dialog->isModal());
  EXPECT_FALSE(main->isEnabled());
  EXPECT_EQ(dialog->windowTitle(), "new high score");
  // The leading "\r\n" of the offered text is shown as a single "\n".
  EXPECT_EQ(test::Child<QLabel>(*dialog, "txt")->text(), "\nConratulations! Hurry!");
  EXPECT_EQ(test::Child<QLineEdit>(*dialog, "edName")->text(), "Old Name");
  EXPECT_EQ(test::Child<QLineEdit>(*dialog, "edName")->maxLength(), 30);
  EXPECT_EQ(test::Child<QPushButton>(*dialog, "okBtn")->text(), "8-)");
  EXPECT_TRUE(RecordPending());
  EXPECT_EQ(dialog->parent(), nullptr);
}

// Each way of confirming must leave the same state behind: the record stored, written to the file,
// and shown in the table.
TEST_F(HighScoresWindowTest, EveryWayOfConfirmingStoresWritesAndOpensTheTable) {
  struct Way {
    const char* what;
    void (*confirm)(Tlhs_gain& dialog);
  };
  // The boss-key entry ignores the dialog and calls the core's confirmation directly, the way the
  // boss key does.
  const Way ways[] = {
      {"button", [](Tlhs_gain& d) { test::Child<QPushButton>(d, "okBtn")->click(); }},
      {"Enter in the name field",
       [](Tlhs_gain& d) { Key(test::Child<QLineEdit>(d, "edName"), Qt::Key_Return); }},
      {"closing the dialog", [](Tlhs_gain& d) { d.close(); }},
      {"the boss key", [](Tlhs_gain&) { ConfirmPendingRecord(); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    // State is reset at the start of each pass, so no pass can see the score, the file or the flow
    // calls left by the one before it.
    ResetHighScores();
    fs::remove(home.path() / kConfigFileName);
    flow.calls.clear();
    test::WinBeginner();
    Offer();
    // Confirming always uses the text in the field, not the name that was offered.
    test::Child<QLineEdit>(*dialog, "edName")->setText("Ann");
    way.confirm(*dialog);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(RecordPending());
    // The time and jump are the ones the won beginner game produces; only the name comes from the
    // field.
    EXPECT_EQ(Options.hsBegTime, "11,67");
    EXPECT_EQ(Options.hsBegJump, "988,32");
    EXPECT_EQ(Options.hsBegName, "Ann");
    EXPECT_NE(ConfigText().find("hsBegName=Ann"), std::string::npos);
    // The table shows the new values; the main window waits for it.
    EXPECT_TRUE(table->isVisible());
    EXPECT_TRUE(LocalHighScoresShown);
    EXPECT_EQ(Label("lBegTime"), "11,67");
    EXPECT_EQ(Label("lBegName"), "Ann");
    // The main window stays disabled after the dialog closes because the table that replaces it
    // also holds it; only the table's OK button returns it.
    EXPECT_FALSE(main->isEnabled());
    test::Child<QPushButton>(*table, "OkBtn")->click();
    EXPECT_TRUE(main->isEnabled());
  }
}

TEST_F(HighScoresWindowTest, EveryNameIsStoredAsTyped) {
  // A listed word inside a name (a town, for example) or an empty name is
  // the player's choice: every way of confirming stores it.
  for (const char* name : {"Scunthorpe", "shit happens", ""}) {
    SCOPED_TRACE(name);
    ResetHighScores();
    test::WinBeginner();
    Offer("Old Name");
    test::Child<QLineEdit>(*dialog, "edName")->setText(name);
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(RecordPending());
    EXPECT_EQ(Options.hsBegTime, "11,67");
    EXPECT_EQ(Options.hsBegName, name);
    // The table opened by confirming is closed here, so the next pass starts with the main window
    // enabled.
    test::Child<QPushButton>(*table, "OkBtn")->click();
  }
}

// A new game that really replaces the one just won.
class NewGameFlow : public test::FakeGameFlow {
 public:
  // Every cell from 0 through BoardMaxX and BoardMaxY, bounds included, is set back to closed, so
  // after this call the board no longer shows the won game.
  void ClickNew() override {
    calls.push_back("ClickNew");
    for (int x = 0; x <= BoardMaxX; ++x)
      for (int y = 0; y <= BoardMaxY; ++y) DisplayBoard(x, y) = cellClosed;
  }
};

TEST_F(HighScoresWindowTest, TheBossKeyStoresAWaitingRecordBeforeTheNewGame) {
  // Installing this flow lets the test see that the boss key starts a new game only after the
  // record is stored.
  NewGameFlow newGame;
  SetGameFlow(&newGame);
  Options.doEnableBossKey = 1;
  test::WinBeginner();
  Offer("Old Name");
  test::Child<QLineEdit>(*dialog, "edName")->setText("Scunthorpe");
  // The first toggle hides the game: it stores the waiting record and writes the file, and
  // ClickNew is the last call it makes on the flow.
  ToggleBossKey();
  EXPECT_EQ(Options.hsBegTime, "11,67");
  EXPECT_EQ(Options.hsBegName, "Scunthorpe");
  EXPECT_NE(ConfigText().find("hsBegName=Scunthorpe"), std::string::npos);
  EXPECT_FALSE(RecordPending());
  EXPECT_EQ(newGame.calls.back(), "ClickNew");
  // The second toggle brings the game back, and the fixture's own flow is reinstalled before
  // newGame goes out of scope.
  ToggleBossKey();
  SetGameFlow(&flow);
}

TEST_F(HighScoresWindowTest, ADialogWithNoRecordLeftGivesTheMainWindowBack) {
  test::WinBeginner();
  Offer();
  // The OK click then finds no record to store: the dialog closes without opening the table, and
  // the main window gets control back.
  PlaybackMode = 1;  // the game can no longer set a record
  test::Child<QPushButton>(*dialog, "okBtn")->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_FALSE(table->isVisible());
  EXPECT_TRUE(main->isEnabled());
  EXPECT_EQ(Options.hsBegTime, "999,99");
  // Nothing is pending after the first click, so the configuration file must still not exist after
  // a second one.
  test::Child<QPushButton>(*dialog, "okBtn")->click();  // a second click stores nothing
  EXPECT_FALSE(fs::exists(home.path() / kConfigFileName));
}

TEST_F(HighScoresWindowTest, OpeningStopsTheGameFillsAndCentresTheTable) {
  Options.hsExpTime = "45,67";
  Options.hsExpJump = "0,33";
  Options.hsExp3bvs = "2,70";
  Options.hsExpName = "Eve";
  // Open stops the game and hides the counters before showing the table, filling each label from
  // the options.
  table->Open();
  EXPECT_EQ(flow.calls, std::vector<std::string>{"StopGame"});
  EXPECT_EQ(counters.calls.back(), "Hide");
  EXPECT_EQ(Label("lExpTime"), "45,67");
  EXPECT_EQ(Label("lExpJump"), "0,33");
  EXPECT_EQ(Label("lExp3bvs"), "2,70");
  EXPECT_EQ(Label("lExpName"), "Eve");
  EXPECT_EQ(Label("lIntTime"), "999,99");
  EXPECT_FALSE(main->isEnabled());
  const QRect m = main->frameGeometry(), t = table->frameGeometry();
  // The table is centred on the main window's frame, with the fraction cut off: a frame 300 wide
  // starting at x = 100 has its centre at 250, so a table 201 wide gets a left edge of int(250 -
  // 100.5) = 149.
  EXPECT_EQ(t.left(), static_cast<int>(m.left() + m.width() / 2.0 - t.width() / 2.0));
  EXPECT_EQ(t.top(), static_cast<int>(m.top() + m.height() / 2.0 - t.height() / 2.0));
  EXPECT_EQ(table->windowTitle(), "Local High Scores");
  EXPECT_EQ(test::Child<QPushButton>(*table, "ResetBtn")->text(), "Reset");
  EXPECT_EQ(test::Child<QPushButton>(*table, "ReloadBtn")->text(), "Reload");
  EXPECT_EQ(table->findChild<QLabel*>("l3bvs")->text(), "3BV/s");
}

TEST_F(HighScoresWindowTest, OkEscapeAndTheCloseBoxTreatTheCountersWindowDifferently) {
  Options.doShowCounters = true;
  table->Open();
  counters.calls.clear();
  // ExitBtn is the action bound to Escape; it shows the counters again because doShowCounters is
  // set, and it stops the game a second time.
  test::Child<QAction>(*table, "ExitBtn")->trigger();  // the Escape key
  EXPECT_FALSE(table->isVisible());
  EXPECT_TRUE(main->isEnabled());
  EXPECT_EQ(counters.calls, std::vector<std::string>{"Show"});
  EXPECT_EQ(flow.calls, (std::vector<std::string>{"StopGame", "StopGame"}));

  table->Open();
  counters.calls.clear();
  // The close box also hides the table and enables the main window, but it clears
  // LocalHighScoresShown and leaves the counters alone.
  table->close();
  EXPECT_FALSE(table->isVisible());
  EXPECT_FALSE(LocalHighScoresShown);
  EXPECT_TRUE(main->isEnabled());
  EXPECT_TRUE(counters.calls.empty());
}

TEST_F(HighScoresWindowTest, ResetAsksOnlyWhenThereIsSomethingToReset) {
  table->Open();
  // A jump on its own does not count as a score, so Reset asks nothing and leaves it as it is.
  Options.hsBegJump = "3";  // a jump alone is nothing to reset
  test::Child<QPushButton>(*table, "ResetBtn")->click();
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(Options.hsBegJump, "3");

  Options.hsInt3bvs = "2,10";
  answer = false;
  // With a 3BV/s set there is something to reset, so the question is asked; a refusal keeps every
  // value.
  test::Child<QPushButton>(*table, "ResetBtn")->click();
  EXPECT_EQ(questions, std::vector<std::string>{"Are you sure you want to reset Local High Scores?"});
  EXPECT_EQ(Options.hsInt3bvs, "2,10");
  answer = true;
  test::Child<QPushButton>(*table, "ResetBtn")->click();
  // After a reset, times, jumps and rates all read "0,00", and the labels are filled again at
  // once, including the jump that was left alone before.
  EXPECT_EQ(Options.hsInt3bvs, "0,00");
  EXPECT_EQ(Label("lInt3bvs"), "0,00");
  EXPECT_EQ(Label("lBegJump"), "0,00");
  // Focus moves to the OK button; a window that is not active cannot hold focus, so that case
  // passes as well.
  EXPECT_TRUE(test::Child<QPushButton>(*table, "OkBtn")->hasFocus() || !table->isActiveWindow());
}

TEST_F(HighScoresWindowTest, ReloadAsksAndRebuildsFromTheHistory) {
  Options.ReplayName = "Zed";
  // The table is rebuilt from these two history games, with the name taken from ReplayName.
  test::SetHistory({test::Game(0, 13, 0, 30), test::Game(0, 14, 50, 20)});
  table->Open();
  answer = false;
  test::Child<QPushButton>(*table, "ReloadBtn")->click();
  EXPECT_EQ(questions.back(), "Are you sure you want to reload Local High Scores from history file?");
  EXPECT_EQ(Label("lBegTime"), "999,99");
  answer = true;
  test::Child<QPushButton>(*table, "ReloadBtn")->click();
  EXPECT_EQ(Label("lBegTime"), "13,00");
  // The rebuilt jump is shown as "1,5", not in the two-decimal form the reset values use.
  EXPECT_EQ(Label("lBegJump"), "1,5");
  EXPECT_EQ(Label("lBegName"), "Zed");
  // Reload changes only what is in memory; the configuration file is not written.
  EXPECT_FALSE(fs::exists(home.path() / kConfigFileName));  // no file is written
}

// Like every box of the program, the questions bear the window's title.
TEST_F(HighScoresWindowTest, TheQuestionsBearTheWindowsTitle) {
  table->Open();
  Options.hsBegTime = "12,00";  // something to reset
  answer = false;
  test::Child<QPushButton>(*table, "ResetBtn")->click();
  test::Child<QPushButton>(*table, "ReloadBtn")->click();
  // With something to reset and every answer false, each button asks exactly once, so there are
  // two boxes.
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  for (const TBox& box : dialogs.boxes) {
    EXPECT_EQ(box.title.toStdString(), "Local High Scores") << StdText(box.text);
    EXPECT_EQ(box.owner, table.get());
  }
}

// This test builds a real main window, not the fixture, so it sets QUORVEX_HOME to a temporary
// folder and resets shared state both before and after.
TEST(HighScoreWindowsTest, BuiltWhenFirstNeededByTheCommandAndTheNewRecordHook) {
  test::TempDir home;
  setenv("QUORVEX_HOME", home.path().c_str(), 1);
  ResetSharedState();
  Options.LastPath = home.path().string();
  ResetHighScores();
  std::vector<std::string> built;
  const INewRecordDialog* installed = nullptr;
  {
    TMain main;
    THighScoreWindows windows(main);
    // The windowCreated handler records the object name of each window as it is built, so the
    // order and number of builds can be checked at the end.
    QObject::connect(&windows, &THighScoreWindows::windowCreated,
                     [&](QWidget* w, bool) { built.push_back(w->objectName().toStdString()); });
    EXPECT_EQ(windows.TableIfCreated(), nullptr);
    EXPECT_EQ(windows.GainIfCreated(), nullptr);
    EXPECT_EQ(LocalHighScoresFormCreated, 0);
    // Table() builds the table on first use; the table has no parent, yet opening it disables the
    // main window.
    windows.Table().Open();
    ASSERT_NE(windows.TableIfCreated(), nullptr);
    EXPECT_EQ(LocalHighScoresFormCreated, 1);
    EXPECT_EQ(LhsGainFormCreated, 0);
    EXPECT_EQ(windows.TableIfCreated()->parent(), nullptr);
    EXPECT_TRUE(windows.Table().isVisible());
    EXPECT_FALSE(main.isEnabled());
    test::Child<QPushButton>(windows.Table(), "OkBtn")->click();
    EXPECT_TRUE(main.isEnabled());

    // The windows are the core's new-record dialog while they live.
    installed = &NewRecordDialog();
    EXPECT_EQ(installed, &windows);
    NewRecordDialog().ShowNewRecordDialog({"new NF-style high score", "\r\nHi", "Zoe"});
    ASSERT_NE(windows.GainIfCreated(), nullptr);
    EXPECT_TRUE(windows.Gain().isVisible());
    EXPECT_EQ(windows.Gain().windowTitle(), "new NF-style high score");
    EXPECT_EQ(LhsGainFormCreated, 1);
    EXPECT_FALSE(main.isEnabled());
  }
  // Leaving the scope destroys the windows: the hook no longer points at them and both creation
  // counters drop back to 0.
  EXPECT_NE(&NewRecordDialog(), installed) << "uninstalled with the windows";
  EXPECT_EQ(LocalHighScoresFormCreated, 0);
  EXPECT_EQ(LhsGainFormCreated, 0);
  // Each window built once, the table first; both went with their owner.
  EXPECT_EQ(built, (std::vector<std::string>{"Local_High_Scores", "lhs_gain"}));
  EXPECT_FALSE(RecordPending());
  ResetSharedState();
}

// The dialog stores the record and then opens the table: asking for the
// dialog first builds the table it needs.
TEST(HighScoreWindowsTest, TheDialogFirstBuildsTheTable) {
  ResetSharedState();
  TMain main;
  THighScoreWindows windows(main);
  // Asking only for the dialog is enough to build the table too, because the dialog needs the
  // table to show the record after storing it.
  windows.Gain();
  EXPECT_NE(windows.TableIfCreated(), nullptr);
  ResetSharedState();
}

}  // namespace
}  // namespace qv
