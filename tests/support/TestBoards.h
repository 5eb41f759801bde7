#pragma once
// Boards for engine tests, built by hand, with a 3BV computed independently
// of the engine's own routine.

#include <cstdint>
#include <string>
#include <vector>

#include "support/Fakes.h"

namespace qv::test {

// Sets up a running game on the board drawn by rows: rows[y][x] is '*' for a
// mine, anything else for a safe cell. Fills in the numbers, closes the
// display, sets Board3BV to Reference3BV(), zeroes the counters and held
// buttons and leaves the game started (WaitingFirstClick 0, GameOver 0).
void LoadTestBoard(const std::vector<std::string>& rows);

// Same from a mine mask over the used part (index x * 30 + y).
void LoadTestBoardFromMines(int width, int height, const std::vector<uint8_t>& mine);

// A beginner board won at clock 11,67 with a 3BV of 20: every cell open but
// the one mine.
void WinBeginner();

// The 3BV of SolutionBoard by a plain breadth-first fill: one per connected
// group of empty cells (8-neighbourhood), plus one per safe cell with no empty
// neighbour.
uint16_t Reference3BV();

// Game flows that end games like the real ones do, as far as the board
// handlers can tell: a loss locks the board and lets go of every button, a
// win locks it when the board is solved, New starts a fresh game (a new
// serial, a closed display, zero counters) that is already running on the
// same board. With clearOnLoss a loss starts such a new game at once.
class EndingGameFlow : public FakeGameFlow {
 public:
  bool clearOnLoss = false;
  void GameLost(uint8_t x, uint8_t y) override;
  void GameWon() override;
  void ClickNew() override;
  void StartNewGame();
};

}  // namespace qv::test
