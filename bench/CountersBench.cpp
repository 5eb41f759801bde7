// Rendering the counters: a full 40-line template of typical formulas during
// play, and after a won game with rank variables over a history of 262,144
// games. The reference evaluates the same lines one by one without the
// rendering's rank cache, so every rank variable scans the whole history.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "counters/CounterTemplate.h"
#include "counters/CountersWindow.h"
#include "counters/FMath.h"
#include "counters/FormulaVariables.h"
#include "engine/GameState.h"
#include "shell/FData.h"
#include "shell/Options.h"

namespace qv {
namespace {

struct TEntry {
  uint8_t mode, style, hundredths;
  uint16_t seconds;
  int32_t rateWhole, rateHundredths;
};

// A history provider over synthetic won games, scanned in full per question.
class SyntheticHistory : public IFormulaProvider {
 public:
  explicit SyntheticHistory(size_t n) {
    std::mt19937 rng(7);
    entries_.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      const uint8_t mode = static_cast<uint8_t>(rng() % 3);
      entries_.push_back({mode, static_cast<uint8_t>(rng() % 2), static_cast<uint8_t>(rng() % 100),
                          static_cast<uint16_t>(5 + rng() % 300), static_cast<int32_t>(rng() % 6),
                          static_cast<int32_t>(rng() % 100)});
      ++games_[mode];
    }
  }
  TRankCounts CountBetter(const TRankQuery& q) override {
    TRankCounts c;
    for (const TEntry& e : entries_) {
      if (e.mode != q.mode) continue;
      const bool time = e.seconds < q.seconds || (e.seconds == q.seconds && e.hundredths < q.hundredths);
      const bool rate = q.rateWhole < e.rateWhole ||
                        (q.rateWhole == e.rateWhole && q.rateHundredths < e.rateHundredths);
      const bool same = e.style == q.style;
      c.timeAnyStyle += time;
      c.rateAnyStyle += rate;
      c.timeSameStyle += time && same;
      c.rateSameStyle += rate && same;
    }
    return c;
  }
  uint32_t GamesPerMode(uint8_t mode) override { return mode < 3 ? games_[mode] : 0; }

 private:
  std::vector<TEntry> entries_;
  uint32_t games_[3] = {};
};

const char* const kPlayLines[] = {
    "Time|TIME", "Real|TIMEREAL", "3BV|BBBVDONE", "#|/", "@|BBBV", "3BV/s|BBBVDONE/MAX(TIMEREAL,0.01)",
    "Est|TIMEEST", "Clicks|TOTALCLK", "Left|LCLK", "Right|RCLK", "Double|DCLK",
    "Eff|BBBVDONE/MAX(TOTALCLK,1)*100", "#|%", "IOS|IOS", "RQP|RQP", "Games|TOTALGAMES",
    "Speed|[BBBVDONE*100/MAX(TIMEREAL,0.01)]/100", "Log|LN(INC(TIME))", "Power|POWER(TIME,2)",
    "Sqrt|SQRT(TIME*BBBV)", "Max|MAX(LCLK,RCLK,DCLK)", "Min|MIN(LCLK,RCLK,DCLK)", "Sgn|SGN(TIME-10)",
    "Trig|SIN(TIME)*COS(TIME)", "Exp|EXP(-TIME/100)", "Sum|SUM(1,10,TIME)", "Fakt|FAKT(5)",
    "Waste|TOTALWASTE", "Debug|DEBUG", "Est2|TIMEEST*1.05", "Ratio|LCLK/MAX(RCLK,1)",
    "Pct|BBBVDONE/MAX(BBBV,1)*100", "Neg|-(TIME-5)", "Lg|LG(TIME+1)", "Arc|ARCTG(TIME)",
    "Tg|TG(0.5)", "Dec|DEC(TIME)", "Sqr|SQR(TIME)", "Log2|LOG(2,TIME+1)", "E|E*TIME"};

const char* const kRankLines[] = {"Rank|RANKTIME", "GlRank|GLRANKTIME", "Rank/s|RANKBBBVS",
                                  "GlRank/s|GLRANKBBBVS", "RPI|RPI", "GlobRPI|GLOBRPI"};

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

SyntheticHistory& History() {
  static SyntheticHistory history(262144);
  return history;
}

void BM_RenderAfterWinWithRanks(benchmark::State& state) {
  SetUpGame(true);
  SetFormulaProvider(&History());
  SetCounterTemplateLines(Template(true));
  for (auto _ : state) {
    RenderCounters();
    benchmark::DoNotOptimize(CountersGrid().rows.data());
  }
  SetFormulaProvider(nullptr);
}
BENCHMARK(BM_RenderAfterWinWithRanks)->Unit(benchmark::kMillisecond);

// Reference: the same lines evaluated one by one, every rank variable
// scanning the history.
void BM_ReferenceAfterWinWithRanks(benchmark::State& state) {
  SetUpGame(true);
  SetFormulaProvider(&History());
  const std::vector<std::string> lines = Template(true);
  for (auto _ : state) {
    for (const std::string& line : lines) benchmark::DoNotOptimize(CounterValueText(line));
  }
  SetFormulaProvider(nullptr);
}
BENCHMARK(BM_ReferenceAfterWinWithRanks)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
