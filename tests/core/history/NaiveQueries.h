/*
 * Recomputes the statistics finders by brute force over HistoryEntries, so tests can check the
 * real queries against them. Every finder goes through Scan, which keeps whichever value its takes
 * predicate prefers. Real packs the real finders' out-parameters into the same TResult shape, and
 * Reference forwards to the scans. TopList builds a top list's rows from either one and shares the
 * TopListAvailable marks with the tie finders.
 */
#pragma once
// A plain reference of the statistics queries, one full scan per call,
// written from the rules of the queries alone; tests and benchmarks compare
// the real queries with it.

#include <cstdint>

#include "history/HistoryFile.h"
#include "history/StatisticsQueries.h"

namespace qv::naive {

// Compared first by a and then by b; both halves are 32 bits wide, so time seconds and rate wholes
// fit one type.
struct TPair {
  uint32_t a = 0;  // seconds or whole
  uint32_t b = 0;  // hundredths
  bool operator==(const TPair&) const = default;
};

inline bool Less(TPair x, TPair y) {
  return x.a < y.a || (x.a == y.a && x.b < y.b);
}
inline bool Equal(TPair x, TPair y) {
  return x.a == y.a && x.b == y.b;
}
inline TPair TimeOf(const THistoryEntry& e) {
  return {e.Seconds, e.Hundredths};
}
inline TPair RateOf(const THistoryEntry& e) {
  return {e.BBBVSWhole, e.BBBVSHundredths};
}

// When no entry is taken, index stays kHistoryCapacity and value keeps the start value given to
// Scan.
struct TResult {
  uint32_t index = kHistoryCapacity;
  TPair value;
  bool operator==(const TResult&) const = default;
};

// Walks the list; an entry of the level that passes the filter replaces the
// current value when takes(candidate, current) holds.
template <typename Value, typename Filter, typename Takes>
TResult Scan(uint8_t level, TPair start, Value value, Filter filter, Takes takes) {
  TResult r{kHistoryCapacity, start};
  for (uint32_t i = 0; i < kHistoryCapacity; ++i) {
    const THistoryEntry& e = HistoryEntries[i];
    // An entry with Day zero ends the list, so nothing after the first empty slot is looked at.
    if (e.Day == 0) break;
    if (e.Mode != level || !filter(i, e)) continue;
    if (takes(value(e), r.value)) {
      r.value = value(e);
      r.index = i;
    }
  }
  return r;
}

inline auto Any() {
  return [](uint32_t, const THistoryEntry&) { return true; };
}
inline bool Smaller(TPair x, TPair cur) {
  return Less(x, cur);
}
inline bool Greater(TPair x, TPair cur) {
  return Less(cur, x);
}
inline bool SmallerOrEqual(TPair x, TPair cur) {
  return !Less(cur, x);
}
inline bool GreaterOrEqual(TPair x, TPair cur) {
  return !Less(x, cur);
}

// With {999,99} as the start and a strict Smaller, an entry of exactly 999,99 is never taken, and
// its index is not reported.
inline TResult FindBestTime(uint8_t l) {
  return Scan(l, {999, 99}, TimeOf, Any(), Smaller);
}
inline TResult FindBest3bvs(uint8_t l) {
  return Scan(l, {0, 0}, RateOf, Any(), Greater);
}

// Only entries strictly slower than prev qualify. The strict Smaller keeps the first index among
// equal times, so each distinct time comes back once.
inline TResult NextDistinctTime(uint8_t l, TPair prev) {
  return Scan(
      l, {999, 99}, TimeOf, [prev](uint32_t, const THistoryEntry& e) { return Less(prev, TimeOf(e)); },
      Smaller);
}
// Entries equal to prev qualify while still marked in TopListAvailable. SmallerOrEqual lets a
// later equal entry replace an earlier one, so the last available index wins. Example: entries 0,
// 1 and 2 all at 10,50, with 0 already cleared, give 2 first and then 1.
inline TResult NextTimeWithTies(uint8_t l, TPair prev) {
  return Scan(
      l, {999, 99}, TimeOf,
      [prev](uint32_t i, const THistoryEntry& e) {
        return TopListAvailable[i] != 0 && !Less(TimeOf(e), prev);
      },
      SmallerOrEqual);
}
// With the start {0,0} and a strict Greater, a zero rate is never taken. If no rate below prev is
// above zero, the result is {0,0}, the rate stop value.
inline TResult NextDistinct3bvs(uint8_t l, TPair prev) {
  return Scan(
      l, {0, 0}, RateOf, [prev](uint32_t, const THistoryEntry& e) { return Less(RateOf(e), prev); }, Greater);
}
inline TResult Next3bvsWithTies(uint8_t l, TPair prev) {
  return Scan(
      l, {0, 0}, RateOf,
      [prev](uint32_t i, const THistoryEntry& e) {
        return TopListAvailable[i] != 0 && !Less(prev, RateOf(e));
      },
      GreaterOrEqual);
}

}  // namespace qv::naive

