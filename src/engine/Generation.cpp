/*
 * Reads the board's 3BV and counts one more solved 3BV in the shared game state.
 */
#include "engine/Generation.h"

#include "engine/GameState.h"

namespace qv {

uint16_t Get3BV() { return Board3BV; }
void CountSolved3BV() { ++Solved3BV; }

}  // namespace qv
