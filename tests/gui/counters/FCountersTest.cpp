/*
 * Tests the counters window against a fake host that supplies the main window frame and records
 * front and save-replay calls. Each test starts from two 150-pixel columns, a two-line template
 * and a stored position off the screen, then creates the window. Rendering runs through
 * RenderCounters, which writes only cells whose shown text changed and skips a hidden window. The
 * tests cover size and placement, grid drawing and cutting long cell text. They also cover the
 * title bar and colour, the popup, right-button dragging with snapping to the main window, and
 * copying the information text.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>

#include <memory>

#include "base/Options.h"
#include "counters/ChatText.h"
#include "counters/CounterTemplate.h"
#include "gui/counters/CountersGridView.h"
#include "gui/counters/FCounters.h"
#include "gui/platform/QtClipboard.h"
#include "support/Fakes.h"
#include "support/QtApp.h"
#include "support/Widgets.h"

namespace qv {
namespace {

[[maybe_unused]] ::testing::Environment* const kQtApp = test::AddQtApp<QApplication>();

// Fake host whose main window frame starts at 100, 100, the position the drag test snaps to.
class Host : public ICountersHost {
 public:
  TWindowRect main{100, 100, 300, 400};
  std::vector<std::string> calls;
  TWindowRect MainWindowFrame() override { return main; }
  void BringMainWindowToFront() override { calls.push_back("Front"); }
  void SaveReplay() override { calls.push_back("SaveReplay"); }
};

class FCountersTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Options.widthCr1 = 150;
    Options.widthCr2 = 150;
    Options.doShowCounters = true;
    Options.posCountersX = 5000;  // kept on the 1024 x 768 screen
    Options.posCountersY = -20;
    SetCountersHost(&host);
    // Two template lines give two grid rows with a name and a value column.
    SetCounterTemplateLines({"Time|TIME", "3BV|BBBVDONE"});
    window = std::make_unique<TCounters>();
  }
  void TearDown() override {
    window.reset();
    CoreTest::TearDown();
  }
  // Sends a mouse event at a widget-local point; a release holds no buttons, while other events
  // hold the button itself.
  void Mouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint local) {
    const QPoint global = target->mapToGlobal(local);
    QMouseEvent e(type, QPointF(local), QPointF(global), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
  }
  Host host;
  // A widget of the window, found by its object name.
  template <class T>
  T* W(const char* name) const {
    return test::Child<T>(*window, name);
  }
  std::unique_ptr<TCounters> window;
};

TEST_F(FCountersTest, CreationShowsTheRenderedGrid) {
  EXPECT_TRUE(CountersFormCreated());
  EXPECT_TRUE(window->isVisible());
  // The width is both columns plus 6 pixels; the height is 17 pixels per row plus 4.
  EXPECT_EQ(window->size(), QSize(306, 17 * 2 + 4));
  EXPECT_EQ(W<TCountersGridView>("sg")->RowCount(), 2);
  EXPECT_EQ(W<TCountersGridView>("sg")->Text(0, 0), "Time");
  EXPECT_EQ(W<TCountersGridView>("sg")->Text(0, 1), "0");
  // The stored x of 5000 is clamped so the right edge meets the 1024-pixel screen edge, and y of
  // -20 becomes 0.
  EXPECT_EQ(window->x(), 1024 - window->width());
  EXPECT_EQ(window->y(), 0);
  EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);  // only with "Always on Top"
  EXPECT_EQ(window->windowTitle(), "Counters");
  // The save commands start disabled.
  EXPECT_FALSE(W<QAction>("cntSaveReplayBtn")->isEnabled());
}

TEST_F(FCountersTest, GridLinesAreSilverBetweenCellsAndRows) {
  TCountersGridView* grid = W<TCountersGridView>("sg");
  const QImage picture = grid->grab().toImage();
  // The last pixel column and row of the first cell are where grid lines are drawn.
  const int columnEdge = grid->ColumnWidth(0) - 1, rowEdge = grid->RowHeight() - 1;
  const QRgb silver = qRgb(192, 192, 192);
  EXPECT_EQ(picture.pixel(columnEdge, rowEdge / 2), silver);
  EXPECT_EQ(picture.pixel(columnEdge / 2, rowEdge), silver);
  EXPECT_NE(picture.pixel(columnEdge / 2, rowEdge / 2 + 1), silver);  // inside a cell
}

TEST_F(FCountersTest, RenderingWritesOnlyChangedCells) {
  const int before = window->CellWrites();
  RenderCounters();
  // Rendering unchanged values writes no cell.
  EXPECT_EQ(window->CellWrites(), before);
  GameClock = {3, 50};
  RenderCounters();
  // Only the clock cell changed, so there is one write, and the value uses a comma.
  EXPECT_EQ(window->CellWrites(), before + 1);
  EXPECT_EQ(W<TCountersGridView>("sg")->Text(0, 1), "3,50");
  SetCounterTemplateLines({});
  RenderCounters();
  // An empty template leaves only the 4-pixel frame height and hides the grid.
  EXPECT_EQ(window->size(), QSize(306, 4));
  EXPECT_FALSE(W<TCountersGridView>("sg")->isVisible());
}

// Hidden, the window is given no rendering; however it shows again (by the
// Show Counters option, or by a change of its window flags that hides and
// shows it), it shows the values of now.
TEST_F(FCountersTest, AHiddenWindowShowsTheValuesOfNowWhenItShowsAgain) {
  HideCountersWindow();
  ASSERT_FALSE(window->isVisible());
  const int before = window->CellWrites();
  GameClock = {3, 50};
  RenderCounters();
  // While hidden, rendering writes nothing.
  EXPECT_EQ(window->CellWrites(), before);
  window->show();
  // Showing refreshes the cells to the current clock.
  EXPECT_EQ(W<TCountersGridView>("sg")->Text(0, 1), "3,50");
  HideCountersWindow();
  GameClock = {4, 0};
  RenderCounters();
  // Showing through the option brings in the newer value too.
  ShowCountersPerOption();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(W<TCountersGridView>("sg")->Text(0, 1), "4");
}

// A cell holds no more than its column can show: a megabyte of "#" text on a
// row that changes every tick is cut, and a change beyond the cut writes no cell.
TEST_F(FCountersTest, ACellHoldsWhatItsColumnCanShow) {
  const std::string megabyte(1 << 20, 'x');
  SetCounterTemplateLines(
      {"Time|TIME", "#" + megabyte + "|" + megabyte, "Tail|1", "#|" + megabyte, "@|TIME"});
  RenderCounters();
  const size_t cap = 2 * 150;  // characters a pixel, times the column width
  for (const auto& [r, c] : {std::pair{0, 0}, {0, 1}, {1, 1}}) {
    const QString text = W<TCountersGridView>("sg")->Text(r, c);
    // Cut text keeps cap characters and adds one ellipsis character.
    EXPECT_EQ(static_cast<size_t>(text.size()), cap + 1) << r << "," << c;
    EXPECT_TRUE(text.endsWith(QChar(0x2026))) << r << "," << c;
  }
  EXPECT_EQ(W<TCountersGridView>("sg")->Text(1, 0), "Tail");
  EXPECT_TRUE(W<TCountersGridView>("sg")->Text(0, 1).startsWith("0xxx"));
  const int before = window->CellWrites();
  GameClock = {3, 50};
  RenderCounters();
  EXPECT_EQ(window->CellWrites(), before + 1) << "the tail's change lies beyond what its cell shows";
  EXPECT_TRUE(W<TCountersGridView>("sg")->Text(0, 1).startsWith("3,50xxx"));
  // Characters are counted, not bytes: a text of as many characters as the
  // cell holds is shown whole, one more is cut.
  std::string accents;
  // Each two-byte sequence is one character, so "1" plus cap - 1 of them is exactly cap
  // characters.
  for (size_t i = 0; i + 1 < cap; ++i) accents += "\xC3\xA9";
  SetCounterTemplateLines({"Speed|1", "#|" + accents});
  RenderCounters();
  EXPECT_EQ(W<TCountersGridView>("sg")->Text(0, 1), QString::fromUtf8("1" + accents));
  SetCounterTemplateLines({"Speed|1", "#|" + accents + "\xC3\xA9"});
  RenderCounters();
  EXPECT_EQ(W<TCountersGridView>("sg")->Text(0, 1), QString::fromUtf8("1" + accents) + QChar(0x2026));
}

TEST_F(FCountersTest, TitleBarAndColour) {
  Options.doShowCountersTitle = true;
  ApplyCountersBorder();
  // Showing the title drops the frameless flag, and the window is visible again after the flag
  // change.
  EXPECT_FALSE(window->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(window->isVisible());
  SetCountersGreen(true);
  // Green mode paints the window background 0, 128, 0.
  EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0, 128, 0));
  SetCountersGreen(false);
  EXPECT_NE(window->palette().color(QPalette::Window), QColor(0, 128, 0));
  Options.doShowCounters = false;
  ShowCountersPerOption();
  EXPECT_FALSE(window->isVisible());
}

TEST_F(FCountersTest, RightPressOnGridOpensThePopupAndDoesNotDrag) {
  // A right press inside the grid opens the popup instead of starting a drag.
  Mouse(W<TCountersGridView>("sg"), QEvent::MouseButtonPress, Qt::RightButton, {10, 5});
  EXPECT_TRUE(W<QMenu>("cntPop")->isVisible());
  EXPECT_EQ(CountersDragging, 0);
  W<QMenu>("cntPop")->hide();
  // The save command is enabled first; triggering it brings the main window to the front before
  // saving.
  SetCountersSaveCommandsEnabled(true);
  W<QAction>("cntSaveReplayBtn")->trigger();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"Front", "SaveReplay"}));
}

TEST_F(FCountersTest, MarginDragMovesAndReleaseSnaps) {
  window->move(600, 600);
  // A right press on the window margin, outside the grid, starts the drag.
  Mouse(window.get(), QEvent::MouseButtonPress, Qt::RightButton, {1, 1});
  EXPECT_EQ(CountersDragging, 1);  // a right press on the margin drags
  const QPoint start = window->mapToGlobal(QPoint(1, 1));
  QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(start + QPoint(-50, -480)), Qt::NoButton,
                   Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &move);
  // The window follows the cursor by the same offset: 600 - 50 and 600 - 480.
  EXPECT_EQ(window->pos(), QPoint(550, 120));
  Mouse(window.get(), QEvent::MouseButtonRelease, Qt::RightButton, {1, 1});
  EXPECT_EQ(window->pos(), QPoint(550, 100));  // tops aligned with the main window
  EXPECT_EQ(CountersDragging, 0);
  // The snapped position is stored in the options.
  EXPECT_EQ(Options.posCountersY, 100);
}

TEST_F(FCountersTest, ClipboardReceivesTheInformationText) {
  // Routes copying to the real Qt clipboard so the text can be read back.
  InstallQtClipboard();
  GameMode = gmBeginner;
  RenderCounters();
  Options.doIRCtype = ircPlain;
  random.Push({1});
  W<QAction>("cntCopyInfoText")->trigger();
  // The text follows the template order, Time then 3BV, after a prefix naming the beginner game.
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            QString::fromUtf8("/me beg game --> Time: 0 \xC2\xAB\xC2\xBB 3BV: 0"));
}

}  // namespace
}  // namespace qv
