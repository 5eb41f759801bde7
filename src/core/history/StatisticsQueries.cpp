/*
 * Answers the statistics pages' questions by scanning HistoryEntries through ForEachGame, which
 * walks from index 0 up to the first entry whose Day is 0. Counts and means are single passes. The
 * extreme finders share FindExtreme, which keeps a running value that starts at each finder's
 * start value. The next-rank finders pack the previous value into the same key layout as TimeKey
 * and RateKey, seconds or whole shifted left by 8 with hundredths in the low byte, and pass it to
 * the indexed finders. The top-list availability bytes are defined here as a global.
 */
#include "history/StatisticsQueries.h"

#include "base/Decimal.h"
#include "base/FCap.h"
#include "base/FData.h"
#include "history/TopListIndex.h"

namespace qv {

TTopListAvailable TopListAvailable;

namespace {
// Cleared, not rebuilt: the count of raises only grows, so that a finder
// never mistakes a new list for the one it stopped in.
void ClearTopListAvailable() {
  // fill with 0 does not add to the raise count; only a non-zero fill does.
  TopListAvailable.fill(0);
}
QV_SHARED_RESET_OF(ClearTopListAvailable, TopListAvailable);
}  // namespace

namespace {

// Whether an entry belongs to a standard level; other levels have no games.
bool InLevel(const THistoryEntry& e, uint8_t level) {
  // The level <= 2 test means an entry stored with Mode 3 or above never counts for any level,
  // even when asked for that same number.
  return level <= 2 && e.Mode == level;
}

template <typename Pred>
uint32_t CountGames(Pred pred) {
  uint32_t n = 0;
  // A game adds 1 when the predicate holds and 0 otherwise, so the count never exceeds the number
  // of games before the first Day 0 entry.
  ForEachGame([&](uint32_t, const THistoryEntry& e) { n += pred(e) ? 1 : 0; });
  return n;
}

// Index of the level's game whose key beats the current value (start value
// first) by better(candidate, current); among equals the oldest.
template <typename Key, typename Better>
uint32_t FindExtreme(uint8_t level, uint32_t& value, Key key, Better better) {
  // kHistoryCapacity is the "nothing found" index the header promises.
  uint32_t found = kHistoryCapacity;
  ForEachGame([&](uint32_t i, const THistoryEntry& e) {
    // The comparison is strict, so a later game equal to the current value never replaces it,
    // which keeps the oldest. A game exactly equal to the start value is never found either: with
    // start 999,99 and only a 999,99 game, the index stays kHistoryCapacity.
    if (InLevel(e, level) && better(key(e), value)) {
      value = key(e);
      found = i;
    }
  });
  return found;
}

// Mean of whole + hundredths / 100 over n values, truncated to hundredths.
void MeanOfPairs(uint64_t sumWhole, uint64_t sumHundredths, uint64_t n, uint64_t& whole,
                 uint8_t& hundredths) {
  whole = 0;
  hundredths = 0;
  if (n == 0) return;
  // Whole hundreds of hundredths are carried into the whole sum first. For example sumWhole 10,
  // sumHundredths 150 and n 3 give w 11 and whole 3.
  const uint64_t w = sumWhole + sumHundredths / 100;
  whole = w / n;
  // The whole remainder is scaled to hundredths and divided with the leftover hundredths. In the
  // example: (50 + 2 * 100) / 3 = 83, so the mean 11.5 / 3 comes out as 3,83.
  hundredths = static_cast<uint8_t>(((sumHundredths % 100) + (w - whole * n) * 100) / n % 100);
}

template <typename T>
T Saturate(uint64_t v) {
  // ~T{0} cast back to T is the largest T, 255 for uint8_t or 65535 for uint16_t; larger means are
  // clamped to it.
  const uint64_t top = static_cast<T>(~T{0});
  return static_cast<T>(v > top ? top : v);
}

// Mean of whole + hundredths / 100 over the games that pass, saturated to T.
template <typename T, typename Pred, typename W, typename H>
T MeanOfGames(Pred pass, W THistoryEntry::*whole, H THistoryEntry::*hundredthsOf, uint8_t& hundredths) {
  uint64_t s = 0, h = 0, n = 0, w = 0;
  ForEachGame([&](uint32_t, const THistoryEntry& e) {
    if (!pass(e)) return;
    s += e.*whole;
    h += e.*hundredthsOf;
    ++n;
  });
  MeanOfPairs(s, h, n, w, hundredths);
  return Saturate<T>(w);
}

// A number in decimal with a "0" put before it when it is below 10.
std::string TwoDigits(uint64_t v) {
  // Pads to at least two digits: 7 gives "07", 12 gives "12".
  return (v < 10 ? "0" : "") + DecimalText(v);
}

void SplitTime(uint32_t key, uint16_t& seconds, uint8_t& hundredths) {
  // Reverses TimeKey: the key 999 << 8 | 99 splits back into 999 seconds and 99 hundredths.
  seconds = static_cast<uint16_t>(key >> 8);
  hundredths = static_cast<uint8_t>(key & 0xFF);
}

void SplitRate(uint32_t key, uint8_t& whole, uint8_t& hundredths) {
  whole = static_cast<uint8_t>(key >> 8);
  hundredths = static_cast<uint8_t>(key & 0xFF);
}

}  // namespace

uint32_t CountModeFlagGames(uint8_t level) {
  return CountGames([level](const THistoryEntry& e) { return InLevel(e, level) && e.Style != 0; });
}
uint32_t CountModeNonFlagGames(uint8_t level) {
  return CountGames([level](const THistoryEntry& e) { return InLevel(e, level) && e.Style == 0; });
}
uint32_t CountModeGames(uint8_t level) {
  return CountGames([level](const THistoryEntry& e) { return InLevel(e, level); });
}

uint32_t FindBestTime(uint8_t level, uint16_t& seconds, uint8_t& hundredths) {
  // FindBestTime and FindBest3bvs are the two finders the header names as the first call of a top
  // list, and both call StartTopList before scanning.
  StartTopList();
  // The start key 999,99 is also what the out-parameters get when the level has no games.
  uint32_t v = 999u << 8 | 99;
  const uint32_t i = FindExtreme(level, v, TimeKey, [](uint32_t a, uint32_t b) { return a < b; });
  SplitTime(v, seconds, hundredths);
  return i;
}

uint32_t FindWorstTime(uint8_t level, uint16_t& seconds, uint8_t& hundredths) {
  uint32_t v = 0;
  // With start 0 and a strict "greater", a level whose games all have time 0,00 reports no game.
  const uint32_t i = FindExtreme(level, v, TimeKey, [](uint32_t a, uint32_t b) { return a > b; });
  SplitTime(v, seconds, hundredths);
  return i;
}

uint32_t FindBest3bvs(uint8_t level, uint8_t& whole, uint8_t& hundredths) {
  StartTopList();
  uint32_t v = 0;
  const uint32_t i = FindExtreme(level, v, RateKey, [](uint32_t a, uint32_t b) { return a > b; });
  SplitRate(v, whole, hundredths);
  return i;
}

uint32_t FindWorst3bvs(uint8_t level, uint8_t& whole, uint8_t& hundredths) {
  uint32_t v = 99u << 8 | 99;
  const uint32_t i = FindExtreme(level, v, RateKey, [](uint32_t a, uint32_t b) { return a < b; });
  SplitRate(v, whole, hundredths);
  return i;
}

uint32_t FindMin3BV(uint8_t level, uint16_t& bbbv) {
  uint32_t v = 999;
  auto key = [](const THistoryEntry& e) { return uint32_t{e.BBBV}; };
  const uint32_t i = FindExtreme(level, v, key, [](uint32_t a, uint32_t b) { return a < b; });
  bbbv = static_cast<uint16_t>(v);
  return i;
}

uint32_t FindMax3BV(uint8_t level, uint16_t& bbbv) {
  uint32_t v = 0;
  auto key = [](const THistoryEntry& e) { return uint32_t{e.BBBV}; };
  const uint32_t i = FindExtreme(level, v, key, [](uint32_t a, uint32_t b) { return a > b; });
  bbbv = static_cast<uint16_t>(v);
  return i;
}

void AverageTime(uint8_t level, uint16_t& whole, uint8_t& hundredths) {
  const auto pass = [level](const THistoryEntry& e) { return InLevel(e, level); };
  // Seconds are averaged with their hundredths; a mean above 65535 seconds is clamped.
  whole = MeanOfGames<uint16_t>(pass, &THistoryEntry::Seconds, &THistoryEntry::Hundredths, hundredths);
}

void Average3bvs(uint8_t level, uint8_t& whole, uint8_t& hundredths) {
  const auto pass = [level](const THistoryEntry& e) { return InLevel(e, level); };
  whole = MeanOfGames<uint8_t>(pass, &THistoryEntry::BBBVSWhole, &THistoryEntry::BBBVSHundredths, hundredths);
}

void Average3BV(uint8_t level, uint16_t& whole, uint8_t& hundredths) {
  // 3BV has no hundredths of its own, so only the remainder gives the hundredths.
  uint64_t s = 0, n = 0;
  ForEachGame([&](uint32_t, const THistoryEntry& e) {
    if (!InLevel(e, level)) return;
    s += e.BBBV;
    ++n;
  });
  whole = 0;
  hundredths = 0;
  if (n == 0) return;
  whole = static_cast<uint16_t>(s / n);
  // s 10 over n 3 gives whole 3 and (10 - 9) * 100 / 3 = 33, so 3,33.
  hundredths = static_cast<uint8_t>((s - uint64_t{whole} * n) * 100 / n % 100);
}

uint32_t NextDistinctTime(uint8_t level, uint16_t prevSeconds, uint8_t prevHundredths, uint16_t& seconds,
                          uint8_t& hundredths) {
  uint32_t key = 999u << 8 | 99;
  // The previous rank is packed the way TimeKey packs a game's time, so it compares directly with
  // game keys.
  const uint32_t i = IndexedNextDistinctTime(level, uint32_t{prevSeconds} << 8 | prevHundredths, key);
  SplitTime(key, seconds, hundredths);
  return i;
}

uint32_t NextTimeWithTies(uint8_t level, uint16_t prevSeconds, uint8_t prevHundredths, uint16_t& seconds,
                          uint8_t& hundredths) {
  uint32_t key = 999u << 8 | 99;
  const uint32_t i = IndexedNextTimeWithTies(level, uint32_t{prevSeconds} << 8 | prevHundredths, key);
  SplitTime(key, seconds, hundredths);
  return i;
}

uint32_t NextDistinct3bvs(uint8_t level, uint8_t prevWhole, uint8_t prevHundredths, uint8_t& whole,
                          uint8_t& hundredths) {
  // 3BV/s ranks go from highest down, so the start key is the lowest value, 0,00.
  uint32_t key = 0;
  const uint32_t i = IndexedNextDistinct3bvs(level, uint32_t{prevWhole} << 8 | prevHundredths, key);
  SplitRate(key, whole, hundredths);
  return i;
}

uint32_t Next3bvsWithTies(uint8_t level, uint8_t prevWhole, uint8_t prevHundredths, uint8_t& whole,
                          uint8_t& hundredths) {
  uint32_t key = 0;
  const uint32_t i = IndexedNext3bvsWithTies(level, uint32_t{prevWhole} << 8 | prevHundredths, key);
  SplitRate(key, whole, hundredths);
  return i;
}

uint32_t CountFlagGames() {
  // Unlike CountModeFlagGames, entries of every Mode value count here, including levels above 2.
  return CountGames([](const THistoryEntry& e) { return e.Style != 0; });
}
uint32_t CountNonFlagGames() {
  return CountGames([](const THistoryEntry& e) { return e.Style == 0; });
}

void AverageAll3bvs(uint8_t& whole, uint8_t& hundredths) {
  const auto all = [](const THistoryEntry&) { return true; };
  whole = MeanOfGames<uint8_t>(all, &THistoryEntry::BBBVSWhole, &THistoryEntry::BBBVSHundredths, hundredths);
}

std::string FavouriteModeText() {
  // n counts every game, while b, i and x count only Modes 0, 1 and 2.
  uint32_t b = 0, i = 0, x = 0, n = 0;
  ForEachGame([&](uint32_t, const THistoryEntry& e) {
    ++n;
    b += e.Mode == 0;
    i += e.Mode == 1;
    x += e.Mode == 2;
  });
  if (n == 0) return "ERROR";
  if (b > i && b > x) return Caption(kCapBeg0186);
  if (i > b && i > x) return Caption(kCapInt0187);
  if (x > b && x > i) return Caption(kCapExp0188);
  // A tie of two levels above the third joins both captions with "-": counts 5, 5 and 2 give the
  // beginner and intermediate captions joined.
  if (b == i && b > x) return Caption(kCapBeg0186) + "-" + Caption(kCapInt0187);
  if (b == x && b > i) return Caption(kCapBeg0186) + "-" + Caption(kCapExp0188);
  if (i == x && i > b) return Caption(kCapInt0187) + "-" + Caption(kCapExp0188);
  // Reached when all three counts are equal, including when every game has a Mode above 2 so that
  // all three are 0.
  return Caption(kCapAll);
}

std::string AverageHourText() {
  uint64_t sec = 0, min = 0, hour = 0, n = 0;
  ForEachGame([&](uint32_t, const THistoryEntry& e) {
    sec += e.Second;
    min += e.Minute;
    hour += e.Hour;
    ++n;
  });
  if (n == 0) return "ERROR";
  // The mean is taken over seconds of the day and truncated: games at 23:00:00 and 01:00:00
  // average to 12:00:00.
  const uint64_t t = (sec + 60 * min + 3600 * hour) / n;
  const uint64_t h = t / 3600, m = (t - 3600 * h) / 60, s = t - 3600 * h - 60 * m;
  return TwoDigits(h) + ":" + TwoDigits(m) + ":" + TwoDigits(s);
}

std::string AverageDateText() {
  uint64_t day = 0, month = 0, year = 0, n = 0;
  ForEachGame([&](uint32_t, const THistoryEntry& e) {
    day += e.Day;
    month += e.Month;
    year += e.Year;
    ++n;
  });
  if (n == 0) return "ERROR";
  // Day, month and year are each averaged on their own and truncated: days 31 and 1 give 16,
  // months 1 and 3 give 2, shown as "02".
  return TwoDigits(day / n) + "." + TwoDigits(month / n) + "." + DecimalText(year / n);
}

}  // namespace qv
