// Every page of the statistics window over a full history of 262,144 games,
// the long lists against storing every cell text, and the full HTML export.
// (The next-rank finders against their one-scan-per-row reference are
// measured in HistoryBench.)
#include <benchmark/benchmark.h>

#include <random>

#include "history/HistoryFile.h"
#include "history/StatisticsHtml.h"
#include "history/StatisticsPages.h"
#include "shell/Options.h"

namespace qv {
namespace {

// Realistic games: each level its own range of times, many equal values.
void FillHistory() {
  static bool filled = false;
  if (filled) return;
  filled = true;
  std::mt19937 rng(42);
  ClearHistoryEntries();
  for (uint32_t i = 0; i < kHistoryCapacity; ++i) {
    THistoryEntry e;
    e.Mode = static_cast<uint8_t>(rng() % 3);
    const uint32_t span[3] = {60, 200, 600};
    e.Day = static_cast<uint8_t>(1 + rng() % 28);
    e.Month = static_cast<uint8_t>(1 + rng() % 12);
    e.Year = static_cast<uint16_t>(2000 + rng() % 25);
    e.Hour = static_cast<uint8_t>(rng() % 24);
    e.Minute = static_cast<uint8_t>(rng() % 60);
    e.Second = static_cast<uint8_t>(rng() % 60);
    e.Seconds = static_cast<uint16_t>(2 + rng() % span[e.Mode]);
    e.Hundredths = static_cast<uint8_t>(rng() % 100);
    e.BBBV = static_cast<uint16_t>(5 + rng() % (40 * (e.Mode + 1)));
    e.Style = static_cast<uint8_t>(rng() % 2);
    SetEntry3bvs(e);
    HistoryEntries[i] = e;
  }
  NoteHistoryChanged();
}

// Node of each page; the expert pages are the largest level pages.
void BM_Page(benchmark::State& state) {
  FillHistory();
  const int node = static_cast<int>(state.range(0));
  Options.doShowEquals = state.range(1) != 0;
  int rows = 0;
  for (auto _ : state) {
    const TStatGrid g = BuildStatisticsGrid(node);
    rows = g.RowCount();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = rows;
  state.SetLabel(StatisticsPageTitle(node) + (state.range(1) ? " (equals)" : ""));
}
BENCHMARK(BM_Page)
    ->ArgsProduct({{15, 16, 17, 18, 19, 20, 24, 25}, {0}})
    ->Args({16, 1})
    ->Args({17, 1})
    ->Unit(benchmark::kMillisecond);

// Every cell text of the longest top list, as a window showing all rows asks.
void BM_TopListAllCells(benchmark::State& state) {
  FillHistory();
  Options.doShowEquals = true;
  const TStatGrid g = BuildTopTimePage(2);
  for (auto _ : state) {
    size_t bytes = 0;
    for (int r = 0; r < g.RowCount(); ++r)
      for (int c = 0; c < g.ColCount(); ++c) bytes += g.Cell(c, r).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["rows"] = g.RowCount();
}
BENCHMARK(BM_TopListAllCells)->Unit(benchmark::kMillisecond);

// The plain way to build the entire list: every cell text made and stored
// at once, as a grid without a row source holds it.
void BM_EntirePageStoredCells(benchmark::State& state) {
  FillHistory();
  for (auto _ : state) {
    const TStatGrid g = BuildEntirePage();
    std::vector<std::string> cells;
    cells.reserve(static_cast<size_t>(g.RowCount()) * static_cast<size_t>(g.ColCount()));
    for (int r = 0; r < g.RowCount(); ++r)
      for (int c = 0; c < g.ColCount(); ++c) cells.push_back(g.Cell(c, r));
    benchmark::DoNotOptimize(cells.data());
  }
}
BENCHMARK(BM_EntirePageStoredCells)->Unit(benchmark::kMillisecond);

void BM_FullHtmlExport(benchmark::State& state) {
  FillHistory();
  Options.doShowEquals = false;
  size_t size = 0;
  for (auto _ : state) {
    const std::string html = StatisticsHtml(true);
    size = html.size();
    benchmark::DoNotOptimize(size);
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_FullHtmlExport)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
