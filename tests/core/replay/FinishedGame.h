#pragma once
// A finished game for the saving tests: a board of the given size whose
// first mines fill the columns from the left, the clock, the result and a
// short recording, ready for the replay and board writers.

#include <cstdint>
#include <vector>

#include "ReplayFixtures.h"
#include "engine/Generation.h"
#include "support/TestBoards.h"

namespace qv::test {

inline void FinishGame(TGameMode mode, int width, int height, int mines, bool won, TGameClock clock) {
  std::vector<uint8_t> mask(kGridSize * kGridSize, 0);
  for (int i = 0; i < mines; ++i) mask[static_cast<size_t>((i / height) * kGridSize + i % height)] = 1;
  LoadTestBoardFromMines(width, height, mask);
  GameMode = mode;
  Solved3BV = won ? Board3BV : static_cast<uint16_t>(Board3BV / 2);
  GameClock = clock;
  GameOver = 1;
  BoardFileText = BuildBoardFileText();
  GameStartStamp = "S";
  GameEndStamp = "E";
  SetEvents({{1, 0, 40, 20, LD}, {1, 0, 40, 20, LU}});
}

inline void FinishIntermediate(bool won, uint16_t seconds) {
  FinishGame(gmIntermediate, 16, 16, 40, won, {seconds, 0});
}

}  // namespace qv::test
