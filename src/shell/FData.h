#pragma once
// The data module: the process-wide shared state lives in the modules that
// own it (options, game state, recording, history, ...); this puts all of it
// back to its process-start value.

namespace qv {

void ResetSharedState();

}  // namespace qv
