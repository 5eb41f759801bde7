// Long random streams of presses, moves and releases on random boards; after
// every event the board and the counters must still make sense.

#include <climits>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "base/Options.h"
#include "engine/GameState.h"
#include "engine/MouseMoves.h"
#include "support/Fakes.h"
#include "support/TestBoards.h"

namespace qv {
namespace {

// Also checks that a loss is only ever reported on a mine of the board.
class CheckingFlow : public test::EndingGameFlow {
 public:
  // Counts losses reported outside the board or on a safe solution cell.
  int badLosses = 0;
  void GameLost(uint8_t x, uint8_t y) override {
    if (!InBoard(x, y) || SolutionBoard(x, y) != cellMine) ++badLosses;
    // Calls the base so the game still ends as usual.
    EndingGameFlow::GameLost(x, y);
  }
};

// Bounds of the used part in plain int, so negative neighbour coordinates are rejected.
bool Inside(int x, int y) {
  return x >= 0 && y >= 0 && x <= BoardMaxX && y <= BoardMaxY;
}

// 3BV done as it should stand: one per opening that shows an open empty
// cell, one per open number that touches no empty cell.
int ExpectedSolved() {
  // seen marks empty cells already taken into an opening, indexed x * kGridSize + y.
  std::vector<bool> seen(kGridSize * kGridSize, false);
  int solved = 0;
  for (int x = 0; x <= BoardMaxX; ++x)
    for (int y = 0; y <= BoardMaxY; ++y) {
      const TCellState s = SolutionBoard(x, y);
      if (s == cellMine || seen[x * kGridSize + y]) continue;
      if (s != cellOpen0) {
        // A number touching an empty cell belongs to that opening and is not counted alone.
        if (IsOpenedNumber(DisplayBoard(x, y)) && !TouchesEmptyCell(x, y)) ++solved;
        continue;
      }
      bool open = false;
      std::deque<std::pair<int, int>> queue{{x, y}};
      seen[x * kGridSize + y] = true;
      while (!queue.empty()) {
        const auto [cx, cy] = queue.front();
        queue.pop_front();
        // An opening counts once any one of its empty cells shows as open.
        open = open || DisplayBoard(cx, cy) == cellOpen0;
        for (int dx = -1; dx <= 1; ++dx)
          for (int dy = -1; dy <= 1; ++dy) {
            const int nx = cx + dx, ny = cy + dy;
            // The flood goes only through empty cells; numbers on its border are not entered.
            if (!Inside(nx, ny) || SolutionBoard(nx, ny) != cellOpen0 || seen[nx * kGridSize + ny]) continue;
            seen[nx * kGridSize + ny] = true;
            queue.push_back({nx, ny});
          }
      }
      if (open) ++solved;
    }
  return solved;
}

class MouseMovesPropertyTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    SetGameFlow(&checking);
  }

  void RandomBoard() {
    const int w = std::uniform_int_distribution<int>(1, 30)(rng);
    const int h = std::uniform_int_distribution<int>(1, 30)(rng);
    // Density up to 0.99, so nearly empty and nearly full boards both occur.
    const double density = std::uniform_real_distribution<double>(0.0, 0.99)(rng);
    std::vector<uint8_t> mine(kGridSize * kGridSize, 0);
    std::bernoulli_distribution isMine(density);
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y) mine[x * kGridSize + y] = isMine(rng);
    test::LoadTestBoardFromMines(w, h, mine);
    // Placed after the load so the sentinels sit on the loaded geometry.
    PlaceSentinels();
  }

  // Marks outside the used part that no handler may touch (the new-game
  // reset closes the whole grid, so they are placed again after it).
  void PlaceSentinels() {
    for (int x = 0; x < kGridSize; ++x)
      for (int y = 0; y < kGridSize; ++y)
        if (!Inside(x, y)) DisplayBoard(x, y) = (x + y) % 2 ? cellClosedPressed : cellQuestionPressed;
    // Snapshot to compare against after each event.
    outside = DisplayBoard;
  }

  void RandomOptions() {
    std::bernoulli_distribution coin(0.5), rare(0.15);
    Options.doMarks = coin(rng);
    Options.doShowMinesPos = rare(rng);
    Options.doDisableRightClicks = rare(rng);
    Options.doDisableGroupOpen = rare(rng);
    Options.doClearanceOnLeftBtn = rare(rng);
    Options.doClearanceOnMiddleBtn = rare(rng);
    checking.clearOnLoss = coin(rng);
    // Puts the mines on the display board as doShowMinesPos shows them.
    if (Options.doShowMinesPos)
      for (int x = 0; x <= BoardMaxX; ++x)
        for (int y = 0; y <= BoardMaxY; ++y)
          if (SolutionBoard(x, y) == cellMine) DisplayBoard(x, y) = cellMine;
  }

  int RandomPixel(int cells) {
    const int pick = std::uniform_int_distribution<int>(0, 99)(rng);
    // 85% near the board within a 20 pixel margin, 12% anywhere in the 16-bit range, the remaining
    // 3% from the extremes list by pick % 5.
    if (pick < 85) return std::uniform_int_distribution<int>(-20, cells * kCellPixels + 20)(rng);
    if (pick < 97) return std::uniform_int_distribution<int>(INT16_MIN, UINT16_MAX)(rng);
    const int extremes[] = {INT_MIN, INT_MAX, -1, 256 * kCellPixels, 30 * kCellPixels};
    return extremes[pick % 5];
  }

  void CheckInvariants(const std::string& where) {
    for (int x = 0; x < kGridSize; ++x)
      for (int y = 0; y < kGridSize; ++y)
        if (!Inside(x, y)) {
          ASSERT_EQ(DisplayBoard(x, y), outside(x, y)) << where << " cell " << x << "," << y;
        }
    // Pressed cells may exist only while some button is held.
    const bool anyHeld = LeftButtonHeld || RightButtonHeld || MiddleButtonHeld;
    for (int x = 0; x <= BoardMaxX; ++x)
      for (int y = 0; y <= BoardMaxY; ++y) {
        const TCellState d = DisplayBoard(x, y);
        if (!anyHeld) {
          ASSERT_TRUE(d != cellClosedPressed && d != cellQuestionPressed) << where << " " << x << "," << y;
        }
        if (IsOpenedNumber(d)) {
          // An open number must equal the solution cell.
          ASSERT_EQ(d, SolutionBoard(x, y)) << where;
        }
        if (!Options.doMarks) {
          ASSERT_TRUE(d != cellQuestion && d != cellQuestionPressed) << where;
        }
      }
    ASSERT_LE(Solved3BV, Board3BV) << where;
    // Solved3BV must match the count taken from the board itself, not merely stay within Board3BV.
    ASSERT_EQ(Solved3BV, ExpectedSolved()) << where;
    ASSERT_EQ(checking.badLosses, 0) << where;
  }

  std::mt19937_64 rng;
  CheckingFlow checking;
  TBoardGrid outside;
};

