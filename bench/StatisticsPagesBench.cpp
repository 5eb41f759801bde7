// Every page of the statistics window over a full history of 262,144 games,
// the long lists against storing every cell text, and the full HTML export.
// (The next-rank finders against their one-scan-per-row reference are
// measured in HistoryBench.)
#include <benchmark/benchmark.h>

#include "SyntheticHistory.h"
#include "base/Options.h"
#include "history/HistoryFile.h"
#include "history/StatisticsHtml.h"
#include "history/StatisticsPages.h"

namespace qv {
namespace {

// A full synthetic history, made once for every benchmark of this file.
void FillHistory() {
  static bool filled = false;
  if (filled) return;
  filled = true;
  FillSyntheticHistory(kHistoryCapacity, 42);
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
