/*
 * Binds the engine's IGameFlow callbacks to this program's flows. Each override forwards to the
 * namespace function that does the same job, and EngineGameFlow hands out one function-local
 * instance for the whole process.
 */
#include "flows/GameFlows.h"

#include "counters/CountersWindow.h"
#include "engine/GameClock.h"
#include "flows/GameEnd.h"
#include "flows/NewGame.h"

namespace qv {
namespace {

class TEngineGameFlow : public IGameFlow {
 public:
  void BoardGenerated() override { ShowCountersPerOption(); }
  void StartTimer() override { qv::StartTimer(); }
  void StopGame() override { qv::StopGame(); }
  void GameLost(uint8_t x, uint8_t y) override { qv::GameLost(x, y); }
  void GameWon() override { qv::GameWon(); }
  void ClickNew() override { NewBtnClick(); }
};

}  // namespace

IGameFlow& EngineGameFlow() {
  static TEngineGameFlow flow;
  return flow;
}

}  // namespace qv
