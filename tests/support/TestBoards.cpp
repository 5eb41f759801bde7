/*
 * Builds hand-drawn test boards in the engine's shared globals and checks their 3BV without the
 * engine's routine. LoadTestBoard turns rows of text into a mine mask indexed x * kGridSize + y
 * and passes it to LoadTestBoardFromMines, which writes the mines, then the numbers, then resets
 * the display, counters and 3BV. EndingGameFlow calls the fake flow first, then changes GameOver,
 * buttons and GameSerial the way a real game end would.
 */
#include "support/TestBoards.h"

#include <deque>

#include "engine/GameState.h"

namespace qv::test {
namespace {

// Reads the current BoardMaxX and BoardMaxY, so it must run after a loader has set them.
bool Inside(int x, int y) {
  return x >= 0 && y >= 0 && x <= BoardMaxX && y <= BoardMaxY;
}

int MinesAround(int x, int y) {
  int n = 0;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if ((dx || dy) && Inside(x + dx, y + dy) && SolutionBoard(x + dx, y + dy) == cellMine) ++n;
  return n;
}

bool HasEmptyNeighbour(int x, int y) {
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if ((dx || dy) && Inside(x + dx, y + dy) && SolutionBoard(x + dx, y + dy) == cellOpen0) return true;
  return false;
}

}  // namespace

void LoadTestBoardFromMines(int width, int height, const std::vector<uint8_t>& mine) {
  BoardMaxX = static_cast<uint8_t>(width - 1);
  BoardMaxY = static_cast<uint8_t>(height - 1);
  // Every cell starts empty so that the numbering pass below sees only the mines written next.
  SolutionBoard.Fill(cellOpen0);
  int mines = 0;
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y)
      if (mine[static_cast<size_t>(x * kGridSize + y)]) {
        SolutionBoard(x, y) = cellMine;
        ++mines;
      }
  // Runs only after all mines are placed, because MinesAround reads every neighbour; each count is
  // stored as a TCellState by value.
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y)
      if (SolutionBoard(x, y) != cellMine) SolutionBoard(x, y) = static_cast<TCellState>(MinesAround(x, y));
  MineCount = static_cast<uint16_t>(mines);
  ResetDisplayBoard();
  // Taken after numbering, since Reference3BV tells empty cells from numbered ones.
  Board3BV = Reference3BV();
  Solved3BV = LeftClicks = RightClicks = DoubleClicks = 0;
  LeftButtonHeld = RightButtonHeld = MiddleButtonHeld = 0;
  WaitingFirstClick = 0;
  GameOver = 0;
  BoardTouched = 0;
}

void WinBeginner() {
  GameMode = gmBeginner;
  BoardMaxX = 7;
  BoardMaxY = 7;
  MineCount = 10;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) DisplayBoard(x, y) = cellOpen1;
  // Only (0,0) of SolutionBoard is written; the other solution cells keep what an earlier board
  // left.
  SolutionBoard(0, 0) = cellMine;
  DisplayBoard(0, 0) = cellClosed;
  Board3BV = Solved3BV = 20;
  GameClock.Seconds = 11;
  GameClock.Hundredths = 67;
}

void LoadTestBoard(const std::vector<std::string>& rows) {
  std::vector<uint8_t> mine(kGridSize * kGridSize, 0);
  const int height = static_cast<int>(rows.size());
  // The width comes from the first row, so rows must not be empty, and no later row may be
  // shorter.
  const int width = static_cast<int>(rows[0].size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) mine[static_cast<size_t>(x * kGridSize + y)] = rows[y][x] == '*';
  LoadTestBoardFromMines(width, height, mine);
}

void EndingGameFlow::GameLost(uint8_t x, uint8_t y) {
  FakeGameFlow::GameLost(x, y);
  GameOver = 1;
  LeftButtonHeld = RightButtonHeld = MiddleButtonHeld = 0;
  DisplayBoard(x, y) = cellExploded;
  // The new game resets the display, so the exploded mark set just above does not last.
  if (clearOnLoss) StartNewGame();
}

void EndingGameFlow::GameWon() {
  FakeGameFlow::GameWon();
  // The game is locked only when the board is really solved.
  if (IsWon()) GameOver = 1;
}

void EndingGameFlow::ClickNew() {
  FakeGameFlow::ClickNew();
  StartNewGame();
}

void EndingGameFlow::StartNewGame() {
  ++GameSerial;
  ResetDisplayBoard();
  GameOver = 0;
  WaitingFirstClick = 0;
  LeftButtonHeld = RightButtonHeld = MiddleButtonHeld = 0;
  LeftClicks = RightClicks = DoubleClicks = Solved3BV = 0;
  BoardTouched = 0;
}

uint16_t Reference3BV() {
  std::vector<bool> done(kGridSize * kGridSize, false);
  auto idx = [](int x, int y) { return static_cast<size_t>(x * kGridSize + y); };
  uint16_t count = 0;
  for (int x = 0; x <= BoardMaxX; ++x)
    for (int y = 0; y <= BoardMaxY; ++y) {
      // Each empty cell not yet reached starts a new group, and the breadth-first fill marks all
      // of its 8-connected empty cells.
      if (done[idx(x, y)] || SolutionBoard(x, y) != cellOpen0) continue;
      ++count;
      std::deque<std::pair<int, int>> queue{{x, y}};
      done[idx(x, y)] = true;
      while (!queue.empty()) {
        const auto [cx, cy] = queue.front();
        queue.pop_front();
        for (int dx = -1; dx <= 1; ++dx)
          for (int dy = -1; dy <= 1; ++dy) {
            const int nx = cx + dx, ny = cy + dy;
            if (!Inside(nx, ny) || SolutionBoard(nx, ny) != cellOpen0 || done[idx(nx, ny)]) continue;
            done[idx(nx, ny)] = true;
            queue.push_back({nx, ny});
          }
      }
    }
  // A numbered cell next to an empty cell opens with that group; each other numbered cell needs
  // its own click. For the row "*..", the empty cell (2,0) counts 1, and (1,0) borders it, so the
  // 3BV is 1.
  for (int x = 0; x <= BoardMaxX; ++x)
    for (int y = 0; y <= BoardMaxY; ++y)
      if (SolutionBoard(x, y) != cellMine && SolutionBoard(x, y) != cellOpen0 && !HasEmptyNeighbour(x, y))
        ++count;
  return count;
}

}  // namespace qv::test
