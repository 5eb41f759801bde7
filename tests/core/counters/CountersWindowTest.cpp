/*
 * Drives the counters window logic through two recording fakes: the view logs each call it gets as
 * a short string, and the host supplies a fixed main-window frame and an enabled switch. The
 * fixture registers only the host; a test that needs the window calls SetCountersView first, so
 * the others run with no window at all. The tests cover snapping the counters window to the main
 * window, clamping it to the screen, dragging, showing and hiding. They also check that a hidden
 * window puts off evaluating its template until the grid is read or the window is shown.
 */
#include "counters/CountersWindow.h"

#include <string>
#include <vector>

#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "counters/CounterTemplate.h"
#include "engine/GameState.h"
#include "support/Fakes.h"

namespace qv {
namespace {

// Each override appends a fixed text to calls, so a test can compare the whole sequence and order
// of view calls. Shown reports the shown field, which the tests flip to make a rendering run at
// once or be put off.
class FakeCountersView : public ICountersView {
 public:
  std::vector<std::string> calls;
  TCountersGrid lastGrid;
  void ShowGrid(const TCountersGrid& grid) override {
    lastGrid = grid;
    calls.push_back("ShowGrid");
  }
  void SetTitleBar(bool shown) override { calls.push_back(std::string("Title ") + (shown ? "1" : "0")); }
  void Show() override { calls.push_back("Visible 1"); }
  void Hide() override { calls.push_back("Visible 0"); }
  void SetGreen(bool green) override { calls.push_back(std::string("Green ") + (green ? "1" : "0")); }
  bool Shown() override { return shown; }
  bool shown = true;
};

class FakeCountersHost : public ICountersHost {
 public:
  std::vector<std::string> calls;
  // The same frame as m in SnapRules: left 100, top 100, so its right edge is 400 and its bottom
  // 500.
  TWindowRect main{100, 100, 300, 400};
  // Set to false to stand for an open dialog, during which CountersReleased does not snap.
  bool enabled = true;
  TWindowRect MainWindowFrame() override { return main; }
  bool MainWindowEnabled() override { return enabled; }
  void BringMainWindowToFront() override { calls.push_back("Front"); }
  void SetCountersMenuChecked(bool c) override { calls.push_back(std::string("Checked ") + (c ? "1" : "0")); }
};

class CountersWindowTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    SetCountersHost(&host);
  }
  FakeCountersView view;
  FakeCountersHost host;
};

TEST_F(CountersWindowTest, SnapRules) {
  const TWindowRect m{100, 100, 300, 400};
  struct TCase {
    TWindowRect k, expected;
    const char* what;
  };
  // With m at left 100, top 100 and width 300, the expected rects show that a gap of 24 snaps and
  // a gap of 25 does not. The rules run in order on the rect the earlier ones left. For
  // {388,700,10,100}, the right edge 398 aligns to 400, giving left 390; that left edge is then 10
  // from main's right edge and moves to 400.
  const TCase cases[] = {
      {{600, 120, 200, 100}, {600, 100, 200, 100}, "20 below the top: tops aligned"},
      {{-110, 300, 200, 100}, {-100, 300, 200, 100}, "right edge 10 left of main: touches it"},
      {{600, -24, 200, 100}, {600, 0, 200, 100}, "bottom 24 above the top: just above"},
      {{600, -25, 200, 100}, {600, -25, 200, 100}, "25 does not snap"},
      {{600, 10, 200, 100}, {600, 0, 200, 100}, "overlapping the top edge: just above"},
      {{205, 700, 200, 100}, {200, 700, 200, 100}, "right edges aligned"},
      {{395, 700, 30, 100}, {400, 700, 30, 100}, "just right of the main window"},
      {{388, 700, 10, 100}, {400, 700, 10, 100}, "rules act on what earlier ones left"},
      {{124, 700, 200, 100}, {100, 700, 200, 100}, "left edges aligned"},
      {{95, 700, 10, 100}, {100, 700, 10, 100}, "just left, then left edges aligned"},
      {{600, 505, 200, 100}, {600, 505, 200, 100}, "no rule for the bottom edge"},
      {{1000, 1000, 200, 100}, {1000, 1000, 200, 100}, "far away"},
  };
  for (const TCase& c : cases) EXPECT_EQ(SnapCountersWindow(c.k, m), c.expected) << c.what;
}

TEST_F(CountersWindowTest, ClampToScreen) {
  // An edge past the 1024x768 screen is moved back inside: top 2000 becomes 768 - 100 = 668, and
  // later left 900 becomes 1024 - 200 = 824.
  TWindowRect k{-5, 2000, 200, 100};
  ClampToScreen(k, 1024, 768);
  EXPECT_EQ(k, (TWindowRect{0, 668, 200, 100}));
  k = {900, -3, 200, 100};
  ClampToScreen(k, 1024, 768);
  EXPECT_EQ(k, (TWindowRect{824, 0, 200, 100}));
}