namespace qv::naive {

// The real finders in the reference's shape.
struct Real {
  static TResult FindBestTime(uint8_t l) {
    uint16_t s;
    uint8_t h;
    const uint32_t i = qv::FindBestTime(l, s, h);
    return {i, {s, h}};
  }
  static TResult FindBest3bvs(uint8_t l) {
    uint8_t w, h;
    const uint32_t i = qv::FindBest3bvs(l, w, h);
    return {i, {w, h}};
  }
  static TResult NextDistinctTime(uint8_t l, TPair p) {
    uint16_t s;
    uint8_t h;
    // p.a and p.b come from an earlier finder result of these same types, so the casts lose
    // nothing.
    const uint32_t i = qv::NextDistinctTime(l, uint16_t(p.a), uint8_t(p.b), s, h);
    return {i, {s, h}};
  }
  static TResult NextTimeWithTies(uint8_t l, TPair p) {
    uint16_t s;
    uint8_t h;
    const uint32_t i = qv::NextTimeWithTies(l, uint16_t(p.a), uint8_t(p.b), s, h);
    return {i, {s, h}};
  }
  static TResult NextDistinct3bvs(uint8_t l, TPair p) {
    uint8_t w, h;
    const uint32_t i = qv::NextDistinct3bvs(l, uint8_t(p.a), uint8_t(p.b), w, h);
    return {i, {w, h}};
  }
  static TResult Next3bvsWithTies(uint8_t l, TPair p) {
    uint8_t w, h;
    const uint32_t i = qv::Next3bvsWithTies(l, uint8_t(p.a), uint8_t(p.b), w, h);
    return {i, {w, h}};
  }
};

// The reference finders in the same shape.
struct Reference {
  static TResult FindBestTime(uint8_t l) { return naive::FindBestTime(l); }
  static TResult FindBest3bvs(uint8_t l) { return naive::FindBest3bvs(l); }
  static TResult NextDistinctTime(uint8_t l, TPair p) { return naive::NextDistinctTime(l, p); }
  static TResult NextTimeWithTies(uint8_t l, TPair p) { return naive::NextTimeWithTies(l, p); }
  static TResult NextDistinct3bvs(uint8_t l, TPair p) { return naive::NextDistinct3bvs(l, p); }
  static TResult Next3bvsWithTies(uint8_t l, TPair p) { return naive::Next3bvsWithTies(l, p); }
};

// The rows of a top list, built the way the top-list pages build it: the
// best value first, then one finder call per row until the stop value.
template <typename Q>
std::vector<TResult> TopList(uint8_t level, bool rate, bool ties) {
  std::vector<TResult> rows;
  if (ties) {
    // Every slot up to and including HistoryEndIndex is marked available, so marks left by an
    // earlier list do not carry over.
    const uint32_t end = HistoryEndIndex();
    for (uint32_t i = 0; i <= end; ++i) TopListAvailable[i] = 1;
  }
  // Times stop at any value with 999 seconds; rates stop only at exactly 0,00.
  auto stop = [rate](TPair v) { return rate ? (v.a == 0 && v.b == 0) : v.a == 999; };
  TResult r = rate ? Q::FindBest3bvs(level) : Q::FindBestTime(level);
  if (ties) TopListAvailable[r.index] = 0;
  // The first row drops only the exact start value 999,99. A best time of 999,50 is therefore
  // listed, and then the loop ends at once because 999 seconds is a stop value.
  if (rate ? !stop(r.value) : !(r.value.a == 999 && r.value.b == 99)) rows.push_back(r);
  while (!stop(r.value)) {
    if (rate)
      r = ties ? Q::Next3bvsWithTies(level, r.value) : Q::NextDistinct3bvs(level, r.value);
    else
      r = ties ? Q::NextTimeWithTies(level, r.value) : Q::NextDistinctTime(level, r.value);
    // Clearing the mark of the row just found keeps the tie finders from returning that entry
    // again.
    if (ties) TopListAvailable[r.index] = 0;
    if (!stop(r.value)) rows.push_back(r);
  }
  return rows;
}

}  // namespace qv::naive
