/*
 * Logs lost games with their cell as "GameLost x,y", and installs the fake game flow once the base
 * fixture is set up.
 */
#include "support/Fakes.h"

namespace qv::test {

void FakeGameFlow::GameLost(uint8_t x, uint8_t y) {
  calls.push_back("GameLost " + std::to_string(x) + "," + std::to_string(y));
}

void CoreTest::SetUp() {
  BaseTest::SetUp();
  // Installed after BaseTest::SetUp(), which resets the shared state first.
  SetGameFlow(&flow);
}

}  // namespace qv::test
