// How closely playback keeps the replay's own time when the timer's ticks
// come late and irregularly. A recording of one pointer sample per hundredth
// is previewed at 0,05x, 1,00x and 5,00x through the real clock tick.
//
// Simulated: the clock moves by the timer's interval plus a late delivery of
// 0..3 ms at every tick, and every 64th tick comes 40 ms late, as when the
// window is busy. Real time: ticks paced by sleeping for the interval.
//
// Reported: drift_% is how much longer (+) or shorter (-) the playback took
// than the replay's length divided by the speed (target: within 1 %);
// stepPerTick_% is the drift of playing one recorded hundredth per tick with
// the same ticks, the naive reference.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "base/FData.h"
#include "base/Options.h"
#include "base/Seams.h"
#include "engine/GameClock.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "engine/Recording.h"
#include "replay/Playback.h"

namespace {

constexpr int64_t kNanosPerMs = 1'000'000;
constexpr int64_t kNanosPerHundredth = 10 * kNanosPerMs;

class StepClock : public qv::IMonotonicClock {
 public:
  int64_t now = 1'000'000'000;
  int64_t NowNanoseconds() override { return now; }
};

class PlaybackOnlyHost : public qv::IClockHost {
 public:
  void PlaybackTick() override { qv::PlaybackTimerTick(); }
};

// Late deliveries of a tick: 0..3 ms, and 40 ms on every 64th tick.
class Lateness {
 public:
  int64_t Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    const int64_t late = static_cast<int64_t>((state_ >> 33) % (3 * kNanosPerMs + 1));
    return ++count_ % 64 == 0 ? late + 40 * kNanosPerMs : late;
  }

 private:
  uint64_t state_ = 0x5eed;
  int64_t count_ = 0;
};

// The real-time length of `hundredths` of replay time at the speed.
double ExpectedNanos(int hundredths, int speed) {
  const int factor = speed == qv::kSpeedMax ? 500 : speed * 5;
  return static_cast<double>(hundredths) * kNanosPerHundredth * 100.0 / factor;
}

// A started game whose recording holds one pointer sample per hundredth from
// 1,00 for `hundredths`, previewed at `speed` (the playback runs).
void PreviewRecording(int hundredths, int speed) {
  qv::ResetSharedState();
  qv::ApplyDefaultOptions();
  qv::GameMode = qv::gmCustom;
  qv::BoardMaxX = qv::BoardMaxY = 7;
  qv::MineCount = 1;
  qv::SolutionBoard.Fill(qv::cellOpen0);
  qv::DisplayBoard.Fill(qv::cellClosed);
  qv::WaitingFirstClick = 0;
  qv::ClearReplayEvents();
  for (int t = 0; t <= hundredths; ++t) {
    qv::TReplayEvent& e = qv::ReplayEventBuffer[qv::ReplayEventCount++];
    e.Seconds = static_cast<uint16_t>(1 + t / 100);
    e.Hundredths = static_cast<uint8_t>(t % 100);
    e.X = static_cast<uint16_t>(t % 128);
    e.Y = static_cast<uint16_t>(t / 128 % 128);
  }
  qv::PlaybackSpeedChanged(speed);
  qv::btnPreviewReplayClick();
}

void Report(benchmark::State& state, double playedNs, double referenceNs, double expectedNs) {
  state.counters["drift_%"] = (playedNs / expectedNs - 1.0) * 100.0;
  state.counters["stepPerTick_%"] = (referenceNs / expectedNs - 1.0) * 100.0;
}

void BM_PlaybackDriftSimulated(benchmark::State& state) {
  const int speed = static_cast<int>(state.range(0));
  const int hundredths = 2000;
  StepClock clock;
  PlaybackOnlyHost host;
  for (auto _ : state) {
    PreviewRecording(hundredths, speed);
    qv::SetMonotonicClock(&clock);
    qv::SetClockHost(&host);
    qv::RestartBtnClick();  // from the simulated clock's now
    const int64_t start = clock.now;
    const int64_t interval = qv::Timer().Interval() * kNanosPerMs;
    Lateness late;
    while (qv::Timer().Enabled() && !qv::GameOver) {
      clock.now += interval + late.Next();
      qv::timerTimer();
    }
    const double played = static_cast<double>(clock.now - start);
    // One step per tick needs a tick for every recorded hundredth.
    Lateness again;
    double reference = 0;
    for (int i = 0; i <= hundredths; ++i) reference += static_cast<double>(interval + again.Next());
    Report(state, played, reference, ExpectedNanos(hundredths, speed));
  }
  qv::ResetSharedState();
}
BENCHMARK(BM_PlaybackDriftSimulated)
    ->Arg(1)
    ->Arg(qv::kSpeedRealTime)
    ->Arg(qv::kSpeedMax)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_PlaybackDriftRealTime(benchmark::State& state) {
  const int speed = static_cast<int>(state.range(0));
  // About two seconds of real time at either speed.
  const int hundredths = speed == qv::kSpeedMax ? 1000 : 200;
  PlaybackOnlyHost host;
  for (auto _ : state) {
    PreviewRecording(hundredths, speed);
    qv::SetClockHost(&host);
    const auto interval = std::chrono::milliseconds(qv::Timer().Interval());
    qv::RestartBtnClick();
    const auto start = std::chrono::steady_clock::now();
    int64_t ticks = 0;
    while (qv::Timer().Enabled() && !qv::GameOver) {
      std::this_thread::sleep_for(interval);
      qv::timerTimer();
      ++ticks;
    }
    const double played =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    const double reference = played / static_cast<double>(ticks) * (hundredths + 1);
    Report(state, played, reference, ExpectedNanos(hundredths, speed));
  }
  qv::ResetSharedState();
}
BENCHMARK(BM_PlaybackDriftRealTime)
    ->Arg(qv::kSpeedRealTime)
    ->Arg(qv::kSpeedMax)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
