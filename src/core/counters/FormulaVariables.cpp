/*
 * Gives the formulas' named variables their values from the game state, the clock and the options,
 * and, through a replaceable provider, from the history and the debug protocol.
 * FormulaVariableValue looks the upper-case name up in a fixed table. It then computes the value
 * through VariableValue, which sorts the variables into game, click and other groups by enum
 * order, and attaches a step cost that is higher for the rank variables. While a TRankCacheScope
 * lives, g_rankCache keeps the win test and the history counts of the last query, so one rendering
 * computes each only once. Outside a scope, every read calls IsWon and the provider again.
 */
#include "counters/FormulaVariables.h"

#include <array>
#include <cmath>
#include <optional>

#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "base/Seams.h"
#include "counters/HistoryRankIndex.h"
#include "engine/GameState.h"
#include "engine/Generation.h"
#include "history/HistoryFile.h"

namespace qv {
namespace {

TSeam<IFormulaProvider> g_provider("FormulaProvider");

// Filled only while active. The query and its counts are stored together, so the counts always
// belong to the stored query.
struct TRankCache {
  bool active = false;
  std::optional<TRankQuery> query;
  TRankCounts counts;
  std::optional<bool> won;  // the board's win test, which reads every cell
};
TRankCache g_rankCache;
QV_SHARED(g_rankCache);

// Compares all six fields of the query; the cached counts are reused only when every one is equal.
bool SameQuery(const TRankQuery& a, const TRankQuery& b) {
  return a.mode == b.mode && a.style == b.style && a.seconds == b.seconds && a.hundredths == b.hundredths &&
         a.rateWhole == b.rateWhole && a.rateHundredths == b.rateHundredths;
}

long double ClockShown() {
  // Example: 12 seconds and 34 hundredths give 12.34.
  return GameClock.Seconds + GameClock.Hundredths / 100.0L;
}

// 3BV and the solved count are visible during a game only with the aid that
// shows them, in playback, and once the game is over.
bool HiddenValuesShown() {
  return Options.doShow3BVAfterGameStart || PlaybackMode || GameOver;
}
// The win test, once per rendering while the cache is active.
bool WonNow() {
  if (!g_rankCache.active) return IsWon();
  if (!g_rankCache.won) g_rankCache.won = IsWon();
  return *g_rankCache.won;
}
bool GameFinished() {
  return GameOver || WonNow();
}

// The rate as the history stores it: B / T with T = seconds - 1 + hundredths
// / 100 whatever the zero-timer aid says, computed exactly in hundredths.
TRankQuery CurrentRankQuery() {
  TRankQuery q;
  q.mode = GameMode;
  q.style = RightClicks > 0 ? 1 : 0;
  q.seconds = GameClock.Seconds;
  q.hundredths = GameClock.Hundredths;
  // e is T in hundredths, with T the shown clock less one second. Example: clock 11.50 and 3BV 46
  // give e = 1050, rateWhole 4600 / 1050 = 4 and rateHundredths (460000 / 1050) % 100 = 38, so the
  // rate is 4.38.
  const int64_t e = (static_cast<int64_t>(GameClock.Seconds) - 1) * 100 + GameClock.Hundredths;
  // A clock of 1.00 makes e 0 and gives the capped rate 999.99 instead of a division.
  if (e == 0) {
    q.rateWhole = 999;
    q.rateHundredths = 99;
  } else {
    const int64_t b = Get3BV();
    q.rateWhole = static_cast<int32_t>(b * 100 / e);
    q.rateHundredths = static_cast<int32_t>((b * 10000 / e) % 100);
  }
  return q;
}

TRankCounts CurrentRankCounts() {
  const TRankQuery q = CurrentRankQuery();
  if (!g_rankCache.active) return FormulaProvider().CountBetter(q);
  // A changed query, such as a clock that ticked since the last read, asks the provider again.
  if (!g_rankCache.query || !SameQuery(*g_rankCache.query, q)) {
    g_rankCache.counts = FormulaProvider().CountBetter(q);
    g_rankCache.query = q;
  }
  return g_rankCache.counts;
}

uint32_t CurrentGamesPerMode() {
  // Only standard levels up to gmExpert have a count; other modes read 0.
  return GameMode <= gmExpert ? FormulaProvider().GamesPerMode(GameMode) : 0;
}

// Ranks r1 and r2 among n games give 50 (2n + 2 - r1 - r2) / n. With n = 10, ranks 1 and 1 give
// 100, and ranks 11 and 11 give 0. When n is 0 the result is 0 and there is no division.
long double PerformanceIndex(uint32_t rank1, uint32_t rank2) {
  const int64_t n = CurrentGamesPerMode();
  if (n == 0) return 0;
  const int64_t numerator = 50 * (2 * n + 2 - rank1 - rank2);
  return static_cast<long double>(numerator) / n;
}

long double TimeEstimate() {
  const long double t = FormulaElapsedTime();
  // Scales T by 3BV over solved 3BV. Example: T 20, 3BV 60 and 30 solved give 40, or 41 without
  // the zero-timer option. With nothing solved, or T at 0, the result is 999.99.
  if (Solved3BV == 0 || t == 0) return 999.99L;
  long double v = t * Get3BV() / Solved3BV;
  if (!Options.doZeroTimer0) v += 1;
  return v;
}

long double IndexOfSpeed() {
  const unsigned limit = Options.doZeroTimer0 ? 8 : 9;
  // Under either option this check leaves T at least 9, so the divisor log T is positive. Example:
  // 3BV 81 and T 9 give log 81 / log 9 = 2.
  if (GameClock.Seconds <= limit) return 0;
  const long double b = Get3BV();
  if (b <= 0) return 0;
  return std::log(b) / std::log(FormulaElapsedTime());
}

long double RatioQualityProduct() {
  // noTime is the clock at which T is 0 under the option in force: 0.00 with the zero-timer
  // option, 1.00 without it.
  const bool noTime = Options.doZeroTimer0 ? GameClock.Seconds == 0 && GameClock.Hundredths == 0
                                           : GameClock.Seconds == 1 && GameClock.Hundredths == 0;
  if (Get3BV() == 0 || noTime) return 0;
  const long double t = FormulaElapsedTime();
  // Example: T 10 and 3BV 55 give 10 * 11 / 55 = 2.
  return t * (t + 1) / Get3BV();
}

// Code relies on this order: VariableValue groups by vRQP and vTotalClk, and FormulaVariableValue
// charges rank steps from vRankTime on.
enum TVar {
  vE,
  vTime,
  vTimeReal,
  vTimeEst,
  vBBBV,
  vBBBVDone,
  vIOS,
  vRQP,
  vLClk,
  vRClk,
  vDClk,
  vTotalClk,
  vLWaste,
  vRWaste,
  vDWaste,
  vTotalWaste,
  vOpening,
  vForced,
  vPath,
  vTotalGames,
  vDebug,
  vRankTime,
  vGlRankTime,
  vRankBBBVS,
  vGlRankBBBVS,
  vRPI,
  vGlobRPI
};

// Reading steps: a field or two, or a rank (a history query, cached per rendering).
constexpr uint8_t kFieldSteps = 3;
constexpr uint8_t kRankSteps = 4;

struct TVarName {
  std::string_view name;
  TVar var;
};

// The names are upper-case because Identifier upper-cases what it reads; lookup is a linear scan
// for an exact match.
constexpr std::array<TVarName, 27> kFormulaVariables{{
    {"E", vE},
    {"TIME", vTime},
    {"TIMEREAL", vTimeReal},
    {"TIMEEST", vTimeEst},
    {"BBBV", vBBBV},
    {"BBBVDONE", vBBBVDone},
    {"IOS", vIOS},
    {"RQP", vRQP},
    {"LCLK", vLClk},
    {"RCLK", vRClk},
    {"DCLK", vDClk},
    {"TOTALCLK", vTotalClk},
    {"LWASTE", vLWaste},
    {"RWASTE", vRWaste},
    {"DWASTE", vDWaste},
    {"TOTALWASTE", vTotalWaste},
    {"OPENING", vOpening},
    {"FORCED", vForced},
    {"PATH", vPath},
    {"TOTALGAMES", vTotalGames},
    {"DEBUG", vDebug},
    {"RANKTIME", vRankTime},
    {"GLRANKTIME", vGlRankTime},
    {"RANKBBBVS", vRankBBBVS},
    {"GLRANKBBBVS", vGlRankBBBVS},
    {"RPI", vRPI},
    {"GLOBRPI", vGlobRPI},
}};

long double RankValue(TVar var) {
  // Ranks are read only for a won board. A rank is 1 plus the number of entries that beat the
  // game, and RPI combines the same-style time and rate ranks.
  if (!WonNow()) return 0;
  const TRankCounts c = CurrentRankCounts();
  switch (var) {
    case vRankTime:
      return 1.0L + c.timeSameStyle;
    case vGlRankTime:
      return 1.0L + c.timeAnyStyle;
    case vRankBBBVS:
      return 1.0L + c.rateSameStyle;
    case vGlRankBBBVS:
      return 1.0L + c.rateAnyStyle;
    case vRPI:
      return PerformanceIndex(1 + c.timeSameStyle, 1 + c.rateSameStyle);
    default:
      return 0;
  }
}

// The clock, the 3BV and the finished game's indices.
long double GameValue(TVar var) {
  switch (var) {
    case vE:
      return std::exp(1.0L);
    case vTime:
      return ClockShown();
    case vTimeReal:
      return FormulaElapsedTime();
    case vTimeEst:
      // The 3BV values read 0 unless HiddenValuesShown(), and IOS and RQP need a finished game.
      return HiddenValuesShown() ? TimeEstimate() : 0;
    case vBBBV:
      return HiddenValuesShown() ? Get3BV() : 0;
    case vBBBVDone:
      return HiddenValuesShown() ? Solved3BV : 0;
    case vIOS:
      return GameFinished() ? IndexOfSpeed() : 0;
    case vRQP:
      return GameFinished() ? RatioQualityProduct() : 0;
    default:
      return 0;
  }
}

long double ClickValue(TVar var) {
  switch (var) {
    case vLClk:
      return LeftClicks;
    case vRClk:
      return RightClicks;
    case vDClk:
      return DoubleClicks;
    case vTotalClk:
      // The first count is converted to long double, so the whole sum is taken in long double.
      return static_cast<long double>(LeftClicks) + RightClicks + DoubleClicks;
    default:
      return 0;
  }
}

long double VariableValue(TVar var) {
  // Variables up to vRQP and then up to vTotalClk go by enum order to their groups.
  if (var <= vRQP) return GameValue(var);
  if (var <= vTotalClk) return ClickValue(var);
  switch (var) {
    case vTotalGames:
      return CurrentGamesPerMode();
    case vDebug: {
      const int64_t lines = FormulaProvider().DebugLineCount();
      // A protocol of n lines reads n - 1. Without a debug window the provider gives -1, which
      // reads as 0.
      return lines < 0 ? 0 : static_cast<long double>(lines - 1);
    }
    case vGlobRPI: {
      // GLOBRPI is read once GameFinished() holds and uses the any-style time and rate ranks.
      if (!GameFinished()) return 0;
      const TRankCounts c = CurrentRankCounts();
      return PerformanceIndex(1 + c.timeAnyStyle, 1 + c.rateAnyStyle);
    }
    case vRankTime:
    case vGlRankTime:
    case vRankBBBVS:
    case vGlRankBBBVS:
    case vRPI:
      return RankValue(var);
    default:
      return 0;  // the waste, opening, forced and path counters
  }
}

}  // namespace

TRankCounts IFormulaProvider::CountBetter(const TRankQuery& q) {
  // The default counts come from the sorted history index.
  return IndexedCountBetter(q);
}

uint32_t IFormulaProvider::GamesPerMode(uint8_t mode) {
  // Modes 0 to 2 index GamesPerMode; any other mode gives 0.
  return mode < 3 ? qv::GamesPerMode[mode] : 0;
}

int64_t IFormulaProvider::DebugLineCount() {
  // -1 marks a missing debug window, which VariableValue reads as 0.
  return DebugFormCreated ? static_cast<int64_t>(DebugProtocolLineCount()) : -1;
}

IFormulaProvider& FormulaProvider() {
  return g_provider.Get();
}
void SetFormulaProvider(IFormulaProvider* provider) {
  g_provider.Install(provider);
}

TRankCacheScope::TRankCacheScope() {
  // Opening a scope switches caching on with no stored query or win test, so the first read
  // computes both.
  g_rankCache = TRankCache{true, std::nullopt, {}, std::nullopt};
}
TRankCacheScope::~TRankCacheScope() {
  // Closing resets the cache to its inactive default, dropping the stored counts and win test.
  g_rankCache = TRankCache{};
}

long double FormulaElapsedTime() {
  const long double shown = ClockShown();
  // With the zero-timer option T is the clock as shown; otherwise it is one second less, so 10.25
  // shown gives 9.25.
  return Options.doZeroTimer0 ? shown : shown - 1;
}

// The value is computed before its cost is returned. Every name from RANKTIME on costs kRankSteps,
// and the rest cost kFieldSteps.
std::optional<TVariableRead> FormulaVariableValue(std::string_view upperName) {
  for (const TVarName& v : kFormulaVariables)
    if (v.name == upperName)
      return TVariableRead{VariableValue(v.var), v.var >= vRankTime ? kRankSteps : kFieldSteps};
  return std::nullopt;
}

}  // namespace qv
