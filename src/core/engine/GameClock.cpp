#include "engine/GameClock.h"

#include "base/CountersWindowOps.h"
#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/MainView.h"
#include "base/Options.h"
#include "base/Seams.h"
#include "engine/GameFlow.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "engine/Generation.h"
#include "engine/MouseMoves.h"
#include "engine/Recording.h"

namespace qv {
namespace {

constexpr int64_t kNanosPerHundredth = 10'000'000;
constexpr uint32_t kLastHundredth = 999 * 100;  // 999.00: the clock never goes further

TSeam<IClockHost> g_host("ClockHost");

// The stopwatch: while it runs, the clock shows baseHundredths plus the
// hundredths elapsed since baseNs.
struct Stopwatch {
  bool running = false;
  int64_t baseNs = 0;
  uint32_t baseHundredths = 0;
} g_watch;
QV_SHARED(g_watch);

// Counts the stops of the stopwatch: see ClockRunNumber.
uint32_t g_runNumber = 0;
QV_SHARED(g_runNumber);

void StopStopwatch() {
  g_watch.running = false;
  ++g_runNumber;
}

// Minimising stopped the clock; only then does restoring start it again.
bool g_stoppedByMinimise = false;
QV_SHARED(g_stoppedByMinimise);

uint32_t ClockInHundredths() {
  return GameClock.Seconds * 100u + GameClock.Hundredths;
}

void StartStopwatch() {
  g_watch.running = true;
  g_watch.baseNs = MonotonicClock().NowNanoseconds();
  g_watch.baseHundredths = ClockInHundredths();
}

// One hundredth forward, as one tick of a 10 ms timer. Returns whether the
// clock display shows a change.
bool StepOneHundredth(int x, int y) {
  bool paint;
  if (GameClock.Hundredths < 99) {
    ++GameClock.Hundredths;
    const uint8_t h = GameClock.Hundredths;
    paint = (GameClock.Seconds <= 9 || h % 10 == 0) && (Options.doShowTenths || h == 0);
  } else {
    GameClock.Hundredths = 0;
    if (GameClock.Seconds < 999) ++GameClock.Seconds;
    paint = true;
  }
  RecordTimerSample(x, y);
  return paint && Options.doTimer;
}

// Advances the clock to the stopwatch's time, one recorded sample per hundredth.
// Returns whether the clock display must be repainted.
bool CatchUp(int x, int y) {
  const int64_t elapsed = MonotonicClock().NowNanoseconds() - g_watch.baseNs;
  uint64_t target =
      g_watch.baseHundredths + static_cast<uint64_t>(elapsed > 0 ? elapsed : 0) / kNanosPerHundredth;
  if (target > kLastHundredth) target = kLastHundredth;
  bool paint = false;
  while (ClockInHundredths() < target) paint = StepOneHundredth(x, y) || paint;
  return paint;
}

void PointerSample(int& x, int& y) {
  ClockHost().PointerOnBoard(x, y);
  x = ClampBoardPixel(x, BoardWidth());
  y = ClampBoardPixel(y, BoardHeight());
}

}  // namespace

IClockHost& ClockHost() {
  return g_host.Get();
}

void SetClockHost(IClockHost* host) {
  g_host.Install(host);
}

void SetGameClock(uint16_t seconds, uint8_t hundredths) {
  GameClock.Seconds = seconds;
  GameClock.Hundredths = hundredths;
  if (g_watch.running) StartStopwatch();
}

void EnableClock() {
  if (!g_watch.running && !PlaybackMode) StartStopwatch();
  Timer().SetEnabled(true);
}

void DisableClock() {
  StopStopwatch();
  Timer().SetEnabled(false);
}

void StartTimer() {
  if (Timer().Enabled()) return;
  SetGameClock(Options.doZeroTimer0 ? 0 : 1, 0);
  EnableClock();
}

void StartGameClock() {
  NowLocalTime();
  GameStartStamp = BuildGameStartStamp();
  GameEndStamp.clear();
  Timer().SetInterval(10);
  GameFlow().StartTimer();
  WaitingFirstClick = 0;
  BoardTouched = 0;
}

void StopGame() {
  if (PlaybackMode) DisableClock();
  if (WaitingFirstClick == 0) {
    GameOver = 1;
    DisableClock();
  }
}

uint32_t ClockRunNumber() {
  return g_runNumber;
}

void UpdateGameClock() {
  if (!g_watch.running || PlaybackMode || GameOver || Options.doDisableTimer || ClockHost().IdleWindowShown())
    return;
  int x, y;
  PointerSample(x, y);
  if (CatchUp(x, y)) MainView().PaintTimer();
}

void timerTimer() {
  if (GameOver || Options.doDisableTimer) return;
  if (ClockHost().IdleWindowShown()) {
    // The clock stands while the window shows, however long: the stopwatch
    // stops with it and starts again from the clock's value at the next
    // tick after it; a stop counted on every idle tick also makes playback
    // count its time from that tick on.
    StopStopwatch();
    return;
  }
  if (!PlaybackMode && BoardTouched == 0) {
    GameFlow().ClickNew();
    return;
  }
  if (!PlaybackMode && Options.doClipCursor) ClockHost().ClipCursorToBoard();
  if (GameClock.Seconds > 998) {
    StopGame();
    DebugLog("you are too slow. sorry, game is over");
    GameFlow().GameLost(0, 0);
    return;
  }
  if (PlaybackMode) {
    ClockHost().PlaybackTick();
    return;
  }
  int x, y;
  PointerSample(x, y);
  if (!g_watch.running) StartStopwatch();
  const uint32_t before = ClockInHundredths();
  bool paint = CatchUp(x, y);
  if (ClockInHundredths() == before) return;  // less than a hundredth since the last tick
  CountersWindowOps().Render();
  if (paint) MainView().PaintTimer();
}

void ApplicationEvents1Minimize() {
  if (WaitingFirstClick != 0) return;
  if (Timer().Enabled()) {
    UpdateGameClock();
    g_stoppedByMinimise = true;
  }
  DisableClock();
}

void ApplicationEvents1Restore() {
  const bool resume = g_stoppedByMinimise;
  g_stoppedByMinimise = false;
  if (resume && WaitingFirstClick == 0 && !GameOver && !Options.doDisableTimer) EnableClock();
}

}  // namespace qv
