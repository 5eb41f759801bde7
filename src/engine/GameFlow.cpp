#include "engine/GameFlow.h"

#include "engine/GameClock.h"
#include "engine/GameEnd.h"
#include "engine/NewGame.h"
#include "shell/Seams.h"

namespace qv {
namespace {

IGameFlow* g_flow = nullptr;

class TEngineGameFlow : public IGameFlow {
 public:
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

IGameFlow& GameFlow() {
  return InstalledOrNothing(g_flow);
}

void SetGameFlow(IGameFlow* flow) { g_flow = flow; }

}  // namespace qv
