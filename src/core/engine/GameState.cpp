/*
 * Defines the shared game state, with each global registered by QV_SHARED. SolutionBoard holds the
 * mines and numbers, DisplayBoard the cells as the player sees them, and PaintedBoard what was
 * last drawn. It also holds the level table and the queries that scan the used part of a board,
 * the cells up to BoardMaxX and BoardMaxY. Neighbours yields wrapped coordinates at the edges, and
 * every caller filters them through InBoard.
 */
#include "engine/GameState.h"

#include "base/FData.h"
#include "engine/Generation.h"

namespace qv {

TBoardGrid SolutionBoard;
QV_SHARED(SolutionBoard);
TBoardGrid DisplayBoard;
QV_SHARED(DisplayBoard);
namespace {
TBoardGrid Unpainted() {
  TBoardGrid grid;
  grid.Fill(kCellUnpainted);
  return grid;
}
}  // namespace
// Nothing is painted yet: the first paint draws every cell.
TBoardGrid PaintedBoard = Unpainted();
QV_SHARED(PaintedBoard);

// The largest column and row index in use, not the size: 29 means 30 cells.
uint8_t BoardMaxX = 29;
QV_SHARED(BoardMaxX);
uint8_t BoardMaxY = 29;
QV_SHARED(BoardMaxY);
uint16_t MineCount = 1;
QV_SHARED(MineCount);
TGameMode GameMode = gmCustom;
QV_SHARED(GameMode);

// The game starts waiting for its first click.
uint8_t WaitingFirstClick = 1;
QV_SHARED(WaitingFirstClick);
uint8_t GameOver = 0;
QV_SHARED(GameOver);
uint8_t LeftButtonHeld = 0;
QV_SHARED(LeftButtonHeld);
uint8_t RightButtonHeld = 0;
QV_SHARED(RightButtonHeld);
uint8_t MiddleButtonHeld = 0;
QV_SHARED(MiddleButtonHeld);
uint8_t BoardLoaded = 0;
QV_SHARED(BoardLoaded);
uint8_t BoardTouched = 0;
QV_SHARED(BoardTouched);
uint16_t LeftClicks = 0;
QV_SHARED(LeftClicks);
uint16_t RightClicks = 0;
QV_SHARED(RightClicks);
uint16_t DoubleClicks = 0;
QV_SHARED(DoubleClicks);
uint16_t Solved3BV = 0;
QV_SHARED(Solved3BV);
uint16_t Board3BV = 0;
QV_SHARED(Board3BV);
uint16_t LeftWasted = 0;
QV_SHARED(LeftWasted);
uint16_t RightWasted = 0;
QV_SHARED(RightWasted);
uint16_t DoubleWasted = 0;
QV_SHARED(DoubleWasted);
uint16_t OpeningCount = 0;
QV_SHARED(OpeningCount);
uint16_t ForcedCount = 0;
QV_SHARED(ForcedCount);
uint32_t PathLength = 0;
QV_SHARED(PathLength);

TGameClock GameClock;
QV_SHARED(GameClock);
uint8_t PlaybackMode = 0;
QV_SHARED(PlaybackMode);
uint32_t PlaybackIndex = 0;
QV_SHARED(PlaybackIndex);
uint8_t PreviewMode = 0;
QV_SHARED(PreviewMode);

std::string ReplayPlayerName;
QV_SHARED(ReplayPlayerName);
uint8_t ReplayCountry = 0;
QV_SHARED(ReplayCountry);
std::string BoardFileText;
QV_SHARED(BoardFileText);
std::string GameStartStamp;
QV_SHARED(GameStartStamp);
std::string GameEndStamp;
QV_SHARED(GameEndStamp);
uint32_t GameSerial = 0;
QV_SHARED(GameSerial);

const TLevelInfo& LevelInfo(TGameMode mode) {
  // Each entry is the largest x index, the largest y index, the mine count and the word;
  // beginner's 7 and 7 mean an 8 × 8 board.
  static const TLevelInfo levels[4] = {
      {7, 7, 10, "beginner"}, {15, 15, 40, "intermediate"}, {29, 15, 99, "expert"}, {0, 0, 0, "custom"}};
  // Any mode past custom reads the custom entry.
  return levels[mode <= gmCustom ? mode : gmCustom];
}

bool InBoard(uint8_t x, uint8_t y) {
  // Because coordinates are unsigned 8-bit, a neighbour left of column 0 wraps to 255 and fails
  // this test.
  return x <= BoardMaxX && y <= BoardMaxY;
}

std::array<TNeighbour, 8> Neighbours(uint8_t x, uint8_t y) {
  const uint8_t l = static_cast<uint8_t>(x - 1), r = static_cast<uint8_t>(x + 1);
  const uint8_t u = static_cast<uint8_t>(y - 1), d = static_cast<uint8_t>(y + 1);
  // Upper row, lower row, then the same row; edge cells yield wrapped coordinates that callers
  // must drop with InBoard.
  return {{{l, u}, {r, u}, {x, u}, {l, d}, {r, d}, {x, d}, {l, y}, {r, y}}};
}

namespace {
int CountNeighbours(const TBoardGrid& board, uint8_t x, uint8_t y, TCellState state) {
  int n = 0;
  for (const TNeighbour& nb : Neighbours(x, y)) {
    if (InBoard(nb.x, nb.y) && board(nb.x, nb.y) == state) ++n;
  }
  return n;
}

bool UsedPartHas(const TBoardGrid& board, TCellState state) {
  for (int x = 0; x <= BoardMaxX; ++x)
    for (int y = 0; y <= BoardMaxY; ++y)
      if (board(x, y) == state) return true;
  return false;
}
}  // namespace

TCellState AdjacentMines(uint8_t x, uint8_t y) {
  return static_cast<TCellState>(CountNeighbours(SolutionBoard, x, y, cellMine));
}

TCellState AdjacentFlags(uint8_t x, uint8_t y) {
  return static_cast<TCellState>(CountNeighbours(DisplayBoard, x, y, cellFlag));
}

bool TouchesEmptyCell(uint8_t x, uint8_t y) {
  for (const TNeighbour& nb : Neighbours(x, y)) {
    if (InBoard(nb.x, nb.y) && SolutionBoard(nb.x, nb.y) == cellOpen0) return true;
  }
  return false;
}

int CountFlags() {
  int n = 0;
  for (int x = 0; x <= BoardMaxX; ++x)
    for (int y = 0; y <= BoardMaxY; ++y)
      if (DisplayBoard(x, y) == cellFlag) ++n;
  return n;
}

int16_t MinesLeft() {
  // Goes negative when there are more flags than mines: 10 mines and 12 flags give −2.
  return static_cast<int16_t>(MineCount - CountFlags());
}

void ResetDisplayBoard() {
  DisplayBoard.Fill(cellClosed);
}

// Only sets BoardTouched, at the first cell found neither closed nor closed-pressed; it never
// clears it.
void MarkBoardTouched() {
  for (int x = 0; x <= BoardMaxX; ++x)
    for (int y = 0; y <= BoardMaxY; ++y) {
      const TCellState s = DisplayBoard(x, y);
      if (s != cellClosed && s != cellClosedPressed) {
        BoardTouched = 1;
        return;
      }
    }
}

bool IsWon() {
  // The 3BV test rejects early; then every non-mine cell of the used part must show an opened
  // number.
  if (Get3BV() > Solved3BV) return false;
  for (int x = 0; x <= BoardMaxX; ++x)
    for (int y = 0; y <= BoardMaxY; ++y)
      if (SolutionBoard(x, y) != cellMine && !IsOpenedNumber(DisplayBoard(x, y))) return false;
  return true;
}

bool IsNoFlagGame() {
  // Any right click at all, even a wasted one, makes the game not a no-flag game.
  return RightClicks == 0;
}
bool BoardHasSeven() {
  return UsedPartHas(SolutionBoard, cellOpen7);
}
bool BoardHasEight() {
  return UsedPartHas(SolutionBoard, cellOpen8);
}

}  // namespace qv
