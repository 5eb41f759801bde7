#pragma once
// The saving tests' fixture and a finished game for them: a board of the
// given size whose first mines fill the columns from the left, the clock,
// the result and a short recording, ready for the replay and board writers.

#include <cstdint>
#include <vector>

#include "ReplayFixtures.h"
#include "base/Options.h"
#include "engine/Generation.h"
#include "support/Fakes.h"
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

// A test that saves a game's files: the default options, the test's own
// folder as the program folder, and the player Ann.
class SavingTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ApplyDefaultOptions();
    Options.LastPath = home.path().string();
    Options.ReplayName = "Ann";
  }
};

}  // namespace qv::test
