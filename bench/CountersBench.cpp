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

// Hostile templates: 40 lines that each would take far longer than a tick.
// The rendering's one step pool bounds each of them; the figure to read is
// the time of one rendering (the tick must not wait more than a millisecond
// or two). An error costs no more than the work before it: the lines left
// open (12, 14) render in at most twice the time of the same lines closed
// (6, 13), and the lines within the nesting limit (6, 7, 13) show no
// "#limit" row.
std::string Nested(const std::string& open, int levels, const std::string& inner) {
  std::string f;
  for (int i = 0; i < levels; ++i) f += open;
  return f + inner + std::string(static_cast<size_t>(levels), ')');
}

// Repeats the part after the first one up to the formula length bound.
std::string Repeated(std::string line, const std::string& part) {
  while (line.size() + part.size() <= kMaxFormulaBytes) line += part;
  return line;
}

std::vector<std::string> HostileTemplate(int kind) {
  std::string line;
  switch (kind) {
    case 0:  // long sums of ones, each line at the formula length bound
      line = Repeated("Sum|1", "+1");
      break;
    case 1:
      line = "Sum|SUM(1,1000000000,1)";
      break;
    case 2:
      line = "Fakt|FAKT(1754)+FAKT(1754)+FAKT(1754)+FAKT(1754)";
      break;
    case 3:
      line = "Power|POWER(1.0001,65536)+POWER(1.0001,65536)+POWER(1.0001,65536)";
      break;
    case 4:  // functions of variables, many times over
      line = Repeated("Mix|1", "+SQRT(TIMEEST*BBBV)+LN(INC(TIME))");
      break;
    case 5:  // rank variables over the full history
      line = Repeated("Rank|1", "+RANKTIME+GLRANKBBBVS+GLOBRPI");
      break;
    case 6:  // the deepest brackets the language allows: every line evaluates
      line = "Deep|" + Nested("(", 998, "TIME");
      break;
    case 7:  // the deepest calls of costly functions
      line = "Arctg|" + Nested("ARCTG(", 998, "TIME");
      break;
    case 8:  // literals converted the slow way
      line = Repeated("Real|1", "+2.5E1");
      break;
    case 9:  // one name as long as a formula may be
      line = "Name|" + std::string(kMaxFormulaBytes - 1, 'Q');
      break;
    case 10:  // blanks to remove, then an error and a run of signs
      line = Repeated("Blanks|1/0", " +");
      break;
    case 11:  // powers that take the slow path
      line = Repeated("Pow|1", "+POWER(TIME,0.5)");
      break;
    case 12:  // the deepest brackets left open: an error at the innermost level
      line = "Open|" + std::string(998, '(') + "TIME";
      break;
    case 13:  // the deepest calls that read several arguments at every level
      line = "Calls|" + Nested("SUM(1,9,", 997, "TIME");
      break;
    default:  // the same calls left open
      line = "OpenCalls|" + [] {
        std::string f;
        for (int i = 0; i < 997; ++i) f += "SUM(1,9,";
        return f + "TIME";
      }();
      break;
  }
  return std::vector<std::string>(kMaxTemplateLines, line);
}

void BM_RenderHostileTemplate(benchmark::State& state) {
  SetUpGame(true);
  if (state.range(0) == 5) FillHistory();
  SetCounterTemplateLines(HostileTemplate(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    RenderCounters();
    benchmark::DoNotOptimize(CountersGrid().rows.data());
  }
  int limited = 0;
  for (const TCounterRow& row : CountersGrid().rows) limited += row.value == kFormulaLimitText;
  state.counters["limit_rows"] = limited;
}
BENCHMARK(BM_RenderHostileTemplate)->DenseRange(0, 14)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
