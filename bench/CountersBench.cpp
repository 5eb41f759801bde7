// Rendering the counters: a full 40-line template of typical formulas during
// play, and after a won game with rank variables over a shared history of
// 262,144 games. The reference evaluates the same lines one by one without the
// rendering's rank cache, so every rank variable asks the history's rank index.
// The first rendering after the history changed also sorts the level's keys.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/FData.h"
#include "base/Options.h"
#include "counters/CounterTemplate.h"
#include "counters/CountersWindow.h"
#include "counters/FMath.h"
#include "counters/FormulaVariables.h"
#include "engine/GameState.h"
#include "history/HistoryFile.h"

namespace qv {
namespace {

// Fills the shared history with synthetic won games (262,144 unless told).
void FillHistory(uint32_t games = kHistoryCapacity) {
  std::mt19937 rng(7);
  GamesPerMode = {};
  ClearHistoryEntries();
  for (uint32_t i = 0; i < games; ++i) {
    THistoryEntry& e = HistoryEntries[i];
    e = THistoryEntry{};
    e.Day = 1;
    e.Month = 1;
    e.Year = 2020;
    e.Mode = static_cast<uint8_t>(rng() % 3);
    e.Style = static_cast<uint8_t>(rng() % 2);
    e.Seconds = static_cast<uint16_t>(5 + rng() % 300);
    e.Hundredths = static_cast<uint8_t>(rng() % 100);
    e.BBBVSWhole = static_cast<uint8_t>(rng() % 6);
    e.BBBVSHundredths = static_cast<uint8_t>(rng() % 100);
    ++GamesPerMode[e.Mode];
  }
  NoteHistoryChanged();
}

const char* const kPlayLines[] = {"Time|TIME",
                                  "Real|TIMEREAL",
                                  "3BV|BBBVDONE",
                                  "#|/",
                                  "@|BBBV",
                                  "3BV/s|BBBVDONE/MAX(TIMEREAL,0.01)",
                                  "Est|TIMEEST",
                                  "Clicks|TOTALCLK",
                                  "Left|LCLK",
                                  "Right|RCLK",
                                  "Double|DCLK",
                                  "Eff|BBBVDONE/MAX(TOTALCLK,1)*100",
                                  "#|%",
                                  "IOS|IOS",
                                  "RQP|RQP",
                                  "Games|TOTALGAMES",
                                  "Speed|[BBBVDONE*100/MAX(TIMEREAL,0.01)]/100",
                                  "Log|LN(INC(TIME))",
                                  "Power|POWER(TIME,2)",
                                  "Sqrt|SQRT(TIME*BBBV)",
                                  "Max|MAX(LCLK,RCLK,DCLK)",
                                  "Min|MIN(LCLK,RCLK,DCLK)",
                                  "Sgn|SGN(TIME-10)",
                                  "Trig|SIN(TIME)*COS(TIME)",
                                  "Exp|EXP(-TIME/100)",
                                  "Sum|SUM(1,10,TIME)",
                                  "Fakt|FAKT(5)",
                                  "Waste|TOTALWASTE",
                                  "Debug|DEBUG",
                                  "Est2|TIMEEST*1.05",
                                  "Ratio|LCLK/MAX(RCLK,1)",
                                  "Pct|BBBVDONE/MAX(BBBV,1)*100",
                                  "Neg|-(TIME-5)",
                                  "Lg|LG(TIME+1)",
                                  "Arc|ARCTG(TIME)",
                                  "Tg|TG(0.5)",
                                  "Dec|DEC(TIME)",
                                  "Sqr|SQR(TIME)",
                                  "Log2|LOG(2,TIME+1)",
                                  "E|E*TIME"};

const char* const kRankLines[] = {"Rank|RANKTIME",        "GlRank|GLRANKTIME", "Rank/s|RANKBBBVS",
                                  "GlRank/s|GLRANKBBBVS", "RPI|RPI",           "GlobRPI|GLOBRPI"};

void SetUpGame(bool won) {
  ResetSharedState();
  Options.widthCr1 = Options.widthCr2 = 150;
  Options.doShow3BVAfterGameStart = true;
  GameMode = gmExpert;
  BoardMaxX = 29;
  BoardMaxY = 15;
  Board3BV = 120;
  Solved3BV = won ? 120 : 45;
  GameClock = {42, 17};
  LeftClicks = 130;
  RightClicks = 20;
  DoubleClicks = 9;
  SolutionBoard.Fill(cellOpen1);
  DisplayBoard.Fill(won ? cellOpen1 : cellClosed);
  GameOver = won ? 1 : 0;
}

std::vector<std::string> Template(bool withRanks) {
  std::vector<std::string> lines(std::begin(kPlayLines), std::end(kPlayLines));
  if (withRanks)
    for (size_t i = 0; i < std::size(kRankLines); ++i) lines[lines.size() - 1 - i] = kRankLines[i];
  return lines;
}

void BM_RenderDuringPlay(benchmark::State& state) {
  SetUpGame(false);
  SetCounterTemplateLines(Template(false));
  for (auto _ : state) {
    RenderCounters();
    benchmark::DoNotOptimize(CountersGrid().rows.data());
  }
}
BENCHMARK(BM_RenderDuringPlay)->Unit(benchmark::kMicrosecond);

void BM_RenderAfterWinWithRanks(benchmark::State& state) {
  SetUpGame(true);
  FillHistory();
  SetCounterTemplateLines(Template(true));
  for (auto _ : state) {
    RenderCounters();
    benchmark::DoNotOptimize(CountersGrid().rows.data());
  }
}
BENCHMARK(BM_RenderAfterWinWithRanks)->Unit(benchmark::kMillisecond);

// The first rendering after a game was added to the history: the rank index
// of the level is built again from the whole history.
void BM_RenderAfterHistoryChange(benchmark::State& state) {
  SetUpGame(true);
  FillHistory();
  SetCounterTemplateLines(Template(true));
  for (auto _ : state) {
    NoteHistoryChanged();
    RenderCounters();
    benchmark::DoNotOptimize(CountersGrid().rows.data());
  }
}
BENCHMARK(BM_RenderAfterHistoryChange)->Unit(benchmark::kMillisecond);

// The rendering after a won game was appended to a history of 200,000 games:
// the game joins the sorted keys of its level. Only the rendering is timed.
void BM_RenderAfterGameAppended(benchmark::State& state) {
  SetUpGame(true);
  FillHistory(200000);
  SetCounterTemplateLines(Template(true));
  RenderCounters();
  LocalNow.day = 1;
  for (auto _ : state) {
    state.PauseTiming();  // finding the end of the list is the append's own cost
    AppendHistoryEntry();
    state.ResumeTiming();
    RenderCounters();
    benchmark::DoNotOptimize(CountersGrid().rows.data());
  }
}
BENCHMARK(BM_RenderAfterGameAppended)->Iterations(50000)->Unit(benchmark::kMicrosecond);

// Reference: the same lines evaluated one by one, every rank variable
// asking the history again.
void BM_ReferenceAfterWinWithRanks(benchmark::State& state) {
  SetUpGame(true);
  FillHistory();
  const std::vector<std::string> lines = Template(true);
  for (auto _ : state) {
    for (const std::string& line : lines) benchmark::DoNotOptimize(CounterValueText(line));
  }
}
BENCHMARK(BM_ReferenceAfterWinWithRanks)->Unit(benchmark::kMillisecond);

// Hostile templates: 40 lines that each would take far longer than a tick
// unless bounded. Every part of a formula is charged its cost from the
// rendering's one step pool, so the figure to read, the time of one rendering,
// stays within about the time of the costliest template that evaluates fully
// (40 of the deepest nests of SIN or POWER, some 7 to 10 ms) whatever the
// lines hold; what the prices cannot foresee (the slow paths of the x87 unit
// for tiny values and infinities) ends at the rendering's deadline of 12 ms
// of processor time. The lines as deep as the
// language allows, with fixed-price calls at every level (the "deepest" and
// "nest" cases), show no "#limit" row: each formula keeps the steps of the
// deepest one. An error costs no more than the work before it: the lines
// left open render in at most twice the time of the same lines closed.
std::string Nested(const std::string& open, int levels, const std::string& inner,
                   const std::string& close = ")") {
  std::string f;
  for (int i = 0; i < levels; ++i) f += open;
  f += inner;
  for (int i = 0; i < levels; ++i) f += close;
  return f;
}

// Repeats the part after the first one up to the formula length bound.
std::string Repeated(std::string line, const std::string& part) {
  while (line.size() + part.size() <= kMaxFormulaBytes) line += part;
  return line;
}

// Opens levels without closing them.
std::string Open(const std::string& open, int levels, const std::string& inner) {
  std::string f;
  for (int i = 0; i < levels; ++i) f += open;
  return f + inner;
}

struct THostileCase {
  const char* label;
  std::string line;
};

std::vector<THostileCase> HostileCases() {
  return {
      {"sum of ones", Repeated("Sum|1", "+1")},
      {"SUM loop", "Sum|SUM(1,1000000000,1)"},
      {"FAKT loops", "Fakt|FAKT(1754)+FAKT(1754)+FAKT(1754)+FAKT(1754)"},
      {"POWER loops", "Power|POWER(1.0001,65536)+POWER(1.0001,65536)+POWER(1.0001,65536)"},
      {"functions of variables", Repeated("Mix|1", "+SQRT(TIMEEST*BBBV)+LN(INC(TIME))")},
      {"rank variables", Repeated("Rank|1", "+RANKTIME+GLRANKBBBVS+GLOBRPI")},
      {"deepest brackets", "Deep|" + Nested("(", 998, "TIME")},
      {"deepest ARCTG", "Arctg|" + Nested("ARCTG(", 998, "TIME")},
      {"decimals 2.5E1", Repeated("Real|1", "+2.5E1")},
      {"long name", "Name|" + std::string(kMaxFormulaBytes - 1, 'Q')},
      {"blanks and signs", Repeated("Blanks|1/0", " +")},
      {"POWER(TIME,0.5)", Repeated("Pow|1", "+POWER(TIME,0.5)")},
      {"deepest brackets open", "Open|" + Open("(", 998, "TIME")},
      {"deepest SUM(1,9,", "Calls|" + Nested("SUM(1,9,", 997, "TIME")},
      {"deepest SUM(1,9, open", "OpenCalls|" + Open("SUM(1,9,", 997, "TIME")},
      {"1E4000 literals", Repeated("Huge|1E4000", "+1E4000")},
      {"1E-4930 literals", Repeated("Tiny|1E-4930", "+1E-4930")},
      {"SIN(1E4000)", Repeated("Sin|SIN(1E4000)", "+SIN(1E4000)")},
      {"nest (1.5+", "Sums|" + Nested("(1.5+", 997, "1.5")},
      {"nest MAX(1.5,", "Max|" + Nested("MAX(1.5,", 997, "1.5")},
      {"nest POWER(..,0.5)", "Roots|" + Nested("POWER(", 997, "TIME", ",0.5)")},
      // The costliest level of fixed price: what the budget is sized by.
      {"nest SIN(1.5*", "Sines|" + Nested("SIN(1.5*", 997, "TIME")},
      {"TG(1) calls", Repeated("Tg|1", "+TG(1)")},
      // Literals that only the exact conversion reads: a long one below the
      // normal numbers, and ones a hair from the middle of two long doubles.
      {"long tiny literal", "Long|0." + std::string(4950, '0') + std::string(11000, '7')},
      {"near-halfway literals",
       Repeated("Half|1", "+10424163843473132983.50000000000000000000000000000000000001")},
      {"nest POWER(..,99999)", "PowN|" + Nested("POWER(", 997, "1", ",99999)")},
      // Values below the normal range of long double, which the x87 unit
      // computes some fifty times slower than others.
      {"SUM of a tiny value", "Slow|SUM(1,6000000,1E-4930/1E9)"},
      {"POWER of a tiny value",
       "Power|POWER(1E-4930/1E9,65536)+POWER(1E-4930/1E9,65536)+POWER(1E-4930/1E9,65536)"},
      {"1E-4930/1E10*1", Repeated("Tiny|1E-4930/1E10*1", "+1E-4930/1E10*1")},
      {"SIN(1E-4930/1E10)", Repeated("Sin|SIN(1E-4930/1E10)", "+SIN(1E-4930/1E10)")},
      {"3.4E-4932/3", Repeated("Third|3.4E-4932/3", "+3.4E-4932/3")},
      // Infinities, which it also computes on a slow path: loops that pass
      // the largest value.
      {"SUM to infinity", "Inf|SUM(1,6000000,1E4932)"},
      {"POWER to infinity", "Inf|POWER(1E4000,65536)+POWER(1E4000,65536)+POWER(1E4000,65536)"},
  };
}

void BM_RenderHostileTemplate(benchmark::State& state) {
  const THostileCase c = HostileCases()[static_cast<size_t>(state.range(0))];
  SetUpGame(true);
  if (std::string_view(c.label) == "rank variables") FillHistory();
  SetCounterTemplateLines(std::vector<std::string>(kMaxTemplateLines, c.line));
  for (auto _ : state) {
    RenderCounters();
    benchmark::DoNotOptimize(CountersGrid().rows.data());
  }
  int limited = 0;
  for (const TCounterRow& row : CountersGrid().rows) limited += row.value == kFormulaLimitText;
  state.counters["limit_rows"] = limited;
  state.SetLabel(c.label);
}
BENCHMARK(BM_RenderHostileTemplate)->DenseRange(0, 32)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
