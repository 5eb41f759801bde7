// 1,000 processes killed (SIGKILL) at random moments of last-three
// rotations: the figures are the kills after which a slot was empty (gaps),
// after which a replay whose save had returned was missing (lost), and the
// temporary files left behind before and after the start-up sweep. The
// reference is the plain rotation that renames 2 to 3, 1 to 2 and a named
// temporary file to 1. Run: RotationCrashBench --benchmark_min_time=1x

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>

#include <filesystem>

#include "replay/LastReplays.h"
#include "support/RotationCrash.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 1000;

// The plain rotation: a named temporary file, then renames that leave a
// slot empty between two of them.
bool RenameRotation(const std::array<fs::path, 3>& slots, std::string_view bytes) {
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

void Run(benchmark::State& state, const test::TRotate& rotate) {
  for (auto _ : state) {
    char pattern[] = "/tmp/qv-rotation-XXXXXX";
    const fs::path folder = ::mkdtemp(pattern);
    const test::TRotationCrashFigures f =
        test::RunRotationCrashes(folder, kKills, 12, std::chrono::hours(1), rotate);
    // The reference's own temporary names count as left behind too.
    int plainLeft = 0;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().extension() == ".tmp") ++plainLeft;
    fs::remove_all(folder);
    state.counters["kills"] = f.kills;
    state.counters["returned"] = static_cast<double>(f.returned);
    state.counters["gaps"] = f.gaps;
    state.counters["lost"] = f.lost;
    state.counters["tempsAfterKills"] = f.tempsLeft + plainLeft;
    state.counters["tempsAfterStartUp"] = f.tempsAfterStartUp + plainLeft;
  }
}

void BM_RotationUnderKills(benchmark::State& state) {
  Run(state, RotateSlots);
}
BENCHMARK(BM_RotationUnderKills)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ReferenceRenameRotationUnderKills(benchmark::State& state) {
  Run(state, RenameRotation);
}
BENCHMARK(BM_ReferenceRenameRotationUnderKills)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace qv
