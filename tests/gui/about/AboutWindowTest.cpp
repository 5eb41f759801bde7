/*
 * Exercises the About window and the multiplayer window against fakes. The counters view fake
 * records Show and Hide calls, the flow fake records game commands, and the queued random numbers
 * decide which thanks entry comes first. Each About test starts with the window shown and its main
 * window disabled. The About tests check the memo text, the feedback link, closing and the
 * buttons, and the mouse handling of memo and logo. The multiplayer tests check that its controls
 * are disabled, that closing stops the game, and that the chat log is saved with CR LF line ends.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "base/Options.h"
#include "counters/CountersWindow.h"
#include "gui/about/FAbout.h"
#include "gui/about/FMultiplayer.h"
#include "shell/StartUp.h"
#include "support/CountersFakes.h"
#include "support/Fakes.h"
#include "support/QtApp.h"
#include "support/Widgets.h"

namespace qv {
namespace {

[[maybe_unused]] ::testing::Environment* const kQtApp = test::AddQtApp<QApplication>();

// Records the counters view calls, so the tests can check whether leaving the About window shows
// or hides the counters.
struct FakeCountersView : ICountersView {
  std::vector<std::string> calls;
  void Show() override { calls.push_back("Show"); }
  void Hide() override { calls.push_back("Hide"); }
};

class AboutWindowTest : public test::CoreTest {
 protected:
  // The main window is disabled before showing, so each test can see the About window enable it
  // again on leaving.
  void SetUp() override {
    CoreTest::SetUp();
    SetCountersView(&counters);
    about = std::make_unique<TAbout>();
    about->SetMainWindow(&mainWindow);
    mainWindow.setEnabled(false);
    about->show();
  }
  // The window is destroyed while the fake view is still installed; only then is the view unset,
  // so no later test reaches this fixture's fake.
  void TearDown() override {
    about.reset();
    SetCountersView(nullptr);
    CoreTest::TearDown();
  }
  // Splits the memo's plain text at newlines into one string per line.
  std::vector<std::string> MemoLines() const {
    std::vector<std::string> out;
    for (const QString& l : test::Child<QPlainTextEdit>(*about, "m")->toPlainText().split('\n'))
      out.push_back(l.toStdString());
    return out;
  }

  FakeCountersView counters;
  QWidget mainWindow;
  std::unique_ptr<TAbout> about;
};

TEST_F(AboutWindowTest, EachFillingShowsTheWholeThanksListFromTheDrawnEntry) {
  // The first, a middle and the last thanks index are drawn, covering the wrap-around of the
  // rotation.
  for (uint32_t start : {0u, 5u, static_cast<uint32_t>(kThanksCount - 1)}) {
    // The queued number is the index the filling draws as the first thanks entry.
    random.Push({start});
    about->FillAboutBox();
    const std::vector<std::string> lines = MemoLines();
    const std::vector<std::string> rotated = RotatedThanks(start);
    const std::vector<std::string> first = RotatedThanks(0);
    // Every entry once, the drawn one first.
    EXPECT_TRUE(std::is_permutation(rotated.begin(), rotated.end(), first.begin(), first.end()));
    EXPECT_EQ(rotated.front(), first[start]);
    // The rotated list must appear as one run of consecutive memo lines, with the heading three
    // lines above its start.
    auto at = std::search(lines.begin(), lines.end(), rotated.begin(), rotated.end());
    ASSERT_NE(at, lines.end()) << start;
    EXPECT_EQ(*(at - 3), "  Special Thanks to:");
    EXPECT_EQ(lines.front(), "to be edited...");
    EXPECT_EQ(lines.back(), "-----");
  }
  EXPECT_EQ(test::Child<QLabel>(*about, "lVer")->text(), "version 0.43 demo");
  EXPECT_EQ(test::Child<QLabel>(*about, "lname")->text(), "Gridprowler Quorvex");
}

TEST_F(AboutWindowTest, TheFeedbackLinkNamesThePlayer) {
  // The player name comes from the replay name option.
  Options.ReplayName = "Ann";
  random.Push({0});
  about->FillAboutBox();
  const std::string link = test::Child<QLabel>(*about, "llink2")->toolTip().toStdString();
  // The tooltip holds a mailto link whose text carries program, version and player.
  EXPECT_EQ(link.rfind("mailto:", 0), 0u);
  EXPECT_NE(link.find("Gridprowler Quorvex version 0.43 demo feedback by Ann"), std::string::npos);
}

TEST_F(AboutWindowTest, ClosingIsRefusedEscLeavesTheGameAndOkStartsANewOne) {
  // A close request is refused: the window stays visible.
  about->close();
  EXPECT_TRUE(about->isVisible());

  // With counters switched off, leaving through ExitBtn hides the counters, enables the main
  // window and issues no game command.
  Options.doShowCounters = false;
  test::Child<QAction>(*about, "ExitBtn")->trigger();
  EXPECT_FALSE(about->isVisible());
  EXPECT_TRUE(mainWindow.isEnabled());
  EXPECT_TRUE(flow.calls.empty());
  EXPECT_EQ(counters.calls.back(), "Hide");

  about->show();
  mainWindow.setEnabled(false);
  // With counters on, Button1 stops the running game before starting a new one, and shows the
  // counters.
  Options.doShowCounters = true;
  test::Child<QPushButton>(*about, "Button1")->click();
  EXPECT_FALSE(about->isVisible());
  EXPECT_TRUE(mainWindow.isEnabled());
  EXPECT_EQ(flow.calls, (std::vector<std::string>{"StopGame", "ClickNew"}));
  EXPECT_EQ(counters.calls.back(), "Show");
}

TEST_F(AboutWindowTest, TheMemoNeverTakesTheFocusAndTheLogoShowsItsPressedPicture) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // The press is accepted by the memo's viewport, yet focus stays away from the memo.
  EXPECT_TRUE(QCoreApplication::sendEvent(test::Child<QPlainTextEdit>(*about, "m")->viewport(), &press));
  EXPECT_NE(QApplication::focusWidget(), test::Child<QPlainTextEdit>(*about, "m"));

  QMouseEvent down(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
  // Pressing the logo swaps it for its pressed picture; releasing swaps back.
  QCoreApplication::sendEvent(test::Child<QLabel>(*about, "iml1"), &down);
  EXPECT_TRUE(test::Child<QLabel>(*about, "iml2")->isVisible());
  EXPECT_FALSE(test::Child<QLabel>(*about, "iml1")->isVisible());
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                 Qt::NoModifier);
  QCoreApplication::sendEvent(test::Child<QLabel>(*about, "iml1"), &up);
  EXPECT_TRUE(test::Child<QLabel>(*about, "iml1")->isVisible());
  EXPECT_FALSE(test::Child<QLabel>(*about, "iml2")->isVisible());
}

class MultiplayerWindowTest : public test::CoreTest {};

TEST_F(MultiplayerWindowTest, EveryControlStaysDisabledAndClosingStopsTheGame) {
  QWidget mainWindow;
  mainWindow.setEnabled(false);
  TMult mult;
  mult.SetMainWindow(&mainWindow);
  // The port and address fields start at fixed defaults.
  EXPECT_EQ(test::Child<QSpinBox>(mult, "sePort")->value(), 8765);
  EXPECT_EQ(test::Child<QLineEdit>(mult, "eIP")->text(), "127.0.0.1");
  // Only direct children that are not labels are checked, and each of them must be disabled.
  for (QWidget* w : mult.findChildren<QWidget*>()) {
    if (qobject_cast<QLabel*>(w) == nullptr && w->parentWidget() == &mult) {
      EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    }
  }
  mult.show();
  // Closing stops the game once and re-enables the main window.
  mult.close();
  EXPECT_EQ(flow.calls, (std::vector<std::string>{"StopGame"}));
  EXPECT_TRUE(mainWindow.isEnabled());
}

TEST_F(MultiplayerWindowTest, TheChatLogIsSavedAsTextLines) {
  TMult mult;
  const std::filesystem::path file = home.path() / "chat.txt";
  // Reads the file in binary mode so line ends are compared byte for byte.
  auto read = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  ASSERT_TRUE(mult.SaveChatLog(file));
  // An empty memo saves an empty file.
  EXPECT_EQ(read(), "");
  test::Child<QPlainTextEdit>(mult, "Memo")->setPlainText("hi\nthere");
  ASSERT_TRUE(mult.SaveChatLog(file));
  // Each line, the last included, ends with CR LF.
  EXPECT_EQ(read(), "hi\r\nthere\r\n");
}

}  // namespace
}  // namespace qv
