#pragma once
// The sorted index behind the next-rank finders: per level, the games
// ordered by time or by 3BV per second (each sorted when first asked for),
// so that a whole top list costs O(n) instead of one full scan per row.
//
// The index follows HistoryEntries through HistoryRevision and, at the start
// of every list (FindBestTime / FindBest3bvs), through a fingerprint of the
// list, so it also notices writers that did not bump the revision.

#include <cstdint>

namespace qv {

// Keys: a time as seconds x 256 + hundredths, a rate as whole x 256 + hundredths.
uint32_t IndexedNextDistinctTime(uint8_t level, uint32_t prevKey, uint32_t& key);
uint32_t IndexedNextTimeWithTies(uint8_t level, uint32_t prevKey, uint32_t& key);
uint32_t IndexedNextDistinct3bvs(uint8_t level, uint32_t prevKey, uint32_t& key);
uint32_t IndexedNext3bvsWithTies(uint8_t level, uint32_t prevKey, uint32_t& key);

// A new list starts: verify the index against the list before the next finder call.
void StartTopList();

}  // namespace qv
