#pragma once
// A synthetic history for the benchmarks: realistic games, each level its
// own range of times, many equal values; the same list for the same seed.

#include <cstdint>
#include <random>
#include <string>

#include "history/HistoryFile.h"

namespace qv {

// One synthetic game drawn from rng.
inline THistoryEntry SyntheticGame(std::mt19937& rng) {
  THistoryEntry e;
  e.Mode = static_cast<uint8_t>(rng() % 3);
  const uint32_t span[3] = {60, 200, 600};
  e.Day = static_cast<uint8_t>(1 + rng() % 28);
  e.Month = static_cast<uint8_t>(1 + rng() % 12);
  e.Year = static_cast<uint16_t>(2000 + rng() % 25);
  e.Hour = static_cast<uint8_t>(rng() % 24);
  e.Minute = static_cast<uint8_t>(rng() % 60);
  e.Second = static_cast<uint8_t>(rng() % 60);
  e.Seconds = static_cast<uint16_t>(2 + rng() % span[e.Mode]);
  e.Hundredths = static_cast<uint8_t>(rng() % 100);
  e.BBBV = static_cast<uint16_t>(5 + rng() % (40 * (e.Mode + 1)));
  e.Style = static_cast<uint8_t>(rng() % 2);
  SetEntry3bvs(e);
  return e;
}

// Replaces the shared history by n synthetic games drawn from seed.
inline void FillSyntheticHistory(uint32_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  ClearHistoryEntries();
  for (uint32_t i = 0; i < n; ++i) HistoryEntries[i] = SyntheticGame(rng);
  NoteHistoryChanged();
}

// The bytes of a history file of n synthetic games drawn from seed (any n:
// a file may hold more games than the list).
inline std::string SyntheticHistoryFile(uint32_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string bytes;
  bytes.reserve(size_t{n} * kHistoryRecordSize);
  for (uint32_t i = 0; i < n; ++i) {
    const THistoryFileRecord r = EncodeHistoryRecord(SyntheticGame(rng));
    bytes.append(reinterpret_cast<const char*>(r.data()), r.size());
  }
  return bytes;
}

}  // namespace qv