TEST_F(MouseMovesPropertyTest, RandomEventStreamsKeepTheBoardConsistent) {
  // 120 seeded runs of 1500 events each; each seed gives its own board and options.
  for (uint64_t seed = 1; seed <= 120; ++seed) {
    rng.seed(seed);
    RandomBoard();
    RandomOptions();
    std::uniform_int_distribution<int> kindOf(0, 3), buttonOf(0, 2);
    for (int step = 0; step < 1500; ++step) {
      const int kind = kindOf(rng);  // 0, 1 move, 2 press, 3 release
      const auto button = static_cast<TMouseButton>(buttonOf(rng));
      const int X = RandomPixel(BoardWidth()), Y = RandomPixel(BoardHeight());
      // Snapshots before the event, to tell a new game from the same one and to measure the click
      // counts.
      const uint32_t serial = GameSerial;
      const uint16_t l = LeftClicks, r = RightClicks, d = DoubleClicks;
      const TBoardGrid before = DisplayBoard;
      const bool offBoard = X / kCellPixels < 0 || Y / kCellPixels < 0 || X / kCellPixels >= BoardWidth() ||
                            Y / kCellPixels >= BoardHeight();
      // Only a press in a running game without middle-button clearance must leave the board alone
      // when it lands off the board.
      const bool plainPress = kind == 2 && !GameOver && !Options.doClearanceOnMiddleBtn;
      if (kind < 2)
        boxMouseMove(BoardImageSender, X, Y);
      else if (kind == 2)
        boxMouseDown(BoardImageSender, button, X, Y);
      else
        boxMouseUp(BoardImageSender, button, X, Y);
      const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
      // A new game closes the whole grid, so the sentinels go back before checking.
      if (GameSerial != serial) PlaceSentinels();
      CheckInvariants(where);
      // An ASSERT failing inside CheckInvariants only leaves that helper, so the run is stopped
      // here.
      if (HasFatalFailure()) return;
      if (plainPress && offBoard) {
        ASSERT_EQ(DisplayBoard, before) << where << " a press off the board changes no cell";
      }
      if (GameSerial != serial) {
        ASSERT_EQ(LeftClicks + RightClicks + DoubleClicks + Solved3BV, 0)
            << where << " the new game is untouched";
      } else {
        // Each event counts at most one click, of its own kind.
        const int dl = LeftClicks - l, dr = RightClicks - r, dd = DoubleClicks - d;
        // The OR of the three differences is negative if any one is, so no counter may fall.
        ASSERT_GE(dl | dr | dd, 0) << where;
        ASSERT_LE(dl + dr + dd, 1) << where;
        // A press may count only a right click, and only when the right button was pressed.
        const int pressCount = kind == 2 ? dl + dd + (button == mbRight ? 0 : dr) : 0;
        // A release never counts a right click, and counts a left click only for the left button.
        const int releaseCount = kind == 3 ? dr + (button == mbLeft ? 0 : dl) : 0;
        ASSERT_EQ(kind < 2 ? dl + dr + dd : 0, 0) << where << " a move counts nothing";
        ASSERT_EQ(pressCount, 0) << where << " only a right press counts";
        ASSERT_EQ(releaseCount, 0) << where << " a release counts left or double clicks";
      }
      if (GameOver && std::bernoulli_distribution(0.1)(rng)) {
        // Now and then a finished game is restarted through the flow, so play goes on with a fresh
        // game.
        checking.StartNewGame();
        PlaceSentinels();
      }
    }
  }
}

}  // namespace
}  // namespace qv
