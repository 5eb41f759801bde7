#include "counters/HistoryRankIndex.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/FData.h"
#include "history/HistoryFile.h"
#include "history/StatisticsQueries.h"

namespace qv {
namespace {

// Keys carry the entry's style above the value, so that each style is one run
// of a level's sorted keys: a time is style << 24 | seconds << 8 | hundredths,
// a rate style << 16 | whole << 8 | hundredths.
constexpr int kTimeStyleShift = 24;
constexpr int kRateStyleShift = 16;
constexpr int64_t kLargestRate = 0xFFFF;

using TKeys = std::vector<uint32_t>;
using TKeyIt = TKeys::const_iterator;

uint32_t StyledTimeKey(const THistoryEntry& e) {
  return uint32_t{e.Style} << kTimeStyleShift | TimeKey(e);
}
uint32_t StyledRateKey(const THistoryEntry& e) {
  return uint32_t{e.Style} << kRateStyleShift | RateKey(e);
}

// One level's games, sorted when the level is first asked for.
struct TLevelKeys {
  bool built = false;
  TKeys times;
  TKeys rates;
};

// Levels by the entries' Mode byte, which need not be a standard level.
struct TRankIndex {
  uint64_t revision = 0;
  std::array<TLevelKeys, 256> levels;
};
TRankIndex g_index;
QV_SHARED(g_index);

// Stable sort by 12-bit digits, least significant first. The counts of all
// digits are taken in one read of the keys; a digit every key shares takes no pass.
constexpr int kDigitBits = 12;
constexpr uint32_t kDigitMask = (1u << kDigitBits) - 1;
using TDigitCounts = std::array<uint32_t, kDigitMask + 1>;

void RadixSort(TKeys& keys, int keyBits) {
  if (keys.empty()) return;
  const int digits = (keyBits + kDigitBits - 1) / kDigitBits;
  std::vector<TDigitCounts> counts(static_cast<size_t>(digits));
  for (const uint32_t k : keys)
    for (int d = 0; d < digits; ++d) ++counts[static_cast<size_t>(d)][(k >> (d * kDigitBits)) & kDigitMask];
  TKeys buffer(keys.size());
  for (int d = 0; d < digits; ++d) {
    TDigitCounts& start = counts[static_cast<size_t>(d)];
    const int shift = d * kDigitBits;
    if (start[(keys.front() >> shift) & kDigitMask] == keys.size()) continue;
    uint32_t sum = 0;
    for (uint32_t& n : start) sum += std::exchange(n, sum);
    for (const uint32_t k : keys) buffer[start[(k >> shift) & kDigitMask]++] = k;
    keys.swap(buffer);
  }
}

// The level's keys in history order, written for every entry and kept only
// for the level's (the levels of a history are mixed at random), then sorted.
void BuildLevel(uint8_t level, TLevelKeys& keys) {
  keys.times.resize(kHistoryCapacity);
  keys.rates.resize(kHistoryCapacity);
  size_t n = 0;
  ForEachGame([&](uint32_t, const THistoryEntry& e) {
    keys.times[n] = StyledTimeKey(e);
    keys.rates[n] = StyledRateKey(e);
    n += e.Mode == level;
  });
  keys.times.resize(n);
  keys.rates.resize(n);
  RadixSort(keys.times, 32);
  RadixSort(keys.rates, 24);
  keys.built = true;
}

void AddKey(TKeys& keys, uint32_t key) {
  keys.insert(std::upper_bound(keys.begin(), keys.end(), key), key);
}

// Brings the index up to date with HistoryEntries: a game appended since the
// index was last asked goes into its level's keys; any other change drops
// every level, to be built again when asked for.
void FollowHistory() {
  if (g_index.revision == HistoryRevision) return;
  const bool oneAppend = g_index.revision + 1 == HistoryRevision &&
                         LastHistoryAppend.revision == HistoryRevision &&
                         HistoryEntries[LastHistoryAppend.index].Day != 0;
  if (oneAppend) {
    const THistoryEntry& e = HistoryEntries[LastHistoryAppend.index];
    TLevelKeys& keys = g_index.levels[e.Mode];
    if (keys.built) {
      AddKey(keys.times, StyledTimeKey(e));
      AddKey(keys.rates, StyledRateKey(e));
    }
  } else {
    for (TLevelKeys& keys : g_index.levels) keys.built = false;
  }
  g_index.revision = HistoryRevision;
}

const TLevelKeys& LevelKeys(uint8_t level) {
  FollowHistory();
  TLevelKeys& keys = g_index.levels[level];
  if (!keys.built) BuildLevel(level, keys);
  return keys;
}

// Calls count(style, first, last) for the run of each style in sorted keys.
template <typename Count>
void ForEachStyle(const TKeys& keys, int styleShift, Count count) {
  for (TKeyIt first = keys.begin(); first != keys.end();) {
    const uint32_t style = *first >> styleShift;
    const TKeyIt last = std::lower_bound(first, keys.end(), uint64_t{style + 1} << styleShift);
    count(style, first, last);
    first = last;
  }
}

// Keys of one style's run below the time.
uint32_t TimesBelow(TKeyIt first, TKeyIt last, uint32_t style, uint32_t timeKey) {
  return static_cast<uint32_t>(std::lower_bound(first, last, style << kTimeStyleShift | timeKey) - first);
}

// Keys of one style's run above the rate, which may lie outside the range a
// history rate can take (a negative clock or a game of no time).
uint32_t RatesAbove(TKeyIt first, TKeyIt last, uint32_t style, int64_t rateKey) {
  if (rateKey < 0) return static_cast<uint32_t>(last - first);
  if (rateKey > kLargestRate) return 0;
  const uint32_t key = style << kRateStyleShift | static_cast<uint32_t>(rateKey);
  return static_cast<uint32_t>(last - std::upper_bound(first, last, key));
}

}  // namespace

TRankCounts IndexedCountBetter(const TRankQuery& q) {
  const TLevelKeys& keys = LevelKeys(q.mode);
  const uint32_t timeKey = uint32_t{q.seconds} << 8 | q.hundredths;
  const int64_t rateKey = int64_t{q.rateWhole} * 256 + q.rateHundredths;
  TRankCounts c;
  ForEachStyle(keys.times, kTimeStyleShift, [&](uint32_t style, TKeyIt first, TKeyIt last) {
    const uint32_t n = TimesBelow(first, last, style, timeKey);
    c.timeAnyStyle += n;
    if (style == q.style) c.timeSameStyle += n;
  });
  ForEachStyle(keys.rates, kRateStyleShift, [&](uint32_t style, TKeyIt first, TKeyIt last) {
    const uint32_t n = RatesAbove(first, last, style, rateKey);
    c.rateAnyStyle += n;
    if (style == q.style) c.rateSameStyle += n;
  });
  return c;
}

}  // namespace qv