TEST_F(CountersWindowTest, DragKeepsThePressedPointAndSnapsOnRelease) {
  const TWindowRect frame{500, 500, 200, 100};
  EXPECT_TRUE(CountersPressed(510, 520, frame, true));  // right press on the grid: popup
  EXPECT_EQ(CountersDragging, 0);
  int left = 0, top = 0;
  // The right press started no drag, so DragTo has nothing to move and leaves left and top alone.
  EXPECT_FALSE(CountersDragTo(600, 600, left, top));
  EXPECT_FALSE(CountersPressed(510, 520, frame, false));
  EXPECT_EQ(CountersDragging, 1);
  // The left press was 10 right of and 20 below the frame's corner, so the pointer at (620, 140)
  // puts the corner at (610, 120).
  ASSERT_TRUE(CountersDragTo(620, 140, left, top));
  EXPECT_EQ(left, 610);
  EXPECT_EQ(top, 120);
  const TWindowRect released = CountersReleased({left, top, 200, 100});
  // Top 120 is 20 below the main window's top of 100, so the release snaps it to 100, ends the
  // drag and brings the main window to the front.
  EXPECT_EQ(released, (TWindowRect{610, 100, 200, 100}));
  EXPECT_EQ(CountersDragging, 0);
  EXPECT_EQ(host.calls, std::vector<std::string>{"Front"});
  host.enabled = false;  // a dialog is open: no snapping
  EXPECT_EQ(CountersReleased({left, top, 200, 100}), (TWindowRect{610, 120, 200, 100}));
}

TEST_F(CountersWindowTest, NothingHappensBeforeTheWindowExists) {
  Options.doShowCounters = true;
  ShowCountersPerOption();
  HideCountersWindow();
  SetCountersGreen(true);
  // With no view set, none of these calls reach the host either; the counters menu item is not
  // checked.
  EXPECT_TRUE(host.calls.empty());
  SetCounterTemplateLines({"A|1"});
  RenderCounters();  // the grid is still filled for the chat texts
  EXPECT_EQ(CountersGrid().rows[0].value, "1");
}

TEST_F(CountersWindowTest, ShowAndHide) {
  SetCountersView(&view);
  Options.doShowCounters = true;
  Options.doShowCountersTitle = true;
  SetCounterTemplateLines({"A|1+1"});
  ShowCountersPerOption();
  // Title bar first, then the grid, then visibility, and the grid already holds 1+1 evaluated.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"Title 1", "ShowGrid", "Visible 1"}));
  EXPECT_EQ(view.lastGrid.rows[0].value, "2");
  EXPECT_EQ(host.calls, std::vector<std::string>{"Checked 1"});
  view.calls.clear();
  Options.doShowCounters = false;
  ShowCountersPerOption();
  EXPECT_EQ(view.calls, std::vector<std::string>{"Visible 0"});
  SetCountersGreen(true);
  EXPECT_EQ(view.calls.back(), "Green 1");
}

// The evaluations done so far: each of "B|1/0" logs its error.
int Evaluations() {
  int n = 0;
  for (const std::string& line : DebugProtocolEntries()) n += line.find("division by 0") != std::string::npos;
  return n;
}

// While the window is hidden a rendering (every clock tick asks for one)
// computes nothing; the grid gets the values of now when something reads it
// (the chat texts) or when the window shows, once for any number of ticks.
TEST_F(CountersWindowTest, AHiddenWindowIsRenderedOnlyWhenReadOrShown) {
  SetCountersView(&view);
  view.shown = false;
  // Error logging is on so that each evaluation of B|1/0 leaves a line that Evaluations can count.
  debugShowMathModuleErrors = 1;
  SetCounterTemplateLines({"A|TIME", "B|1/0"});
  for (int tick = 0; tick < 5; ++tick) RenderCounters();
  EXPECT_TRUE(view.calls.empty());
  EXPECT_EQ(Evaluations(), 0);
  GameClock = {7, 25};
  // The first read evaluates once, with the clock of now, and hands the result to the view.
  EXPECT_EQ(CountersGrid().rows[0].value, "7,25");
  EXPECT_EQ(CountersGrid().rows[1].value, "0");
  EXPECT_EQ(Evaluations(), 1);
  EXPECT_EQ(view.calls, std::vector<std::string>{"ShowGrid"}) << "the window holds what was read";
  RenderCounters();
  GameClock = {8, 50};
  view.calls.clear();
  Options.doShowCounters = true;
  ShowCountersPerOption();  // shows the values of now, then the window
  // The title option is not set in this test, hence Title 0. The rendering put off at the tick
  // before and this showing make up a single evaluation: 2 in all.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"Title 0", "ShowGrid", "Visible 1"}));
  EXPECT_EQ(view.lastGrid.rows[0].value, "8,50");
  EXPECT_EQ(Evaluations(), 2);
  // Shown, every rendering is done at once.
  view.shown = true;
  RenderCounters();
  EXPECT_EQ(Evaluations(), 3);
  // The grid was filled by that rendering, so reading it evaluates nothing more.
  EXPECT_EQ(CountersGrid().rows[0].value, "8,50");
  EXPECT_EQ(Evaluations(), 3);
  // A rendering put off before the template changes is done with the lines
  // it was asked for: the grid keeps them until the next rendering.
  view.shown = false;
  RenderCounters();
  SetCounterTemplateLines({"C|2"});
  EXPECT_EQ(CountersGrid().rows[0].caption, "A");
  RenderCounters();
  EXPECT_EQ(CountersGrid().rows[0].caption, "C");
}

}  // namespace
}  // namespace qv
