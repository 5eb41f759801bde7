#pragma once
// Board generation with the first-click rule and the generation aids, and 3BV.

#include <cstdint>

namespace qv {

// The game start at the first left release on cell (x, y).
void BeginGame(uint8_t x, uint8_t y);
void GenerateBoard(uint8_t x, uint8_t y);
void PlaceMines(uint16_t count);
void ComputeNumbersAnd3BV();
uint16_t Compute3BV();
uint16_t Get3BV();
void CountSolved3BV();

}  // namespace qv
