#include "history/TopListIndex.h"

#include <algorithm>
#include <array>
#include <vector>

#include "history/HistoryFile.h"
#include "history/StatisticsQueries.h"

namespace qv {
namespace {

constexpr uint32_t kTimeLimit = 999u * 256 + 99;  // 999,99: the time finders' start value
constexpr size_t kShortScan = 64;                 // run length scanned before a binary search

struct TRankItem {
  uint32_t key;
  uint32_t index;
};
using TRanks = std::vector<TRankItem>;

struct TLevelRanks {
  TRanks timeAsc;   // time ascending, oldest first among equals
  TRanks timeTies;  // time ascending, newest first among equals
  TRanks bvsAsc;    // rate ascending, oldest first among equals
  TRanks bvsTies;   // rate descending, newest first among equals
};

// Where the previous call of a finder stopped, to continue from there.
struct TCursor {
  bool valid = false;
  uint8_t level = 0;
  uint32_t key = 0;
  size_t pos = 0;
};

struct TIndex {
  std::array<TLevelRanks, 3> levels;
  bool built = false;
  bool verifyPending = false;
  uint64_t revision = 0;
  uint64_t fingerprint = 0;
  TCursor distinctTime, tiesTime, distinct3bvs, ties3bvs;
};
TIndex g_index;

uint32_t TimeKey(const THistoryEntry& e) {
  return uint32_t{e.Seconds} << 8 | e.Hundredths;
}
uint32_t RateKey(const THistoryEntry& e) {
  return uint32_t{e.BBBVSWhole} << 8 | e.BBBVSHundredths;
}

uint64_t Fingerprint() {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  uint32_t i = 0;
  for (; i < kHistoryCapacity && HistoryEntries[i].Day != 0; ++i) {
    const THistoryEntry& e = HistoryEntries[i];
    const uint64_t v = uint64_t{e.Mode} << 40 | uint64_t{TimeKey(e)} << 16 | RateKey(e);
    h = (h ^ v) * 0x100000001B3ull;
    h ^= h >> 29;
  }
  return h ^ i;
}

// Stable sort by key (least significant digit first, 8 bits a pass).
void RadixSort(TRanks& items, int keyBits) {
  TRanks buffer(items.size());
  for (int shift = 0; shift < keyBits; shift += 8) {
    std::array<size_t, 257> start{};
    for (const TRankItem& it : items) ++start[((it.key >> shift) & 0xFF) + 1];
    for (size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
    for (const TRankItem& it : items) buffer[start[(it.key >> shift) & 0xFF]++] = it;
    items.swap(buffer);
  }
}

// Reverses every run of equal keys in place.
void ReverseRuns(TRanks& items) {
  for (size_t a = 0; a < items.size();) {
    size_t b = a + 1;
    while (b < items.size() && items[b].key == items[a].key) ++b;
    std::reverse(items.begin() + static_cast<ptrdiff_t>(a), items.begin() + static_cast<ptrdiff_t>(b));
    a = b;
  }
}

void Build() {
  for (TLevelRanks& l : g_index.levels) {
    l.timeAsc.clear();
    l.bvsAsc.clear();
  }
  for (uint32_t i = 0; i < kHistoryCapacity && HistoryEntries[i].Day != 0; ++i) {
    const THistoryEntry& e = HistoryEntries[i];
    if (e.Mode > 2) continue;
    g_index.levels[e.Mode].timeAsc.push_back({TimeKey(e), i});
    g_index.levels[e.Mode].bvsAsc.push_back({RateKey(e), i});
  }
  for (TLevelRanks& l : g_index.levels) {
    RadixSort(l.timeAsc, 24);
    RadixSort(l.bvsAsc, 16);
    l.timeTies = l.timeAsc;
    ReverseRuns(l.timeTies);
    l.bvsTies.assign(l.bvsAsc.rbegin(), l.bvsAsc.rend());
  }
  g_index.built = true;
  g_index.distinctTime = g_index.tiesTime = g_index.distinct3bvs = g_index.ties3bvs = TCursor{};
}

// The level's ranks, brought up to date with HistoryEntries.
const TLevelRanks* Ranks(uint8_t level) {
  if (!g_index.built || g_index.revision != HistoryRevision || g_index.verifyPending) {
    const uint64_t fp = Fingerprint();
    if (!g_index.built || fp != g_index.fingerprint) Build();
    g_index.fingerprint = fp;
    g_index.revision = HistoryRevision;
    g_index.verifyPending = false;
  }
  return level <= 2 ? &g_index.levels[level] : nullptr;
}

bool CursorAt(const TCursor& c, uint8_t level, uint32_t key, const TRanks& r) {
  return c.valid && c.level == level && c.key == key && c.pos < r.size() && r[c.pos].key == key;
}

uint32_t Found(TCursor& c, uint8_t level, const TRanks& r, size_t pos, uint32_t& key) {
  c = {true, level, r[pos].key, pos};
  key = r[pos].key;
  return r[pos].index;
}

uint32_t NotFound(TCursor& c) {
  c.valid = false;
  return kHistoryCapacity;
}

// First position of the ascending ranks whose key is above key, scanning a
// short run from pos before falling back to a binary search.
size_t AfterRun(const TRanks& r, size_t pos, uint32_t key) {
  for (size_t n = 0; pos < r.size() && r[pos].key == key; ++pos)
    if (++n == kShortScan)
      return static_cast<size_t>(
          std::upper_bound(r.begin(), r.end(), key,
                           [](uint32_t k, const TRankItem& it) { return k < it.key; }) -
          r.begin());
  return pos;
}

// First position of the ascending ranks whose key is at least key.
size_t LowerBound(const TRanks& r, uint32_t key) {
  return static_cast<size_t>(
      std::lower_bound(r.begin(), r.end(), key, [](const TRankItem& it, uint32_t k) { return it.key < k; }) -
      r.begin());
}

// First available position from pos on whose key passes the limit test.
template <typename Within>
size_t FirstAvailable(const TRanks& r, size_t pos, Within within) {
  while (pos < r.size() && within(r[pos].key) && TopListAvailable[r[pos].index] == 0) ++pos;
  return pos;
}

}  // namespace

uint32_t IndexedNextDistinctTime(uint8_t level, uint32_t prevKey, uint32_t& key) {
  const TLevelRanks* l = Ranks(level);
  TCursor& c = g_index.distinctTime;
  if (l == nullptr) return NotFound(c);
  const TRanks& r = l->timeAsc;
  const size_t p = AfterRun(r, CursorAt(c, level, prevKey, r) ? c.pos : LowerBound(r, prevKey), prevKey);
  if (p == r.size() || r[p].key >= kTimeLimit) return NotFound(c);
  return Found(c, level, r, p, key);
}

uint32_t IndexedNextTimeWithTies(uint8_t level, uint32_t prevKey, uint32_t& key) {
  const TLevelRanks* l = Ranks(level);
  TCursor& c = g_index.tiesTime;
  if (l == nullptr) return NotFound(c);
  const TRanks& r = l->timeTies;
  // The previous call's game must have been cleared since: then every game
  // before it in this order is still unavailable and the scan goes on there.
  const bool resume = CursorAt(c, level, prevKey, r) && TopListAvailable[r[c.pos].index] == 0;
  auto within = [](uint32_t k) { return k <= kTimeLimit; };
  const size_t p = FirstAvailable(r, resume ? c.pos : LowerBound(r, prevKey), within);
  if (p == r.size() || !within(r[p].key)) return NotFound(c);
  return Found(c, level, r, p, key);
}

uint32_t IndexedNextDistinct3bvs(uint8_t level, uint32_t prevKey, uint32_t& key) {
  const TLevelRanks* l = Ranks(level);
  TCursor& c = g_index.distinct3bvs;
  if (l == nullptr) return NotFound(c);
  const TRanks& r = l->bvsAsc;
  // The cursor holds the start of the previous run: everything before it is lower.
  const size_t q = CursorAt(c, level, prevKey, r) ? c.pos : LowerBound(r, prevKey);
  if (q == 0 || r[q - 1].key == 0) return NotFound(c);
  const uint32_t k = r[q - 1].key;
  size_t s = q - 1;
  for (size_t n = 0; s > 0 && r[s - 1].key == k; --s)
    if (++n == kShortScan) {
      s = LowerBound(r, k);
      break;
    }
  return Found(c, level, r, s, key);
}

uint32_t IndexedNext3bvsWithTies(uint8_t level, uint32_t prevKey, uint32_t& key) {
  const TLevelRanks* l = Ranks(level);
  TCursor& c = g_index.ties3bvs;
  if (l == nullptr) return NotFound(c);
  const TRanks& r = l->bvsTies;
  const bool resume = CursorAt(c, level, prevKey, r) && TopListAvailable[r[c.pos].index] == 0;
  size_t start = c.pos;
  if (!resume)
    start = static_cast<size_t>(
        std::partition_point(r.begin(), r.end(),
                             [prevKey](const TRankItem& it) { return it.key > prevKey; }) -
        r.begin());
  const size_t p = FirstAvailable(r, start, [](uint32_t) { return true; });
  if (p == r.size()) return NotFound(c);
  return Found(c, level, r, p, key);
}

void StartTopList() {
  g_index.verifyPending = true;
  g_index.distinctTime = g_index.tiesTime = g_index.distinct3bvs = g_index.ties3bvs = TCursor{};
}

void ResetTopListIndex() {
  g_index = TIndex{};
}

}  // namespace qv
