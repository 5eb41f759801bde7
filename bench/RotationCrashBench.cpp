// 1,000 processes killed (SIGKILL) at random moments of last-three
// rotations, once with distinct games and once with runs of byte-identical
// games (the same board played again): the figures are the kills after which
// a slot was empty (gaps), after which the slots did not hold the returned
// saves newest first (lost), after which a slot's replay was another game
// than its board (unpaired), and the temporary files left behind before and
// after the start-up sweep. The reference is the plain rotation that renames
// 2 to 3, 1 to 2 and a named temporary file to 1, for the replays and then
// for the boards. Each of these runs once;
// the last two benchmarks time one rotation without kills.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchFolder.h"
#include "replay/LastReplays.h"
#include "support/RotationCrash.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 1000;

// The plain rotation: a named temporary file, then renames that leave a
// slot empty between two of them.
bool RenameSet(const std::array<fs::path, 3>& slots, std::string_view bytes) {
  std::string name = (slots[0].parent_path() / "rotation-XXXXXX.tmp").string();
  const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
  if (fd < 0) return false;
  const bool written =
      ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written) return false;
  std::error_code ec;
  for (int i = 1; i >= 0; --i)
    if (fs::exists(slots[i], ec) && ::rename(slots[i].c_str(), slots[i + 1].c_str()) != 0) return false;
  return ::rename(name.c_str(), slots[0].c_str()) == 0;
}

bool RenameRotation(const TRotationSlots& slots, std::string_view bytes) {
  return RenameSet({slots[0].replay, slots[1].replay, slots[2].replay}, bytes) &&
         RenameSet({slots[0].board, slots[1].board, slots[2].board}, bytes);
}

bool PairedRotation(const TRotationSlots& slots, std::string_view bytes) {
  return RotateSlots(slots, bytes, bytes);
}

void Run(benchmark::State& state, const test::TRotate& rotate, bool repeated) {
  for (auto _ : state) {
    const fs::path folder = bench::NewBenchFolder("qv-rotation-");
    const test::TRotationCrashFigures f =
        test::RunRotationCrashes(folder, kKills, 12, std::chrono::hours(1), rotate, repeated);
    // The reference's own temporary names count as left behind too.
    int plainLeft = 0;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().extension() == ".tmp") ++plainLeft;
    bench::RemoveBenchFolder(folder);
    state.counters["kills"] = f.kills;
    state.counters["returned"] = static_cast<double>(f.returned);
    state.counters["gaps"] = f.gaps;
    state.counters["lost"] = f.lost;
    state.counters["unpaired"] = f.unpaired;
    state.counters["tempsAfterKills"] = f.tempsLeft + plainLeft;
    state.counters["tempsAfterStartUp"] = f.tempsAfterStartUp + plainLeft;
  }
}

void BM_RotationUnderKills(benchmark::State& state) {
  Run(state, PairedRotation, false);
}
BENCHMARK(BM_RotationUnderKills)->Iterations(1)->Unit(benchmark::kSecond);

void BM_RotationOfRepeatedGamesUnderKills(benchmark::State& state) {
  Run(state, PairedRotation, true);
}
BENCHMARK(BM_RotationOfRepeatedGamesUnderKills)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ReferenceRenameRotationUnderKills(benchmark::State& state) {
  Run(state, RenameRotation, false);
}
BENCHMARK(BM_ReferenceRenameRotationUnderKills)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ReferenceRenameRotationOfRepeatedGamesUnderKills(benchmark::State& state) {
  Run(state, RenameRotation, true);
}
BENCHMARK(BM_ReferenceRenameRotationOfRepeatedGamesUnderKills)->Iterations(1)->Unit(benchmark::kSecond);

// The time of one rotation of full slots, without kills.
void Time(benchmark::State& state, const test::TRotate& rotate) {
  const bench::TBenchFolder run("qv-rotation-");
  const fs::path& folder = run.Path();
  TRotationSlots slots;
  for (int k = 0; k < 3; ++k) {
    const std::string prefix = "_last_" + std::to_string(k + 1) + "_";
    slots[k] = {folder / (prefix + "board.qbf"), folder / (prefix + "replay.qvf")};
  }
  // Files of different games, so no rotation can skip a copy.
  std::array<std::string, 4> games;
  for (size_t i = 0; i < games.size(); ++i) games[i] = test::RotationPayload(i + 1);
  size_t n = 0;
  for (; n < 3; ++n) rotate(slots, games[n]);
  for (auto _ : state)
    if (!rotate(slots, games[n++ % games.size()])) state.SkipWithError("rotation failed");
}

void BM_OneRotation(benchmark::State& state) {
  Time(state, PairedRotation);
}
BENCHMARK(BM_OneRotation)->Unit(benchmark::kMillisecond);

void BM_ReferenceOneRenameRotation(benchmark::State& state) {
  Time(state, RenameRotation);
}
BENCHMARK(BM_ReferenceOneRenameRotation)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
