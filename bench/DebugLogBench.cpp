// Cost of one logged line with the window's title brought up to date, in a
// protocol that fills up to its 3000 lines and clears itself: the running
// figures against a reference that keeps a vector of lines and measures the
// whole text again for every title.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/DebugProtocol.h"

namespace {

constexpr const char* kLine = "board with \"7\" was generated with 12 attempts";

void BM_DebugLogRunningFigures(benchmark::State& state) {
  qv::ResetDebugProtocol();
  for (auto _ : state) {
    qv::DebugLog(kLine);
    std::string title = qv::DebugProtocolTitle();
    benchmark::DoNotOptimize(title);
  }
  qv::ResetDebugProtocol();
}
BENCHMARK(BM_DebugLogRunningFigures);

// The plain way: insert at the front of a vector, then join the whole text
// and count its lines for the title.
void BM_DebugLogReference(benchmark::State& state) {
  std::vector<std::string> lines;
  for (auto _ : state) {
    qv::NowLocalTime();
    lines.insert(lines.begin(), "12:00:00:000 " + std::string(kLine));
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    size_t count = 0;
    for (char c : text) count += c == '\n';
    if (count > 3000) lines.clear();
    std::string title = "Debug Protocol * [" + std::to_string(count) + " lines / " +
                        std::to_string(text.size()) + " bytes / " +
                        std::to_string(static_cast<int>(100 - count / 30.0)) + "% free]";
    benchmark::DoNotOptimize(title);
  }
}
BENCHMARK(BM_DebugLogReference);

}  // namespace
