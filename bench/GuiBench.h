#pragma once
// What the window benchmarks share. Their main function owns the Qt
// application for the whole run and, before it goes, destroys what the
// benchmarks built (a static application or window would be destroyed after
// Qt's own clean-up and crash the exit). Their files live in a folder of
// their own under the temporary folder (TMPDIR honoured), removed at the end.
// In one benchmark file, at namespace scope: QV_GUI_BENCHMARK_MAIN()

#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BenchFolder.h"

namespace qv::bench {

inline std::vector<std::function<void()>>& CleanUps() {
  static std::vector<std::function<void()>> cleanUps;
  return cleanUps;
}

// Runs at the end of the run, while the application still lives; the last
// added runs first (windows go before the folder they were given).
inline void AtEnd(std::function<void()> cleanUp) {
  CleanUps().push_back(std::move(cleanUp));
}

// A new folder under the temporary folder, removed at the end of the run.
inline std::filesystem::path MakeBenchFolder(const std::string& prefix) {
  const std::filesystem::path folder = NewBenchFolder(prefix);
  if (!folder.empty()) AtEnd([folder] { RemoveBenchFolder(folder); });
  return folder;
}

inline int RunGuiBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Without a runtime folder Qt makes one under the temporary folder and
  // leaves it there; the run's own is removed with the other folders.
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
    qputenv("XDG_RUNTIME_DIR", MakeBenchFolder("qv-bench-runtime-").string().c_str());
  {
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (auto it = CleanUps().rbegin(); it != CleanUps().rend(); ++it) (*it)();
    CleanUps().clear();
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace qv::bench

#define QV_GUI_BENCHMARK_MAIN()                     \
  int main(int argc, char** argv) {                 \
    return qv::bench::RunGuiBenchmarks(argc, argv); \
  }
