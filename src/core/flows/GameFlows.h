#pragma once
// The real game flows behind the engine's IGameFlow: the clock, New, and the
// loss and win flows.

#include "engine/GameFlow.h"

namespace qv {

IGameFlow& EngineGameFlow();

}  // namespace qv
