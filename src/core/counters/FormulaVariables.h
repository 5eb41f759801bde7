#pragma once
// The variables of the counters formulas and what they read beyond the game
// state: the history of won games (ranks, games per level) and the size of the
// debug protocol. Both come through a small provider; the default one reads
// the shared history list (HistoryEntries, GamesPerMode) and the debug
// protocol, and tests or benchmarks may install their own.

#include <cstdint>
#include <optional>
#include <string_view>

namespace qv {

// What the rank variables ask of the history: the current game as the
// history compares it.
struct TRankQuery {
  uint8_t mode = 0;        // TGameMode of the current game
  uint8_t style = 0;       // 1 when the game has a right click, else 0
  uint16_t seconds = 0;    // clock seconds as shown
  uint8_t hundredths = 0;  // clock hundredths
  int32_t rateWhole = 0;   // whole part of the 3BV per second
  int32_t rateHundredths = 0;
};

// How many history entries of the query's level beat the query. An entry
// beats the time when its seconds are below the query's, or equal with fewer
// hundredths; it beats the rate when the query's whole part is below the
// entry's, or equal with fewer hundredths. "Same style" counts only entries
// whose style equals the query's.
struct TRankCounts {
  uint32_t timeSameStyle = 0;
  uint32_t timeAnyStyle = 0;
  uint32_t rateSameStyle = 0;
  uint32_t rateAnyStyle = 0;
  bool operator==(const TRankCounts&) const = default;
};

class IFormulaProvider {
 public:
  virtual ~IFormulaProvider() = default;
  // Counts over the history up to its first empty entry (by default from
  // the sorted index of HistoryRankIndex.h).
  virtual TRankCounts CountBetter(const TRankQuery& query);
  // Won games of a standard level (0..2).
  virtual uint32_t GamesPerMode(uint8_t mode);
  // Lines of the debug protocol, or -1 while the debug window does not exist.
  virtual int64_t DebugLineCount();
};

// The installed provider, or the default one over the shared state.
IFormulaProvider& FormulaProvider();
void SetFormulaProvider(IFormulaProvider* provider);

// While a scope lives, the history counts of one query are taken once and
// reused: one rendering of the counters asks the same question many times of
// a history that cannot change meanwhile. Scopes do not nest.
class TRankCacheScope {
 public:
  TRankCacheScope();
  ~TRankCacheScope();
  TRankCacheScope(const TRankCacheScope&) = delete;
  TRankCacheScope& operator=(const TRankCacheScope&) = delete;
};

// The value of a variable and what reading it costs in evaluation steps
// (the rank variables ask the history, the others read a field or two).
struct TVariableRead {
  long double value = 0;
  uint8_t steps = 0;
};
// The variable whose upper-case name is given; nothing when no variable has that name.
std::optional<TVariableRead> FormulaVariableValue(std::string_view upperName);

// The elapsed game time T of the formulas.
long double FormulaElapsedTime();

}  // namespace qv
