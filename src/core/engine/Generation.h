#pragma once
// Board generation with the first-click rule and the generation aids, 3BV,
// and the game start at the first left release.

#include <cstdint>
#include <string>

namespace qv {

// The game start at the first left release on cell (x, y): draws the board
// (or starts on a loaded one), records it and starts the clock. With a board
// size or mine count outside the game's limits it logs the refusal and
// leaves the game waiting (WaitingFirstClick stays 1).
void BeginGame(uint8_t x, uint8_t y);

// Draws boards until the active rule accepts one or its attempts run out;
// leaves the board with its numbers in SolutionBoard and its 3BV in Board3BV,
// and the display closed except for flags and question marks (shown mines
// with the mines-shown aid). Refuses (logs, changes nothing) an invalid
// geometry or a cell off the board.
void GenerateBoard(uint8_t x, uint8_t y);

// Random mines on the used part of SolutionBoard (every other used cell
// cellClosed), then the display closed except for flags and question marks.
// A count the board cannot hold is refused (logged, nothing changed).
void PlaceMines(uint16_t count);

// Numbers of the used part of SolutionBoard from its mines; Board3BV := its 3BV.
void ComputeNumbersAnd3BV();
// The 3BV of SolutionBoard: openings plus safe cells outside every opening.
uint16_t Compute3BV();
uint16_t Get3BV();
void CountSolved3BV();

// One attempt of generation: mines, the first-click rule for (x, y), numbers
// and 3BV into SolutionBoard and Board3BV. The display is not touched. An
// invalid geometry or mine count (BoardGeometryValid) is refused and logged.
void DrawBoardAttempt(uint8_t x, uint8_t y);

// The game's limits: 8..30 columns, 8..30 rows, 1..MaxMinesFor(W, H) mines.
uint16_t MaxMinesFor(int width, int height);
bool BoardGeometryValid();

// The current board in board-file byte form: W, H, mines high and low byte,
// then column and row of every mine in scan order (column by column).
std::string BuildBoardFileText();

// "<day>.<hh>:<mm>:<ss>:<mmm>" from LocalNow (refill it with NowLocalTime first).
std::string StampTimeText();
// The game header: "<mode>|", for a custom game "W<w>H<h>M<m>|", then StampTimeText.
std::string BuildGameStartStamp();

// The application title: the program's name, with the single-instance marker
// character when multiple instances are prohibited.
std::string ApplicationTitleText();

// Flags every mine and closes every other cell of the display board (the
// auto-flag aid).
void AutoFlagMines();
// The main window's title as last set ("warning" until start-up sets it).
extern std::string ApplicationTitle;

}  // namespace qv
