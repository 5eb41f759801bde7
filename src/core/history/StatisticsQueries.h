#pragma once
// Read-only queries over HistoryEntries: counts, extremes, exact averages,
// the next-rank finders the top lists are built from, and summary texts.
// Every index result is kHistoryCapacity (262,144) when nothing qualifies;
// out-parameters are first set to their start values.

#include <array>
#include <cstdint>
#include <string>

#include "history/HistoryFile.h"

namespace qv {

// One byte per list position: 1 = may still be listed by a top list with ties.
// A top list sets the bytes to 1, calls FindBestTime or FindBest3bvs, and then
// clears the byte of each game it lists; between those calls bytes only go
// from 1 to 0.
class TTopListAvailable {
 public:
  static constexpr size_t kSize = 262148;

  // One writable byte; a write that makes a zero byte non-zero is counted.
  class TByte {
   public:
    TByte(TTopListAvailable& owner, size_t i) : owner_(owner), i_(i) {}
    TByte& operator=(uint8_t v) {
      owner_.Set(i_, v);
      return *this;
    }
    operator uint8_t() const { return owner_.bytes_[i_]; }

   private:
    TTopListAvailable& owner_;
    size_t i_;
  };

  TByte operator[](size_t i) { return {*this, i}; }
  uint8_t operator[](size_t i) const { return bytes_[i]; }
  void Set(size_t i, uint8_t v) {
    if (bytes_[i] == 0 && v != 0) ++raises_;
    bytes_[i] = v;
  }
  void fill(uint8_t v) {
    if (v != 0) ++raises_;
    bytes_.fill(v);
  }
  static constexpr size_t size() { return kSize; }
  // How many writes have made a byte available again: a finder that goes on
  // from where its previous call stopped may do so only while this stays.
  uint64_t Raises() const { return raises_; }

 private:
  std::array<uint8_t, kSize> bytes_{};
  uint64_t raises_ = 0;
};
extern TTopListAvailable TopListAvailable;

// The sort keys of a game: its time as seconds x 256 + hundredths, its 3BV
// per second as whole x 256 + hundredths.
inline uint32_t TimeKey(const THistoryEntry& e) {
  return uint32_t{e.Seconds} << 8 | e.Hundredths;
}
inline uint32_t RateKey(const THistoryEntry& e) {
  return uint32_t{e.BBBVSWhole} << 8 | e.BBBVSHundredths;
}

// Calls f(index, game) for every game of the list, oldest first; returns the
// number of games.
template <typename F>
uint32_t ForEachGame(F f) {
  uint32_t i = 0;
  for (; i < kHistoryCapacity && HistoryEntries[i].Day != 0; ++i) f(i, HistoryEntries[i]);
  return i;
}

uint32_t CountModeFlagGames(uint8_t level);
uint32_t CountModeNonFlagGames(uint8_t level);
uint32_t CountModeGames(uint8_t level);

// Extremes of a level; among equal values the oldest game.
uint32_t FindBestTime(uint8_t level, uint16_t& seconds, uint8_t& hundredths);   // start 999,99
uint32_t FindWorstTime(uint8_t level, uint16_t& seconds, uint8_t& hundredths);  // start 0,00
uint32_t FindBest3bvs(uint8_t level, uint8_t& whole, uint8_t& hundredths);      // start 0,00
uint32_t FindWorst3bvs(uint8_t level, uint8_t& whole, uint8_t& hundredths);     // start 99,99
uint32_t FindMin3BV(uint8_t level, uint16_t& bbbv);                             // start 999
uint32_t FindMax3BV(uint8_t level, uint16_t& bbbv);                             // start 0

// Exact means truncated to hundredths (0,00 without games).
void AverageTime(uint8_t level, uint16_t& whole, uint8_t& hundredths);
void Average3bvs(uint8_t level, uint8_t& whole, uint8_t& hundredths);
void Average3BV(uint8_t level, uint16_t& whole, uint8_t& hundredths);

// Next rank of the Top Time list after the previous time: without ties the
// next slower distinct time (oldest game of it); with ties the smallest time
// not below the previous one among available games (newest game of it).
uint32_t NextDistinctTime(uint8_t level, uint16_t prevSeconds, uint8_t prevHundredths, uint16_t& seconds,
                          uint8_t& hundredths);
uint32_t NextTimeWithTies(uint8_t level, uint16_t prevSeconds, uint8_t prevHundredths, uint16_t& seconds,
                          uint8_t& hundredths);
// The same for the Top 3BV/s list, highest first.
uint32_t NextDistinct3bvs(uint8_t level, uint8_t prevWhole, uint8_t prevHundredths, uint8_t& whole,
                          uint8_t& hundredths);
uint32_t Next3bvsWithTies(uint8_t level, uint8_t prevWhole, uint8_t prevHundredths, uint8_t& whole,
                          uint8_t& hundredths);

// Over every game of the list, whatever its level.
uint32_t CountFlagGames();
uint32_t CountNonFlagGames();
void AverageAll3bvs(uint8_t& whole, uint8_t& hundredths);
std::string FavouriteModeText();
std::string AverageHourText();
std::string AverageDateText();

}  // namespace qv
