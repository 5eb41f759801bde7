#pragma once
// The data model of one game: the three boards, the board size and level, the
// phase flags, the counters and the small board queries every engine routine uses.

#include <array>
#include <cstdint>
#include <string>

namespace qv {

// One byte per cell; also the index of the cell's picture.
enum TCellState : uint8_t {
  cellOpen0 = 0,
  cellOpen1,
  cellOpen2,
  cellOpen3,
  cellOpen4,
  cellOpen5,
  cellOpen6,
  cellOpen7,
  cellOpen8,
  cellClosed = 9,
  cellQuestion = 10,
  cellExploded = 11,
  cellWrongFlag = 12,
  cellMine = 13,
  cellQuestionPressed = 14,
  cellFlag = 15,
  cellClosedPressed = 16,
  cellSpare = 17,
};

enum TGameMode : uint8_t { gmBeginner = 0, gmIntermediate = 1, gmExpert = 2, gmCustom = 3 };

constexpr int kGridSize = 30;

// 30 x 30 cells, cell (x, y) at x * 30 + y; only the top-left used part belongs to the board.
struct TBoardGrid {
  std::array<TCellState, kGridSize * kGridSize> cells{};
  TCellState& operator()(int x, int y) { return cells[static_cast<size_t>(x * kGridSize + y)]; }
  TCellState operator()(int x, int y) const { return cells[static_cast<size_t>(x * kGridSize + y)]; }
  void Fill(TCellState s) { cells.fill(s); }
  bool operator==(const TBoardGrid&) const = default;
};

// Game clock: whole seconds and hundredths.
struct TGameClock {
  uint16_t Seconds = 0;
  uint8_t Hundredths = 0;
  bool operator==(const TGameClock&) const = default;
};

// Size, mines and log word of each standard level.
struct TLevelInfo {
  uint8_t maxX, maxY;
  uint16_t mines;
  const char* word;
};
const TLevelInfo& LevelInfo(TGameMode mode);

extern TBoardGrid SolutionBoard;
extern TBoardGrid DisplayBoard;
extern TBoardGrid PaintedBoard;
// A PaintedBoard value that no cell state takes: the cell's picture is not
// on the board image, so the next changed-cells paint draws it.
inline constexpr auto kCellUnpainted = static_cast<TCellState>(0xFF);

extern uint8_t BoardMaxX;
extern uint8_t BoardMaxY;
extern uint16_t MineCount;
extern TGameMode GameMode;

extern uint8_t WaitingFirstClick;
extern uint8_t GameOver;
extern uint8_t LeftButtonHeld;
extern uint8_t RightButtonHeld;
extern uint8_t MiddleButtonHeld;
extern uint8_t BoardLoaded;
extern uint8_t BoardTouched;
extern uint16_t LeftClicks;
extern uint16_t RightClicks;
extern uint16_t DoubleClicks;
extern uint16_t Solved3BV;
extern uint16_t Board3BV;
extern uint16_t LeftWasted;
extern uint16_t RightWasted;
extern uint16_t DoubleWasted;
extern uint16_t OpeningCount;
extern uint16_t ForcedCount;
extern uint32_t PathLength;

extern TGameClock GameClock;

// Playback state: set while a replay is played back.
extern uint8_t PlaybackMode;
extern uint32_t PlaybackIndex;
// Set when the replay being played is the game just played.
extern uint8_t PreviewMode;

// The player name and country of the replay last played back; while the
// name is not empty the player panel shows it instead of the own player.
extern std::string ReplayPlayerName;
extern uint8_t ReplayCountry;

// Texts built at the game's start and end for replay and board files.
extern std::string BoardFileText;
extern std::string GameStartStamp;
extern std::string GameEndStamp;

// Serial number of the current game: bumped by every new-game reset so that
// work belonging to an earlier game can tell it is stale.
extern uint32_t GameSerial;

inline int BoardWidth() {
  return BoardMaxX + 1;
}
inline int BoardHeight() {
  return BoardMaxY + 1;
}

// Board queries.
bool InBoard(uint8_t x, uint8_t y);
TCellState AdjacentMines(uint8_t x, uint8_t y);
TCellState AdjacentFlags(uint8_t x, uint8_t y);
bool TouchesEmptyCell(uint8_t x, uint8_t y);
inline bool IsOpenedNumber(TCellState s) {
  return s <= cellOpen8;
}
int CountFlags();
int16_t MinesLeft();
void ResetDisplayBoard();
void MarkBoardTouched();
bool IsWon();
bool IsNoFlagGame();
bool BoardHasSeven();
bool BoardHasEight();

// The eight neighbours of (x, y) in the engine's fixed visiting order, as
// 8-bit coordinates (a step left of column 0 wraps to 255 and fails InBoard).
struct TNeighbour {
  uint8_t x, y;
};
std::array<TNeighbour, 8> Neighbours(uint8_t x, uint8_t y);

}  // namespace qv
