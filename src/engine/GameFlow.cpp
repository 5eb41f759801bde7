#include "engine/GameFlow.h"

namespace qv {
namespace {
IGameFlow* g_flow = nullptr;
}

IGameFlow& GameFlow() {
  static IGameFlow nothing;
  return g_flow ? *g_flow : nothing;
}

void SetGameFlow(IGameFlow* flow) { g_flow = flow; }

}  // namespace qv
