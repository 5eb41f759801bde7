/*
 * Tests the debug protocol window and its command dialog. The protocol is started before the
 * window is built, so the window shows the start-up report with the newest line first. The window
 * and the command dialog are wired to each other, and the window to a main window and to a fake
 * counters view that records Hide and Show calls. The tests cover the Clear, Save, Font, Command
 * and Close actions and the command box. The box completes typed names, and Enter, OK and Esc act
 * on it differently.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

#include "base/CaptionBindings.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "counters/CountersWindow.h"
#include "gui/debug/Fdebug.h"
#include "gui/debug/Fdebug_command.h"
#include "gui/kit/FontDialog.h"
#include "shell/DebugCommands.h"
#include "shell/SystemReport.h"
#include "support/CountersFakes.h"
#include "support/Fakes.h"
#include "support/MessageBoxes.h"
#include "support/QtApp.h"
#include "support/TestFiles.h"
#include "support/Widgets.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Registers the QApplication environment with gtest so that one application object exists before
// any widget is built.
[[maybe_unused]] ::testing::Environment* const kQtApp = test::AddQtApp<QApplication>();

// Records what the counters window is asked to do.
class DebugWindowTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Options.LastPath = home.path().string();
    mainWindowPtr = std::make_unique<QWidget>();
    // The protocol records from the start-up on; the window shows it.
    StartDebugProtocol();
    debug = std::make_unique<Tdebug>();
    command = std::make_unique<TDebug_Command>();
    // The window and the dialog point at each other: the window opens the dialog and disables
    // itself, and the dialog enables the window again when it closes.
    debug->SetMainWindow(mainWindowPtr.get());
    debug->SetCommandDialog(command.get());
    command->SetDebugWindow(debug.get());
    SetCountersView(&counters);
  }
  void TearDown() override {
    // Destroyed in reverse order of creation, the command dialog first, since both hold pointers
    // to the window built before them.
    command.reset();
    debug.reset();
    mainWindowPtr.reset();
    CoreTest::TearDown();
  }

  // Types into the command box as the user would: the keys go to the combo
  // box, which has the focus (its line edit passes the focus on to it).
  void Key(int key, const QString& text = QString()) {
    // Sends to the line edit's focus proxy if it has one, else to the combo box; the assertion
    // then requires that target to be the combo box itself.
    QWidget* target = test::Child<QComboBox>(*command, "dc")->lineEdit()->focusProxy()
                          ? test::Child<QComboBox>(*command, "dc")->lineEdit()->focusProxy()
                          : test::Child<QComboBox>(*command, "dc");
    ASSERT_EQ(target, test::Child<QComboBox>(*command, "dc"));
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
  }
  void Type(const QString& text) {
    for (QChar c : text) Key(c.unicode(), QString(c));
  }
  // The editable combo box's line edit, which holds the typed text, the completion and its
  // selection.
  QLineEdit* Box() { return test::Child<QComboBox>(*command, "dc")->lineEdit(); }

  std::unique_ptr<QWidget> mainWindowPtr;
  test::FakeCountersView counters;
  std::unique_ptr<Tdebug> debug;
  std::unique_ptr<TDebug_Command> command;
};

TEST_F(DebugWindowTest, ShowsTheStartUpReportNewestFirst) {
  EXPECT_EQ(debug->parent(), nullptr);
  EXPECT_EQ(command->parent(), nullptr);
  EXPECT_EQ(debug->size(), QSize(640, 480));
  // DebugFormCreated shows the Tdebug built in SetUp registered itself exactly once.
  EXPECT_EQ(DebugFormCreated, 1);
  EXPECT_EQ(debug->windowTitle().toStdString(), DebugProtocolTitle());
  EXPECT_EQ(test::Child<QAction>(*debug, "ClearBtn")->text(), "Clear");
  EXPECT_EQ(test::Child<QAction>(*debug, "CloseBtn")->text(), "Close");
  EXPECT_EQ(command->windowTitle(), "Debug Command");
  // MemoText lists lines newest first, so the front is the newest line and the back is the oldest.
  const QStringList lines = debug->MemoText().split('\n');
  ASSERT_GE(lines.size(), 11);
  // mid(13) skips the time stamp and its blank, "14:30:15:250 " being 13 characters.
  EXPECT_TRUE(lines.back().mid(13).startsWith("website   | "));
  EXPECT_EQ(lines.front().mid(13), "---");

  // A new log line appears at once at the top of the memo.
  DebugLog("fresh line");
  EXPECT_EQ(debug->MemoText().split('\n').front().mid(13), "fresh line");
  EXPECT_EQ(debug->windowTitle().toStdString(), DebugProtocolTitle());
}

TEST_F(DebugWindowTest, ClearLeavesOneLine) {
  // Clearing empties the protocol and then logs the cleared caption, so exactly one line remains.
  test::Child<QAction>(*debug, "ClearBtn")->trigger();
  EXPECT_EQ(DebugProtocolLineCount(), 1u);
  EXPECT_EQ(NewestDebugLine(), Caption(kCapProtocolCleared));
  EXPECT_EQ(debug->MemoText().split('\n').size(), 1);
}

TEST_F(DebugWindowTest, SaveProposesTheDatedNameAndReportsTheResult) {
  test::TFakeDialogs dialogs;
  SetDialogs(&dialogs);
  ClearDebugProtocol();
  // With no lines there is nothing to save, so no file dialog is shown at all.
  test::Child<QAction>(*debug, "SaveAsBtn")->trigger();  // empty protocol: no dialog
  EXPECT_TRUE(dialogs.fileChoices.empty());

  DebugLog("keep me");
  test::Child<QAction>(*debug, "SaveAsBtn")->trigger();  // cancelled: nothing changes
  ASSERT_EQ(dialogs.fileChoices.size(), 1u);
  // The proposed name is in the last path and is built from the test clock's time.
  EXPECT_EQ(dialogs.fileChoices[0].fileName.toStdString(),
            (home.path() / "_Debug_GP_Quorvex_14h30m_15d03m2024y.txt").string());
  EXPECT_EQ(DebugProtocolLineCount(), 1u);

  dialogs.files = {QString::fromStdString((home.path() / "mine.txt").string())};
  test::Child<QAction>(*debug, "SaveAsBtn")->trigger();
  // Each saved line has its time stamp and ends with CR LF.
  EXPECT_EQ(test::FileBytes(home.path() / "mine.txt"), "14:30:15:250 keep me\r\n");
  EXPECT_EQ(NewestDebugLine(), Caption(kCapProtocolSaveOk));

  // The folder does not exist, so the write fails and the save-error caption is logged instead.
  dialogs.files = {QString::fromStdString((home.path() / "no" / "such.txt").string())};
  test::Child<QAction>(*debug, "SaveAsBtn")->trigger();
  EXPECT_EQ(NewestDebugLine(), Caption(kCapProtocolSaveError));
  // Three lines: "keep me", the save-ok note and the save-error note.
  EXPECT_EQ(DebugProtocolLineCount(), 3u);
}

TEST_F(DebugWindowTest, FontChangesTheMemoOnlyWhenChosen) {
  test::TFakeDialogs dialogs;
  SetDialogs(&dialogs);
  const QFont before = debug->MemoFont();
  // The fake returns no font when none is set, and cancelling leaves the memo font unchanged.
  test::Child<QAction>(*debug, "FontBtn")->trigger();  // cancelled
  EXPECT_EQ(debug->MemoFont(), before);
  dialogs.font = QFont("Monospace", 21);
  test::Child<QAction>(*debug, "FontBtn")->trigger();
  EXPECT_EQ(debug->MemoFont().pointSize(), 21);
}

TEST_F(DebugWindowTest, TheFontDialogOffersSizes7To36AndNoStyle) {
  TFontDialog large(QFont("Monospace", 50));
  QStringList sizes;
  for (int i = 0; i < test::Child<QComboBox>(large, "size")->count(); ++i)
    sizes << test::Child<QComboBox>(large, "size")->itemText(i);
  EXPECT_EQ(sizes.front(), "7");
  EXPECT_EQ(sizes.back(), "36");
  // Every whole size from 7 to 36: 36 - 7 + 1 = 30 entries.
  EXPECT_EQ(sizes.size(), 30);
  EXPECT_EQ(test::Child<QComboBox>(large, "size")->currentText(), "36");
  EXPECT_FALSE(test::Child<QComboBox>(large, "size")->isEditable())
      << "no size outside the list can be typed";
  EXPECT_EQ(large.findChildren<QComboBox*>().size(), 2) << "a family and a size, no style";
  EXPECT_TRUE(large.findChildren<QCheckBox*>().isEmpty()) << "no effects";
  // A start size outside the list is clamped to its nearer end: 50 shows 36 and 5 shows 7.
  EXPECT_EQ(test::Child<QComboBox>(TFontDialog(QFont("Monospace", 5)), "size")->currentText(), "7");

  // The Font command opens the real dialog: two sizes up with the arrow key, then Enter.
  QTimer::singleShot(0, [] {
    // Runs from the timer inside the modal loop that the Font action starts. Two steps down the
    // size list and then Return accept the dialog.
    auto* dialog = qobject_cast<TFontDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QCoreApplication::sendEvent(test::Child<QComboBox>(*dialog, "size"), &press);
    }
  });
  test::Child<QAction>(*debug, "FontBtn")->trigger();
  // The chosen size reaches the memo font, and no bold style is added, since the dialog offers no
  // style.
  EXPECT_EQ(debug->MemoFont().pointSize(), 12);
  EXPECT_FALSE(debug->MemoFont().bold());
}

TEST_F(DebugWindowTest, CommandOpensTheDialogOverTheDisabledWindow) {
  // Placed far off screen; the dialog is still kept inside the assumed 1024 x 768 screen, in its
  // lower right corner.
  debug->move(5000, 5000);
  debug->show();
  test::Child<QAction>(*debug, "CommandBtn")->trigger();
  EXPECT_TRUE(command->isVisible());
  EXPECT_FALSE(debug->isEnabled());
  const QRect dialog = command->frameGeometry();
  EXPECT_EQ(dialog.left(), 1024 - dialog.width());  // kept on the assumed 1024 x 768 screen
  EXPECT_EQ(dialog.top(), 768 - dialog.height());

  // The close box brings the debug window back and runs nothing.
  Type("get");
  const size_t lines = DebugProtocolLineCount();
  // The close box runs nothing: the typed "get" adds no protocol line.
  command->close();
  EXPECT_FALSE(command->isVisible());
  EXPECT_TRUE(debug->isEnabled());
  EXPECT_EQ(DebugProtocolLineCount(), lines);
}

TEST_F(DebugWindowTest, TypingCompletesAndBackspaceDropsTheProposal) {
  // The first matching command name is proposed, and its untyped rest is selected.
  Type("g");
  EXPECT_EQ(Box()->text(), "get_cpu_speed");
  EXPECT_EQ(Box()->selectedText(), "et_cpu_speed");
  Type("e");
  EXPECT_EQ(Box()->selectedText(), "t_cpu_speed");
  // Backspace drops the selected proposal and the typed "e", and then completes again from "g".
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Box()->text(), "get_cpu_speed");
  EXPECT_EQ(Box()->selectedText(), "et_cpu_speed");
  // The second Backspace removes the "g" with its proposal, so the box is empty.
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Box()->text(), "");
  // Completion ignores case; the upper-case B still completes to a lower-case name.
  Type("B");
  EXPECT_EQ(Box()->text(), "beg_3bv_distribution_table_easy");
}

TEST_F(DebugWindowTest, EnterRunsATypedCommandAndNothingForAnEmptyBox) {
  test::Child<QAction>(*debug, "CommandBtn")->trigger();
  const size_t lines = DebugProtocolLineCount();
  // Enter on an empty box closes the dialog without logging anything and enables the debug window
  // again.
  Key(Qt::Key_Return);
  EXPECT_EQ(DebugProtocolLineCount(), lines);
  EXPECT_FALSE(command->isVisible());
  EXPECT_TRUE(debug->isEnabled());

  int runs = 0;
  // Installs a handler for the name, so Enter runs it once, logs the processing line and empties
  // the box, without calling the game flow.
  SetDebugCommandHandler("int_3bv_distribution_table_easy", [&] { ++runs; });
  Type("int_3bv_distribution_table_easy");
  Key(Qt::Key_Return);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(NewestDebugLine(), "processing debug command \"int_3bv_distribution_table_easy\"");
  EXPECT_EQ(Box()->text(), "");
  EXPECT_TRUE(flow.calls.empty());
}

TEST_F(DebugWindowTest, OkAndEscRunTheBoxEvenWhenEmpty) {
  // OK runs even an empty box. It stops the game and logs both the processing line and the
  // unknown-command line for the empty name.
  test::Child<QPushButton>(*command, "OKbtn")->click();
  EXPECT_EQ(flow.calls, std::vector<std::string>{"StopGame"});
  EXPECT_EQ(NewestDebugLine(), "unknown debug command \"\"");
  EXPECT_TRUE(DebugLogContains("processing debug command \"\""));

  Box()->setText("Nonsense");
  // Esc runs the box too: the name is logged in lower case, the game is stopped a second time and
  // the box is emptied.
  Key(Qt::Key_Escape);
  EXPECT_EQ(flow.calls.size(), 2u);
  EXPECT_EQ(NewestDebugLine(), "unknown debug command \"nonsense\"");
  EXPECT_EQ(Box()->text(), "");
}

TEST_F(DebugWindowTest, CloseCommandStartsANewGameButTheCloseBoxDoesNot) {
  // The main window is disabled by hand, so that closing the debug window shows it enables it
  // again.
  mainWindowPtr->setEnabled(false);
  debug->show();
  // The Close action stops the game, starts a new one, hides the counters and clears
  // DebugWindowShown.
  test::Child<QAction>(*debug, "CloseBtn")->trigger();
  EXPECT_FALSE(debug->isVisible());
  EXPECT_FALSE(DebugWindowShown);
  EXPECT_TRUE(mainWindowPtr->isEnabled());
  EXPECT_TRUE(mainWindowPtr->isVisible());
  EXPECT_EQ(flow.calls, (std::vector<std::string>{"StopGame", "ClickNew"}));
  EXPECT_EQ(counters.calls, std::vector<std::string>{"Hide"});

  // With counters enabled in the options, the close box shows the counters again and makes no
  // game-flow calls.
  Options.doShowCounters = true;
  mainWindowPtr->setEnabled(false);
  debug->show();
  EXPECT_TRUE(DebugWindowShown);
  debug->close();
  EXPECT_FALSE(debug->isVisible());
  EXPECT_TRUE(mainWindowPtr->isEnabled());
  EXPECT_EQ(flow.calls.size(), 2u);
  EXPECT_EQ(counters.calls, (std::vector<std::string>{"Hide", "Show"}));
}

}  // namespace
}  // namespace qv
