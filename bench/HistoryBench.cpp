// History at full size: load and validation of a full file, every query, and
// complete top lists built with the next-rank finders, against the plain
// reference that scans the whole list once per row.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "SyntheticHistory.h"
#include "base/Options.h"
#include "base/SafeFile.h"
#include "core/history/NaiveQueries.h"
#include "history/HistoryFile.h"
#include "history/StatisticsQueries.h"

namespace qv {
namespace {

// n synthetic games, seeded by their number.
void FillHistory(uint32_t n) {
  FillSyntheticHistory(n, n);
}

// Loading "history.dat" of range(0) games (any number, also more than the
// 262,144 the list holds), in the three ways the program meets it:
// - Checked: the file checked and counted, its games not yet read in, as at
//   start-up, where nothing reads the list before the first window needs it;
// - Listed: checked, counted and the list read in, as a statistics opening
//   after a change;
// - Unchanged: loading again a file that has not changed since it was
//   listed, as the statistics window mostly does.
enum class TLoad { Checked, Listed, Unchanged };
void LoadFile(benchmark::State& state, TLoad load) {
  const auto games = static_cast<uint32_t>(state.range(0));
  const bench::TBenchFolder folder("qvbench-");
  if (!folder.Made()) return state.SkipWithError("no temporary folder");
  Options.LastPath = folder.Path().string();
  const std::filesystem::path file = folder.Path() / "history.dat";
  WriteFileSafely(file, SyntheticHistoryFile(games, games));
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) - std::chrono::hours(24));
  LoadHistoryFile();
  for (auto _ : state) {
    if (load != TLoad::Unchanged) NoteHistoryChanged();  // the list may differ from the file: read it
    LoadHistoryFile();
    if (load == TLoad::Checked)
      benchmark::DoNotOptimize(GamesPerMode);
    else
      benchmark::DoNotOptimize(HistoryEntries[kHistoryCapacity - 1]);
  }
  if (HistoryEndIndex() != std::min(games, kHistoryCapacity)) state.SkipWithError("load lost games");
}
void BM_LoadFileChecked(benchmark::State& state) {
  LoadFile(state, TLoad::Checked);
}
void BM_LoadFileListed(benchmark::State& state) {
  LoadFile(state, TLoad::Listed);
}
void BM_LoadUnchangedFile(benchmark::State& state) {
  LoadFile(state, TLoad::Unchanged);
}
BENCHMARK(BM_LoadFileChecked)
    ->Arg(0)
    ->Arg(kHistoryCapacity)
    ->Arg(1000000)
    ->ArgName("games")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFileListed)
    ->Arg(0)
    ->Arg(kHistoryCapacity)
    ->Arg(1000000)
    ->ArgName("games")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadUnchangedFile)
    ->Arg(0)
    ->Arg(kHistoryCapacity)
    ->Arg(1000000)
    ->ArgName("games")
    ->Unit(benchmark::kMicrosecond);

// Appending one won game to "history.dat" of range(0) games, as the win flow
// does: the file read and checked, rewritten beside and renamed over, the
// folder flushed. The file grows by one record per iteration.
void BM_AppendRecord(benchmark::State& state) {
  const auto games = static_cast<uint32_t>(state.range(0));
  const bench::TBenchFolder folder("qvbench-");
  if (!folder.Made()) return state.SkipWithError("no temporary folder");
  Options.LastPath = folder.Path().string();
  Options.doHistoryLog = true;
  WriteFileSafely(folder.Path() / "history.dat", SyntheticHistoryFile(games, games));
  for (auto _ : state)
    if (!AppendHistoryRecord()) return state.SkipWithError("append failed");
}
BENCHMARK(BM_AppendRecord)->Arg(0)->Arg(100000)->ArgName("games")->Unit(benchmark::kMillisecond);

// Every query over a full list, one benchmark each.
template <typename Q>
void BM_Query(benchmark::State& state, Q query) {
  FillHistory(static_cast<uint32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(query());
}

uint16_t s16;
uint8_t a8, b8;
#define QV_QUERY(name, expr) \
  BENCHMARK_CAPTURE(BM_Query, name, [] { return expr; })->Arg(kHistoryCapacity)->Unit(benchmark::kMillisecond)
QV_QUERY(CountModeGames, CountModeGames(1) + CountModeFlagGames(1) + CountModeNonFlagGames(1));
QV_QUERY(CountFlagGames, CountFlagGames() + CountNonFlagGames());
QV_QUERY(FindBestTime, FindBestTime(2, s16, a8));
QV_QUERY(FindWorstTime, FindWorstTime(2, s16, a8));
QV_QUERY(FindBest3bvs, FindBest3bvs(2, a8, b8));
QV_QUERY(FindWorst3bvs, FindWorst3bvs(2, a8, b8));
QV_QUERY(FindMin3BV, FindMin3BV(2, s16));
QV_QUERY(FindMax3BV, FindMax3BV(2, s16));
QV_QUERY(AverageTime, (AverageTime(2, s16, a8), s16));
QV_QUERY(Average3bvs, (Average3bvs(2, a8, b8), a8));
QV_QUERY(Average3BV, (Average3BV(2, s16, a8), s16));
QV_QUERY(AverageAll3bvs, (AverageAll3bvs(a8, b8), a8));
QV_QUERY(FavouriteModeText, FavouriteModeText());
QV_QUERY(AverageHourText, AverageHourText());
QV_QUERY(AverageDateText, AverageDateText());
// A single finder call from a fresh start: verification of the index included.
QV_QUERY(NextDistinctTimeAfterBest, (FindBestTime(2, s16, a8), NextDistinctTime(2, 100, 0, s16, a8)));
QV_QUERY(Next3bvsWithTiesAfterBest,
         (TopListAvailable.fill(1), FindBest3bvs(2, a8, b8), Next3bvsWithTies(2, 1, 0, a8, b8)));

// A complete top list of the expert level. range(1): 0 time, 1 rate;
// range(2): 0 distinct values, 1 with ties; range(3): 1 changes the list first, so the index is rebuilt.
template <typename Q>
void BM_TopList(benchmark::State& state) {
  const uint32_t n = static_cast<uint32_t>(state.range(0));
  const bool rate = state.range(1) != 0, ties = state.range(2) != 0, cold = state.range(3) != 0;
  FillHistory(n);
  if (n <= 16384 &&
      naive::TopList<naive::Real>(2, rate, ties) != naive::TopList<naive::Reference>(2, rate, ties))
    return state.SkipWithError("the list differs from the reference");
  size_t rows = 0;
  for (auto _ : state) {
    if (cold) {  // a changed list: the index is checked and rebuilt
      HistoryEntries[0].Hundredths ^= 1;
      NoteHistoryChanged();
    }
    rows = naive::TopList<Q>(2, rate, ties).size();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_TEMPLATE(BM_TopList, naive::Real)
    ->ArgsProduct({{16384, kHistoryCapacity}, {0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_TopList, naive::Reference)
    ->ArgsProduct({{16384}, {0, 1}, {0, 1}, {0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
}  // namespace qv
