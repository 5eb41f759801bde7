/*
 * Holds the game-flow seam that GameFlow() returns and SetGameFlow replaces.
 */
#include "engine/GameFlow.h"

#include "base/Seams.h"

namespace qv {
namespace {

TSeam<IGameFlow> g_flow("GameFlow");

}  // namespace

IGameFlow& GameFlow() {
  return g_flow.Get();
}

void SetGameFlow(IGameFlow* flow) {
  g_flow.Install(flow);
}

}  // namespace qv
