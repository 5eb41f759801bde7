#pragma once
// The event records of a replay file: 8 bytes each (flags, x high, seconds
// low, x low, hundredths, y high, seconds high, y low). Every load checks and
// decodes up to 500,001 of them, so both run over whole words and vectors.

#include <cstdint>
#include <string_view>

#include "engine/Recording.h"

namespace qv {

// What one pass over the records found.
struct TRecordsCheck {
  // The sum of every record's bytes times (its index mod 256) + 1.
  uint64_t Sum = 0;
  // Every event fits a board image of width x height pixels: the time
  // 0..999,99, positions up to one pixel beyond the last column and row
  // (where releases off the board are stored), and presses on the board.
  bool InRange = true;
};

// Checks records.size() / 8 records, the first being event 0.
TRecordsCheck CheckReplayRecords(std::string_view records, uint32_t width, uint32_t height);

// Decodes records.size() / 8 records into as many events.
void DecodeReplayRecords(std::string_view records, TReplayEvent* into);

}  // namespace qv
