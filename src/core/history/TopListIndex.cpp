#include "history/TopListIndex.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/FData.h"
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

// One level's games ordered by one key, in the two orders the finders walk.
struct TKeyRanks {
  bool built = false;
  TRanks asc;   // key ascending, oldest first among equals
  TRanks ties;  // time: ascending, newest first among equals; rate: descending, newest first
};
enum TKind { kTime = 0, kRate = 1 };

// Where the previous call of a finder stopped, to continue from there. The
// finders with ties may go on from there only while no byte of
// TopListAvailable became available again: the games passed over before the
// cursor are then still unavailable.
struct TCursor {
  bool valid = false;
  uint8_t level = 0;
  uint32_t key = 0;
  size_t pos = 0;
  uint64_t raises = 0;  // TopListAvailable.Raises() when the cursor was set
};

struct TIndex {
  std::array<std::array<TKeyRanks, 2>, 3> ranks;  // [level][kind]
  bool built = false;
  bool verifyPending = false;
  uint64_t revision = 0;
  uint64_t fingerprint = 0;
  TCursor distinctTime, tiesTime, distinct3bvs, ties3bvs;
};
TIndex g_index;
QV_SHARED(g_index);

uint64_t Fingerprint() {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  const uint32_t games = ForEachGame([&h](uint32_t, const THistoryEntry& e) {
    const uint64_t v = uint64_t{e.Mode} << 40 | uint64_t{TimeKey(e)} << 16 | RateKey(e);
    h = (h ^ v) * 0x100000001B3ull;
    h ^= h >> 29;
  });
  return h ^ games;
}

// Stable sort by key (least significant digit first, 8 or 12 bits a pass).
void RadixSort(TRanks& items, int keyBits) {
  static TRanks buffer;
  buffer.resize(items.size());
  const int digit = keyBits % 12 == 0 ? 12 : 8;
  const uint32_t mask = (1u << digit) - 1;
  std::vector<uint32_t> start(mask + 2);
  for (int shift = 0; shift < keyBits; shift += digit) {
    std::fill(start.begin(), start.end(), 0);
    for (const TRankItem& it : items) ++start[((it.key >> shift) & mask) + 1];
    for (size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
    for (const TRankItem& it : items) buffer[start[(it.key >> shift) & mask]++] = it;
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

// Sorts one level by one key; the other levels and keys wait until asked for.
void BuildRanks(uint8_t level, TKind kind) {
  TKeyRanks& k = g_index.ranks[level][kind];
  k.asc.clear();
  ForEachGame([&](uint32_t i, const THistoryEntry& e) {
    if (e.Mode == level) k.asc.push_back({kind == kTime ? TimeKey(e) : RateKey(e), i});
  });
  RadixSort(k.asc, kind == kTime ? 24 : 16);
  if (kind == kTime) {
    k.ties = k.asc;
    ReverseRuns(k.ties);
  } else {
    k.ties.assign(k.asc.rbegin(), k.asc.rend());
  }
  k.built = true;
}

void Invalidate() {
  for (auto& level : g_index.ranks)
    for (TKeyRanks& k : level) k.built = false;
  g_index.built = true;
  g_index.distinctTime = g_index.tiesTime = g_index.distinct3bvs = g_index.ties3bvs = TCursor{};
}

// The level's ranks, brought up to date with HistoryEntries.
const TKeyRanks* Ranks(uint8_t level, TKind kind) {
  if (!g_index.built || g_index.revision != HistoryRevision || g_index.verifyPending) {
    const uint64_t fp = Fingerprint();
    if (!g_index.built || fp != g_index.fingerprint) Invalidate();
    g_index.fingerprint = fp;
    g_index.revision = HistoryRevision;
    g_index.verifyPending = false;
  }
  if (level > 2) return nullptr;
  if (!g_index.ranks[level][kind].built) BuildRanks(level, kind);
  return &g_index.ranks[level][kind];
}

bool CursorAt(const TCursor& c, uint8_t level, uint32_t key, const TRanks& r) {
  return c.valid && c.level == level && c.key == key && c.pos < r.size() && r[c.pos].key == key;
}

uint32_t Found(TCursor& c, uint8_t level, const TRanks& r, size_t pos, uint32_t& key) {
  c = {true, level, r[pos].key, pos, TopListAvailable.Raises()};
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
  const TKeyRanks* l = Ranks(level, kTime);
  TCursor& c = g_index.distinctTime;
  if (l == nullptr) return NotFound(c);
  const TRanks& r = l->asc;
  const size_t p = AfterRun(r, CursorAt(c, level, prevKey, r) ? c.pos : LowerBound(r, prevKey), prevKey);
  if (p == r.size() || r[p].key >= kTimeLimit) return NotFound(c);
  return Found(c, level, r, p, key);
}

uint32_t IndexedNextTimeWithTies(uint8_t level, uint32_t prevKey, uint32_t& key) {
  const TKeyRanks* l = Ranks(level, kTime);
  TCursor& c = g_index.tiesTime;
  if (l == nullptr) return NotFound(c);
  const TRanks& r = l->ties;
  // The previous call's game must have been cleared since: then every game
  // before it in this order is still unavailable and the scan goes on there.
  const bool resume = CursorAt(c, level, prevKey, r) && TopListAvailable[r[c.pos].index] == 0 &&
                      c.raises == TopListAvailable.Raises();
  auto within = [](uint32_t k) { return k <= kTimeLimit; };
  const size_t p = FirstAvailable(r, resume ? c.pos : LowerBound(r, prevKey), within);
  if (p == r.size() || !within(r[p].key)) return NotFound(c);
  return Found(c, level, r, p, key);
}

uint32_t IndexedNextDistinct3bvs(uint8_t level, uint32_t prevKey, uint32_t& key) {
  const TKeyRanks* l = Ranks(level, kRate);
  TCursor& c = g_index.distinct3bvs;
  if (l == nullptr) return NotFound(c);
  const TRanks& r = l->asc;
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
  const TKeyRanks* l = Ranks(level, kRate);
  TCursor& c = g_index.ties3bvs;
  if (l == nullptr) return NotFound(c);
  const TRanks& r = l->ties;
  const bool resume = CursorAt(c, level, prevKey, r) && TopListAvailable[r[c.pos].index] == 0 &&
                      c.raises == TopListAvailable.Raises();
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

}  // namespace qv
