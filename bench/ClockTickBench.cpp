// The cost of one clock tick during play: the clock brought up to date, the
// counters rendered from the default template (only while their window is
// shown), one pointer sample recorded and the repaint of the clock requested.
// The tick runs every 10 ms: the target is under 1 % of that period, 100
// microseconds.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "BenchFolder.h"
#include "base/FData.h"
#include "base/Options.h"
#include "base/Seams.h"
#include "counters/CounterTemplate.h"
#include "counters/CountersWindow.h"
#include "engine/GameClock.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "engine/Generation.h"
#include "engine/Recording.h"

namespace {

namespace fs = std::filesystem;

class StepClock : public qv::IMonotonicClock {
 public:
  int64_t now = 0;
  int64_t NowNanoseconds() override { return now; }
};

class NoWindow : public qv::ICountersView {};

// A counters window that is hidden: the tick renders nothing.
class HiddenWindow : public qv::ICountersView {
 public:
  bool Shown() override { return false; }
};

// A running expert game in its 100th second with the default counters template.
void SetUpGame(StepClock& clock, qv::ICountersView& view, const fs::path& folder) {
  qv::ResetSharedState();
  qv::ApplyDefaultOptions();
  qv::Options.LastPath = folder.string();
  fs::copy_file(fs::path(QV_SOURCE_DIR) / "data" / qv::kCounterTemplateFileName, qv::CounterTemplatePath(),
                fs::copy_options::overwrite_existing);
  qv::LoadCountersTemplate();
  qv::SetMonotonicClock(&clock);
  qv::SetCountersView(&view);
  qv::GameMode = qv::gmExpert;
  qv::BoardMaxX = 29;
  qv::BoardMaxY = 15;
  qv::MineCount = 99;
  qv::GenerateBoard(5, 5);
  qv::WaitingFirstClick = 0;
  qv::BoardTouched = 1;
  qv::Solved3BV = qv::Get3BV() / 3;
  qv::LeftClicks = 80;
  qv::RightClicks = 20;
  qv::StartTimer();
  qv::SetGameClock(100, 0);
}

template <class TWindow>
void BM_ClockTick(benchmark::State& state) {
  StepClock clock;
  TWindow view;
  const qv::bench::TBenchFolder folder("qv-clock-bench-");
  if (!folder.Made()) return state.SkipWithError("no temporary folder");
  SetUpGame(clock, view, folder.Path());
  int64_t ticks = 0;
  for (auto _ : state) {
    clock.now += 10'000'000;
    qv::timerTimer();
    if (++ticks % 40'000 == 0) {  // keep the recording and the clock inside their limits
      state.PauseTiming();
      qv::ClearReplayEvents();
      qv::SetGameClock(100, 0);
      state.ResumeTiming();
    }
  }
  qv::SetCountersView(nullptr);
  qv::ResetSharedState();
}
BENCHMARK(BM_ClockTick<NoWindow>)->Name("BM_ClockTick")->Unit(benchmark::kMicrosecond);
// The same tick while the counters window is hidden.
BENCHMARK(BM_ClockTick<HiddenWindow>)->Name("BM_ClockTickCountersHidden")->Unit(benchmark::kMicrosecond);

}  // namespace
