/*
 * Holds the installed game flow, which SetGameFlow replaces and GameFlow() passes through
 * InstalledOrNothing.
 */
#include "engine/GameFlow.h"

#include "base/Seams.h"

namespace qv {
namespace {

IGameFlow* g_flow = nullptr;

}  // namespace

IGameFlow& GameFlow() {
  return InstalledOrNothing(g_flow);
}

void SetGameFlow(IGameFlow* flow) {
  g_flow = flow;
}

}  // namespace qv
