#pragma once
// The probability hint aid and the 3BV distribution tool.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/GameState.h"

namespace qv {

class IRandom;

// The hint sum of cell (x, y): the solution states (numbers 0..8, a mine 13)
// of its neighbours that are on the board and closed on the display, summed
// in 8 bits.
uint8_t ProbabilityHintSum(uint8_t x, uint8_t y);

enum class THintColour { None, Green, Yellow, Red };

// The hint square's colour for the cell under the pointer: None unless the
// aid is set, the game runs, the cell is on the board and not an opened
// number; else green, yellow or red as the hint sum is below, equal to or
// above 8 per closed neighbour.
THintColour ProbabilityHintColour(uint8_t cx, uint8_t cy);

// A random board on the used part of SolutionBoard: mines drawn as in
// generation, then the numbers. No first-click rule, no display change,
// Board3BV untouched. A count the board cannot hold is refused (logged).
void MakeRandomBoard(uint16_t mines);

// How often each 3BV value (index 1..safe cells of the level) occurred among
// `boards` random boards of a standard level, drawn from rng on a private
// grid: the game's boards, size and 3BV are not touched.
std::vector<uint32_t> Compute3BVDistribution(TGameMode level, uint32_t boards, IRandom& rng);

// q x 100 / n with two decimals, cut: "12,34" for 123456 of 1000000.
std::string SharePercentText(uint32_t q, uint32_t n);

// The log entry of a table: the title line, then one line per 3BV value that
// occurred, highest first (" 123  12,34"), and a final line break.
std::string DistributionTableText(const char* levelWord, const std::vector<uint32_t>& counts,
                                  uint32_t boards);

// The tool: logs the wait line, counts `boards` random boards of the level
// and logs the table. The running game stays as it was.
void CalcBeg3BVDistribution(int boards);
void CalcInt3BVDistribution(int boards);
void CalcExp3BVDistribution(int boards);

}  // namespace qv
