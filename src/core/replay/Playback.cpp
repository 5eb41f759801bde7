#include "replay/Playback.h"

#include <algorithm>

#include "base/AsciiText.h"
#include "base/CountersWindowOps.h"
#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/MainView.h"
#include "base/Options.h"
#include "base/Seams.h"
#include "engine/GameClock.h"
#include "engine/GameFlow.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "engine/MouseMoves.h"
#include "engine/Recording.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayReader.h"

namespace qv {
namespace {

TSeam<IProgressBarView> g_view("ProgressBarView");
TProgressBarState g_barState;
QV_SHARED(g_barState);

// What the bar shows changes: the record first, then the bar when it exists.
template <class F>
void ChangeBar(F change) {
  change(g_barState);
  if (g_view) g_view->StateChanged();
}
TSeam<IPlaybackHost> g_host("PlaybackHost");
// The last event was played: the board shows the replay's end, so only a
// restart (not a resume) may play again.
bool g_ended = false;
QV_SHARED(g_ended);

IPlaybackHost& Host() {
  return g_host.Get();
}

// The bar is built the first time playback shows it; it starts from ProgressBarState().
void BuildMissingProgressBar() {
  if (!g_view) Host().BuildProgressBar();
}

constexpr int kProgressMin = 100;

int TimeInHundredths(uint16_t seconds, uint8_t hundredths) {
  return seconds * 100 + hundredths;
}

int TimeInHundredths(const TReplayEvent& e) {
  return TimeInHundredths(e.Seconds, e.Hundredths);
}

// The playback's own clock: the replay time reached grows by the speed times
// the monotonic time that passed while the clock ran, so late or dropped
// ticks never slow the replay down. The time stands while the clock stands
// (pause, minimised, an idle window) and is carried over a speed change.
struct TPlaybackClock {
  // Replay time reached, in nanoseconds x 100: exact for every speed factor.
  int64_t reached = 0;
  // The monotonic time and the clock run of the last advance.
  int64_t lastNs = 0;
  uint32_t run = 0;
} g_playClock;
QV_SHARED(g_playClock);

constexpr int64_t kReachedPerHundredth = 100 * 10'000'000;

// Counts from now on, keeping the time reached.
void AnchorPlaybackClock() {
  g_playClock.lastNs = MonotonicClock().NowNanoseconds();
  g_playClock.run = ClockRunNumber();
}

// Back to the first event's time, which is due at once.
void RewindPlaybackClock() {
  g_playClock.reached = TimeInHundredths(ReplayEventBuffer[0]) * kReachedPerHundredth;
  AnchorPlaybackClock();
}

// Adds the time since the last advance at the current speed, when the clock
// ran all that time; otherwise counts from now on.
void AdvancePlaybackClock() {
  const int64_t now = MonotonicClock().NowNanoseconds();
  const int64_t elapsed = now - g_playClock.lastNs;
  if (g_playClock.run == ClockRunNumber() && Timer().Enabled() && elapsed > 0)
    g_playClock.reached += elapsed * SpeedFactor(PlaybackSpeedSetting);
  g_playClock.lastNs = now;
  g_playClock.run = ClockRunNumber();
}

// The replay time reached, in hundredths.
int64_t ReachedHundredths() {
  return g_playClock.reached / kReachedPerHundredth;
}

// The last event of the loaded replay (slot 0 when the count is out of range).
const TReplayEvent& LastEvent() {
  return ReplayEventBuffer[ReplayEventCount < kReplayEventSlots ? ReplayEventCount : 0];
}

// The position bar over the whole replay, at its start.
void ResetProgress() {
  ChangeBar([](TProgressBarState& bar) {
    bar.minimum = kProgressMin;
    bar.maximum = std::max(kProgressMin, TimeInHundredths(LastEvent()));
    bar.position = kProgressMin;
  });
}

void ReleaseHeldButtons() {
  LeftButtonHeld = RightButtonHeld = MiddleButtonHeld = 0;
}

void ZeroCounters() {
  LeftClicks = RightClicks = DoubleClicks = Solved3BV = 0;
}

void ShowCursorAtFirstEvent() {
  Host().ShowCursor(ReplayEventBuffer[0].X, ReplayEventBuffer[0].Y);
}

void SetIntervalFromSpeed() {
  Timer().SetInterval(PlaybackInterval(PlaybackSpeedSetting));
}

// Prepares the loaded replay (file or preview) for playback; it does not run yet.
void PreparePlayback(bool preview) {
  DisableClock();
  MainView().ReloadInterface();
  SetGameClock(1, 0);
  ResetProgress();
  ChangeBar([](TProgressBarState& bar) { bar.trackBarsShown = true; });
  BuildMissingProgressBar();
  if (ProgressBarFormCreated()) ShowProgressBar();
  ClearAidOptions();
  PlaybackIndex = 0;
  g_ended = false;
  RewindPlaybackClock();
  ReleaseHeldButtons();
  ShowCursorAtFirstEvent();
  GameOver = 0;
  PlaybackMode = 1;
  PreviewMode = preview ? 1 : 0;
  MainView().PaintChangedCells();
  DebugLog(preview ? "preview replay load success" : "replay load success");
}

// The end of the recording: nothing left to play at PlaybackIndex. Rewinds
// and stops the timer then.
bool EndOfRecording() {
  if (PlaybackIndex <= ReplayEventCount && PlaybackIndex < kReplayEventSlots &&
      ReplayEventBuffer[PlaybackIndex].Seconds != 0)
    return false;
  PlaybackIndex = 0;
  g_ended = true;
  DisableClock();
  return true;
}

// Playback runs: loaded, not over, timer on. A control served between ticks
// (pause, stop, New, another replay) may have changed any of these.
bool PlaybackRunning() {
  return PlaybackMode && !GameOver && Timer().Enabled();
}

void PlayEvent(const TReplayEvent& e) {
  Host().PlaceCursor(e.X, e.Y);
  // Every event is first a move to its position; then its buttons in a fixed order.
  boxMouseMove(ReplaySender, e.X, e.Y);
  if (e.MiddleDown) boxMouseDown(ReplaySender, mbMiddle, e.X, e.Y);
  if (e.RightDown) boxMouseDown(ReplaySender, mbRight, e.X, e.Y);
  if (e.LeftDown) boxMouseDown(ReplaySender, mbLeft, e.X, e.Y);
  if (e.MiddleUp) boxMouseUp(ReplaySender, mbMiddle, e.X, e.Y);
  if (e.LeftUp) boxMouseUp(ReplaySender, mbLeft, e.X, e.Y);
  if (e.RightUp) boxMouseUp(ReplaySender, mbRight, e.X, e.Y);
}

// The clock, the position bar and the counters at the playback's time.
void ShowPlaybackTime() {
  ChangeBar([](TProgressBarState& bar) {
    bar.position = TimeInHundredths(GameClock.Seconds, GameClock.Hundredths);
    bar.progressLabel = FormatGameTime(GameClock.Seconds, GameClock.Hundredths);
  });
  MainView().PaintTimer();
  CountersWindowOps().Render();
}

bool HasQvfExtension(const std::string& name) {
  if (name.size() < 4) return false;
  return UpperAscii(std::string_view(name).substr(name.size() - 4)) == ".QVF";
}

}  // namespace

const TProgressBarState& ProgressBarState() {
  return g_barState;
}
void SetProgressBarView(IProgressBarView* view) {
  g_view.Install(view);
}
bool ProgressBarFormCreated() {
  return static_cast<bool>(g_view);
}
void SetPlaybackHost(IPlaybackHost* host) {
  g_host.Install(host);
}

uint16_t PlaybackInterval(int speed) {
  speed = std::clamp(speed, kSpeedMin, kSpeedMax);
  if (speed == kSpeedMax) return 2;
  return static_cast<uint16_t>(200 / speed);
}

int SpeedFactor(int speed) {
  speed = std::clamp(speed, kSpeedMin, kSpeedMax);
  return speed == kSpeedMax ? 500 : speed * 5;
}

std::string SpeedLabelText(int speed) {
  const int factor = SpeedFactor(speed);
  return FormatGameTime(static_cast<uint16_t>(factor / 100), static_cast<uint8_t>(factor % 100)) + "x";
}

int SpeedAfterKey(int speed, bool right) {
  return std::clamp(speed + (right ? 1 : -1), kSpeedMin, kSpeedMax);
}

int ProgressAfterKey(int position, int maximum, bool right) {
  // Rounds n / 10 to the nearest integer, halves to the even one.
  const auto roundTen = [](int n) {
    const int q = n / 10, r = n % 10;
    if (r > 5 || (r == 5 && q % 2 != 0)) return (q + 1) * 10;
    return q * 10;
  };
  if (right) return position >= maximum - 10 ? maximum : roundTen(position + 10);
  return position <= 10 ? 0 : roundTen(position - 10);
}

void ClearAidOptions() {
  tOptionsSet& o = Options;
  o.doDisableTimer = o.doZeroTimer0 = o.doAutoFlag = o.doDisableGroupOpen = false;
  o.doDisableRightClicks = o.doInfiniteLives = o.doShowProbabilities = o.doShowMinesPos = false;
  o.doShow3BVAfterGameStart = o.doMustHave7 = o.doMustHave8 = o.doApprox3BV = o.doApprox3BV2 = false;
}

bool StartReplayPlayback(const std::filesystem::path& file) {
  if (!AcceptReplayFile(file)) {
    ReportRefusedReplay(file.string());
    PlaybackMode = 0;
    PreviewMode = 0;
    GameFlow().ClickNew();
    return false;
  }
  PreparePlayback(false);
  return true;
}

void PlayVideoFileChosen(const std::string& fileName) {
  if (fileName.empty()) return;
  if (!HasQvfExtension(fileName)) {
    ShowInfo("Not an Quorvex Video File");
    return;
  }
  StartReplayPlayback(fileName);
  if (PlaybackMode) RestartBtnClick();
}

void btnPreviewReplayClick() {
  if (!ReplayMayBeSaved() || WaitingFirstClick) return;
  // While recording the count is the next free slot; from here on it is
  // the index of the last recorded event, as after loading a file.
  ReplayEventCount = std::min(ReplayEventCount, kReplayEventSlots - 1);
  while (ReplayEventCount > 0 && ReplayEventBuffer[ReplayEventCount].Seconds == 0) {
    ReplayEventBuffer[ReplayEventCount] = TReplayEvent{};
    --ReplayEventCount;
  }
  FillMissingPositions();
  PreparePlayback(true);
  if (PlaybackMode) RestartBtnClick();
}

void PlayReplayStep(uint16_t seconds, uint8_t hundredths) {
  for (;;) {
    if (PlaybackIndex >= kReplayEventSlots) return;
    // A copy: the handlers may start a new game, which clears the recording.
    const TReplayEvent e = ReplayEventBuffer[PlaybackIndex];
    PlayEvent(e);
    ++PlaybackIndex;
    if (PlaybackIndex > ReplayEventCount || PlaybackIndex >= kReplayEventSlots) return;
    const TReplayEvent& next = ReplayEventBuffer[PlaybackIndex];
    if (next.Seconds != seconds || next.Hundredths != hundredths || (seconds == 0 && hundredths == 0)) return;
  }
}

void PlaybackTimerTick() {
  Host().ProcessPendingEvents();
  if (!PlaybackRunning() || EndOfRecording()) return;
  AdvancePlaybackClock();
  const int64_t reached = ReachedHundredths();
  bool played = false;
  while (TimeInHundredths(ReplayEventBuffer[PlaybackIndex]) <= reached) {
    const TReplayEvent& e = ReplayEventBuffer[PlaybackIndex];
    // The handlers see the clock at the time of the step they play.
    SetGameClock(e.Seconds, e.Hundredths);
    PlayReplayStep(e.Seconds, e.Hundredths);
    played = true;
    // A game the step won or lost keeps the clock at the time it ended; the
    // end flows stopped the timer (a replayed file's game never counts as
    // started, so its end need not set GameOver) and only a restart plays again.
    if (GameOver || !PlaybackMode || !Timer().Enabled()) {
      g_ended = PlaybackMode != 0;
      return;
    }
    if (EndOfRecording()) {
      ShowPlaybackTime();  // the label ends on the last event's time
      return;
    }
  }
  // Between steps the clock runs on with the time reached, which is short of
  // the next step's time.
  if (!played && reached == GameClock.Seconds * 100 + GameClock.Hundredths) return;
  SetGameClock(static_cast<uint16_t>(reached / 100), static_cast<uint8_t>(reached % 100));
  ShowPlaybackTime();
}

void StopBtnClick() {
  if (!PlaybackMode) return;
  DisableClock();
  DisplayBoard.Fill(cellClosed);
  SetGameClock(1, 0);
  ZeroCounters();
  PlaybackIndex = 0;
  g_ended = false;
  RewindPlaybackClock();
  ResetProgress();
  ShowProgressBar();
  MainView().SetFace(imf1);
  SetIntervalFromSpeed();
  ReleaseHeldButtons();
  Host().HideCursor();
  Host().PlaceCursor(ReplayEventBuffer[0].X, ReplayEventBuffer[0].Y);
  GameOver = 0;
  PlaybackMode = 1;
  MainView().PaintChangedCells();
}

void RestartBtnClick() {
  if (!PlaybackMode) return;
  StopBtnClick();
  if (PlaybackIndex > ReplayEventCount) return;
  DisplayBoard.Fill(cellClosed);
  PlaybackIndex = 0;
  SetGameClock(1, 0);
  ZeroCounters();
  ResetProgress();
  MainView().SetFace(imf1);
  SetIntervalFromSpeed();
  ShowProgressBar();
  ShowCursorAtFirstEvent();
  ClearAidOptions();
  PlaybackMode = 1;
  GameOver = 0;
  StartTimer();
  ReleaseHeldButtons();
  CountersWindowOps().SetGreen(false);
  CountersWindowOps().Render();
  MainView().PaintChangedCells();
  EnableClock();
  RewindPlaybackClock();
}

void PauseBtnClick() {
  if (!PlaybackMode || g_ended || PlaybackIndex > ReplayEventCount || PlaybackIndex >= kReplayEventSlots)
    return;
  if (Timer().Enabled()) {
    AdvancePlaybackClock();  // the time reached at the pause is kept
    DisableClock();
    return;
  }
  EnableClock();
  AnchorPlaybackClock();
  Host().ShowCursor(ReplayEventBuffer[PlaybackIndex].X, ReplayEventBuffer[PlaybackIndex].Y);
}

void PlaybackSpeedChanged(int speed) {
  // The time reached so far counts at the old speed.
  if (PlaybackMode) AdvancePlaybackClock();
  PlaybackSpeedSetting = std::clamp(speed, kSpeedMin, kSpeedMax);
  ChangeBar([](TProgressBarState& bar) { bar.speedLabel = SpeedLabelText(PlaybackSpeedSetting); });
  // Outside playback the timer counts the game's hundredths: its interval stays.
  if (PlaybackMode) SetIntervalFromSpeed();
}

void ShowProgressBar() {
  BuildMissingProgressBar();
  if (g_view) g_view->Show();
  if (Options.doShowCounters) CountersWindowOps().Show();
}

void HideProgressBar() {
  if (g_view) g_view->Hide();
}

void HidePlaybackCursor() {
  Host().HideCursor();
}

void SetProgressLabelText(const std::string& text) {
  ChangeBar([&text](TProgressBarState& bar) { bar.progressLabel = text; });
}

void ProgressBarFormCreate(const std::string& commandLineFile) {
  if (commandLineFile.empty()) {
    HideProgressBar();
    return;
  }
  StartReplayPlayback(commandLineFile);
  if (PlaybackMode) RestartBtnClick();
}

}  // namespace qv
