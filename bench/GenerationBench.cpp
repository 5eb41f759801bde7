// One expert board (mines, first-click move, numbers, 3BV): the engine's
// fast path against the literal reference, both drawing from the same fast
// deterministic random stream, and the same path with the program's own
// random source. Also one board of the 3BV distribution tool, with either.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "base/Seams.h"
#include "engine/CheatAids.h"
#include "engine/GameState.h"
#include "engine/Generation.h"
#include "support/ReferenceGeneration.h"

namespace qv {
namespace {

void SetExpert() {
  GameMode = gmExpert;
  BoardMaxX = 29;
  BoardMaxY = 15;
  MineCount = 99;
}

// The two paths must agree on the stream, or the comparison means nothing.
void CheckSameResult() {
  SetExpert();
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    test::FastRandom a(seed), b(seed);
    SetRandom(&a);
    DrawBoardAttempt(static_cast<uint8_t>(seed % 30), static_cast<uint8_t>(seed % 16));
    const TBoardGrid fast = SolutionBoard;
    const uint16_t bv = Board3BV;
    test::reference::DrawBoardAttempt(static_cast<int>(seed % 30), static_cast<int>(seed % 16), b);
    if (!(fast == SolutionBoard) || bv != Board3BV) std::abort();
  }
  SetRandom(nullptr);
}

void BM_ExpertBoardFast(benchmark::State& state) {
  CheckSameResult();
  SetExpert();
  test::FastRandom rng(2024);
  SetRandom(&rng);
  uint32_t i = 0;
  for (auto _ : state) {
    ++i;
    DrawBoardAttempt(static_cast<uint8_t>(i % 30), static_cast<uint8_t>(i % 16));
    benchmark::DoNotOptimize(Board3BV);
  }
  SetRandom(nullptr);
}
BENCHMARK(BM_ExpertBoardFast);

void BM_ExpertBoardReference(benchmark::State& state) {
  SetExpert();
  test::FastRandom rng(2024);
  uint32_t i = 0;
  for (auto _ : state) {
    ++i;
    test::reference::DrawBoardAttempt(static_cast<int>(i % 30), static_cast<int>(i % 16), rng);
    benchmark::DoNotOptimize(Board3BV);
  }
}
BENCHMARK(BM_ExpertBoardReference);

// The game path (mines, first-click move, numbers, 3BV) with the program's own
// random source, as every new game draws its board.
void BM_ExpertBoardProductionRandom(benchmark::State& state) {
  SetExpert();
  SetRandom(nullptr);
  uint32_t i = 0;
  for (auto _ : state) {
    ++i;
    DrawBoardAttempt(static_cast<uint8_t>(i % 30), static_cast<uint8_t>(i % 16));
    benchmark::DoNotOptimize(Board3BV);
  }
}
BENCHMARK(BM_ExpertBoardProductionRandom);

// Boards of the distribution tool: no first-click move, no copy to the game's board.
void BM_ExpertDistributionBoard(benchmark::State& state) {
  test::FastRandom rng(7);
  for (auto _ : state) benchmark::DoNotOptimize(Compute3BVDistribution(gmExpert, 1000, rng));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
}
BENCHMARK(BM_ExpertDistributionBoard);

// The same with the program's own random source, as the debug commands run it.
void BM_ExpertDistributionBoardProductionRandom(benchmark::State& state) {
  SetRandom(nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(Compute3BVDistribution(gmExpert, 1000, Rng()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
}
BENCHMARK(BM_ExpertDistributionBoardProductionRandom);

}  // namespace
}  // namespace qv
