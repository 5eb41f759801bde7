#pragma once
// Fakes for the core's injected seams, and the fixture every core test above
// the base layer uses.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/GameFlow.h"
#include "support/BaseFakes.h"

namespace qv::test {

// Records the calls into the game flows.
class FakeGameFlow : public IGameFlow {
 public:
  std::vector<std::string> calls;
  void StartTimer() override { calls.push_back("StartTimer"); }
  void StopGame() override { calls.push_back("StopGame"); }
  void GameLost(uint8_t x, uint8_t y) override;
  void GameWon() override { calls.push_back("GameWon"); }
  void ClickNew() override { calls.push_back("ClickNew"); }
};

// BaseTest with the game flows' fake installed too.
class CoreTest : public BaseTest {
 protected:
  void SetUp() override;

  FakeGameFlow flow;
};

}  // namespace qv::test
