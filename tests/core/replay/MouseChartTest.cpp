/*
 * Checks how a mouse chart is built from the recorded events and when it may be shown.
 * BuildMouseChart turns a range of ReplayEventBuffer into a background choice, plain lines for the
 * path, coloured lines for held-button stretches, and press dots, all steered by Options.
 * MouseChartLastIndex picks the last event to draw, which differs right after a game and during
 * playback. MouseChartAllowed decides whether the chart may appear and logs a refusal. Each test
 * starts from the default options and rebuilds the event buffer through the fixtures.
 */
#include "replay/MouseChart.h"

#include <gtest/gtest.h>

#include "ReplayFixtures.h"
#include "base/DebugProtocol.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"

namespace qv::test {
namespace {

// The colours the tests expect from MousePathColours: kLime is the bright green of index 3, and
// kGreen is the darker green of index 7.
constexpr TChartColour kWhite{255, 255, 255}, kLime{0, 255, 0}, kRed{255, 0, 0}, kGreen{0, 128, 0},
    kBlack{0, 0, 0};

class MouseChartTest : public CoreTest {
 protected:
  // The chart depends on many Options fields, so each test starts from the defaults and changes
  // only what it checks.
  void SetUp() override {
    CoreTest::SetUp();
    ApplyDefaultOptions();
  }
  // Stays true once the refusal text appears anywhere in the protocol, so a test must check it
  // before and after the one call that should log it.
  static bool Logged() {
    for (const std::string& e : DebugProtocolEntries())
      if (e.find("mouse chart can be shown only on game end or pause") != std::string::npos) return true;
    return false;
  }
};

TEST_F(MouseChartTest, ColourIndexesAndOutOfRangeIsBlack) {
  struct Case {
    int index;
    TChartColour colour;
  } cases[] = {{0, kWhite},       {1, {0, 255, 255}}, {3, kLime},    {7, kGreen}, {8, kRed},
               {13, {0, 0, 128}}, {14, kBlack},       {255, kBlack}, {-1, kBlack}};
  // The index is streamed so a failing case names itself; any index past 13, and any negative one,
  // falls back to black.
  for (const Case& c : cases) EXPECT_EQ(MousePathColours(c.index), c.colour) << c.index;
}

// Left hold from (10,10) over (20,10) to release at (30,10); a plain move;
// a right press at (30,10) interrupted by a middle press at (40,40) before the release.
void HoldsFixture() {
  // The events are in time order one hundredth apart, and the last one releases the middle and
  // right buttons together.
  SetEvents({{0, 0, 10, 10, LD},
             {0, 1, 20, 10, 0},
             {0, 2, 30, 10, LU},
             {0, 3, 30, 20, 0},
             {0, 4, 30, 30, RD},
             {0, 5, 40, 40, MD},
             {0, 6, 50, 40, MU | RU}});
}

TEST_F(MouseChartTest, DefaultsDrawPathStretchesAndDotsInOrder) {
  HoldsFixture();
  // Index 6 is the last event, so all seven points take part and the path has six segments.
  const TMouseChart chart = BuildMouseChart(ReplayEventBuffer, 6, Options);
  EXPECT_EQ(chart.Background, TChartBackground::DarkenedCells);
  const std::vector<TChartLine> lines{
      // the path through every event, white
      {10, 10, 20, 10, kWhite},
      {20, 10, 30, 10, kWhite},
      {30, 10, 30, 20, kWhite},
      {30, 20, 30, 30, kWhite},
      {30, 30, 40, 40, kWhite},
      {40, 40, 50, 40, kWhite},
      // left stretch lime; the right stretch ends where the middle press starts its own
      {10, 10, 20, 10, kLime},
      {20, 10, 30, 10, kLime},
      {30, 30, 40, 40, kRed},
      {40, 40, 50, 40, kGreen}};
  // Plain path lines come first and the coloured stretches after them, so the stretches are drawn
  // over the path.
  EXPECT_EQ(chart.Lines, lines);
  // middle dots first, then right, then left (drawn last, on top)
  const std::vector<TChartDot> dots{{40, 40, kGreen}, {30, 30, kRed}, {10, 10, kLime}};
  EXPECT_EQ(chart.Dots, dots);
}

TEST_F(MouseChartTest, OptionsChooseBackgroundPartsAndColours) {
  HoldsFixture();
  Options.DarkenBoard = false;
  EXPECT_EQ(BuildMouseChart(ReplayEventBuffer, 6, Options).Background, TChartBackground::Chessboard);
  Options.mpShowCells = false;
  EXPECT_EQ(BuildMouseChart(ReplayEventBuffer, 6, Options).Background, TChartBackground::Black);

  Options.ShowMousePath = false;
  Options.ShowLeftCl = Options.ShowRightCl = false;
  TMouseChart chart = BuildMouseChart(ReplayEventBuffer, 6, Options);
  // With the path and the left and right clicks off, four stretch lines remain (two lime, one red,
  // one green), and only the middle-press dot is left.
  EXPECT_EQ(chart.Lines.size(), 4u);  // the stretches only
  ASSERT_EQ(chart.Dots.size(), 1u);
  EXPECT_EQ(chart.Dots[0].Colour, kGreen);

  // Turning off these two removes the stretches and the last dot, and index 14 lies out of range,
  // so the path is drawn black.
  Options.ShowDownState = Options.ShowDoubleCl = false;
  Options.ShowMousePath = true;
  Options.mPathColor = 14;
  chart = BuildMouseChart(ReplayEventBuffer, 6, Options);
  EXPECT_TRUE(chart.Dots.empty());
  ASSERT_EQ(chart.Lines.size(), 6u);
  for (const TChartLine& l : chart.Lines) EXPECT_EQ(l.Colour, kBlack);
}

TEST_F(MouseChartTest, TwoPressesAtOnePlaceGiveTwoDotsLeftLast) {
  // Index 3 includes the second left press, so both left dots come after the one right dot even
  // though a left press was recorded first.
  SetEvents({{0, 0, 5, 5, LD}, {0, 0, 5, 5, RD}, {0, 1, 5, 5, LU | RU}, {0, 2, 5, 5, LD}});
  const TMouseChart chart = BuildMouseChart(ReplayEventBuffer, 3, Options);
  const std::vector<TChartDot> dots{{5, 5, kRed}, {5, 5, kLime}, {5, 5, kLime}};
  EXPECT_EQ(chart.Dots, dots);
}

TEST_F(MouseChartTest, NoEventsGiveNoMarks) {
  // An empty recording reaches the builder as -1, and one event (index 0) still has no segment to
  // draw.
  const TMouseChart chart = BuildMouseChart(ReplayEventBuffer, -1, Options);
  EXPECT_TRUE(chart.Lines.empty());
  EXPECT_TRUE(chart.Dots.empty());
  EXPECT_EQ(BuildMouseChart(ReplayEventBuffer, 0, Options).Lines.size(), 0u);
}

// Right after a game the free slot at ReplayEventCount is left out (no line
// to (0, 0)); a loaded replay's ReplayEventCount is its last event.
TEST_F(MouseChartTest, LastIndexAfterGameAndDuringPlayback) {
  // An empty recording has no last event.
  EXPECT_EQ(MouseChartLastIndex(), -1);
  SetEvents({{0, 0, 10, 10, LD}, {0, 1, 20, 10, LU}});
  // After a game ReplayEventCount is 2, the next free slot, so the chart ends at index 1, and no
  // line runs to the empty slot's (0, 0).
  EXPECT_EQ(MouseChartLastIndex(), 1);
  for (const TChartLine& l : BuildCurrentMouseChart().Lines) EXPECT_NE(l.X2, 0);
  PlaybackMode = 1;
  // In playback ReplayEventCount already names the last event, so it is used as it is.
  EXPECT_EQ(MouseChartLastIndex(), 2);
  ReplayEventCount = kReplayEventSlots + 5;
  // A count past the buffer is clamped to the last slot, here kReplayEventSlots - 1.
  EXPECT_EQ(MouseChartLastIndex(), kReplayEventSlots - 1);
}

TEST_F(MouseChartTest, AllowedOnlyWithTheClockStoppedAfterGameOrInPlayback) {
  SetBoard(gmBeginner, 7, 7, {{0, 0}});
  DisplayBoard.Fill(cellClosed);
  // All cells are closed, the game is not over and no replay plays, so there is nothing to chart
  // yet.
  EXPECT_FALSE(MouseChartAllowed());  // before the first click
  GameOver = 1;
  EXPECT_TRUE(MouseChartAllowed());
  GameOver = 0;
  PlaybackMode = 1;
  EXPECT_TRUE(MouseChartAllowed());
  EXPECT_FALSE(Logged());
  // A running clock refuses the chart even during playback, and only this refusal writes the log
  // line.
  Timer().SetEnabled(true);
  EXPECT_FALSE(MouseChartAllowed());
  EXPECT_TRUE(Logged());
  // The timer is stopped again so its state does not reach later tests.
  Timer().SetEnabled(false);
}

TEST_F(MouseChartTest, WonGameIsAllowed) {
  // A board of three cells in one row, with the mine in the first one.
  SetBoard(gmBeginner, 2, 0, {{0, 0}});  // mine, 1, 0
  DisplayBoard.Fill(cellClosed);
  // Opening both cells that hold no mine makes the game won while GameOver is still 0.
  DisplayBoard(1, 0) = cellOpen1;
  DisplayBoard(2, 0) = cellOpen0;
  Solved3BV = 10;
  EXPECT_TRUE(MouseChartAllowed());
}

}  // namespace
}  // namespace qv::test
