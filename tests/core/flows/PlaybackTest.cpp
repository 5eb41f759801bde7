// Games played headless through the real handlers, clock and game flows,
// then played back tick by tick through the real clock tick: from memory
// (preview) and from a saved file, with the progress bar's controls.

#include <gtest/gtest.h>

#include <functional>

#include "base/DebugProtocol.h"
#include "core/replay/ReplayFixtures.h"
#include "engine/GameClock.h"
#include "engine/GameFlow.h"
#include "engine/GameTexts.h"
#include "engine/GameTimer.h"
#include "engine/MouseMoves.h"
#include "flows/GameFlows.h"
#include "flows/NewGame.h"
#include "replay/Playback.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayReader.h"
#include "support/TestBoards.h"

namespace qv::test {
namespace {

// Mines: (1,0) (6,0) (3,2) (0,4) (7,4) (2,6) (5,6) (4,7) (7,7) (0,7).
const std::vector<std::string> kBoard = {
    ".*....*.", "........", "...*....", "........", "*......*", "........", "..*..*..", "*...*..*",
};

class PlaybackClockHost : public IClockHost {
 public:
  bool idle = false;
  bool IdleWindowShown() override { return idle; }
  void PlaybackTick() override { PlaybackTimerTick(); }
};

// How late the timer delivers its ticks: a fixed irregular pattern, and a
// long stall every 97th tick, as when the window is busy.
int LateMs(int tick) {
  static constexpr int kLate[] = {0, 3, 1, 5, 2, 0, 4};
  return kLate[tick % 7] + (tick % 97 == 96 ? 30 : 0);
}

// The real time that `hundredths` of replay time take at the speed.
double RealMs(int hundredths, int speed) {
  return hundredths * 10.0 * 100 / SpeedFactor(speed);
}

class FakeProgressBar : public IProgressBarView {
 public:
  int minimum = -1, maximum = -1, position = -1, shows = 0;
  bool visible = false;
  std::string progressLabel, speedLabel;
  // Shows what playback keeps for the bar, as the window does.
  void StateChanged() override {
    const TProgressBarState& s = ProgressBarState();
    minimum = s.minimum, maximum = s.maximum, position = s.position;
    progressLabel = s.progressLabel, speedLabel = s.speedLabel;
  }
  void Show() override { visible = true, ++shows; }
  void Hide() override { visible = false; }
};

class FakePlaybackHost : public IPlaybackHost {
 public:
  int x = -1, y = -1;
  bool cursorShown = false;
  // Runs once at the next tick, as a control served between ticks.
  std::function<void()> pending;
  void ShowCursor(int cx, int cy) override { x = cx, y = cy, cursorShown = true; }
  void PlaceCursor(int cx, int cy) override { x = cx, y = cy; }
  void HideCursor() override { cursorShown = false; }
  // What the window side does when playback asks for the progress bar.
  std::function<void()> buildBar;
  void BuildProgressBar() override {
    if (buildBar) buildBar();
  }
  void ProcessPendingEvents() override {
    if (!pending) return;
    auto work = std::move(pending);
    pending = nullptr;
    work();
  }
};

struct TOutcome {
  TBoardGrid display;
  uint16_t left, right, both, solved;
  TGameClock clock;
  bool operator==(const TOutcome&) const = default;
};

TOutcome Outcome() {
  return {DisplayBoard, LeftClicks, RightClicks, DoubleClicks, Solved3BV, GameClock};
}

class PlaybackTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    SetGameFlow(&EngineGameFlow());
    SetClockHost(&clockHost);
    SetProgressBarView(&bar);
    SetPlaybackHost(&host);
    InitTextDefaults();
    ApplyDefaultOptions();
    Options.LastPath = home.path().string();
    Options.TimeDecimalSeparator = ',';
  }

  // 10 ms of the running game; the timer delivers ticks only while enabled.
  void Tick(int n) {
    for (int i = 0; i < n; ++i) {
      monotonic.AdvanceMs(10);
      if (Timer().Enabled()) timerTimer();
    }
  }
  void Click(int cx, int cy, TMouseButton b = mbLeft) {
    boxMouseDown(BoardImageSender, b, cx * 16 + 5, cy * 16 + 9);
    Tick(4);
    boxMouseUp(BoardImageSender, b, cx * 16 + 5, cy * 16 + 9);
    Tick(13);
  }
  void Move(int x, int y) {
    boxMouseMove(BoardImageSender, x, y);
    Tick(3);
  }

  // A loaded beginner board: the first left release starts the clock.
  void StartGame() {
    LoadTestBoard(kBoard);
    GameMode = gmBeginner;
    WaitingFirstClick = 1;
    BoardLoaded = 1;
    GameClock = {1, 0};
    ClearReplayEvents();
  }
  // Opening, moves, a flag and a chord with both buttons.
  void PlayOpening() {
    Click(3, 4);
    Move(20, 8);
    Move(21, 9);
    Click(1, 0, mbRight);
    boxMouseDown(BoardImageSender, mbLeft, 40, 24);
    boxMouseDown(BoardImageSender, mbRight, 40, 24);
    Tick(5);
    boxMouseUp(BoardImageSender, mbLeft, 40, 24);
    boxMouseUp(BoardImageSender, mbRight, 40, 24);
    Tick(30);
  }
  void PlayToWin() {
    for (int x = 0; x <= BoardMaxX && !GameOver; ++x)
      for (int y = 0; y <= BoardMaxY && !GameOver; ++y)
        if (SolutionBoard(x, y) != cellMine && !IsOpenedNumber(DisplayBoard(x, y))) Click(x, y);
  }

  // A tick of the timer, `lateMs` after its interval.
  void PlaybackTick(int lateMs = 0) {
    monotonic.AdvanceMs(Timer().Interval() + lateMs);
    timerTimer();
  }
  // Ticks late by the irregular pattern until the playback stops. Returns
  // the milliseconds it took.
  int64_t PlayLateTicksToEnd() {
    const int64_t start = monotonic.nanoseconds;
    for (int i = 0; Timer().Enabled() && !GameOver && i < 100000; ++i) PlaybackTick(LateMs(i));
    return (monotonic.nanoseconds - start) / 1'000'000;
  }
  // A started game whose recording holds one pointer sample per hundredth
  // from 1,00 on for `hundredths`.
  void RecordSamples(int hundredths) {
    SetBoard(gmCustom, 7, 7, {{0, 0}, {7, 7}});
    DisplayBoard.Fill(cellClosed);
    WaitingFirstClick = 0;
    ClearReplayEvents();
    for (int t = 0; t <= hundredths; ++t) {
      TReplayEvent& e = ReplayEventBuffer[ReplayEventCount++];
      e.Seconds = static_cast<uint16_t>(1 + t / 100);
      e.Hundredths = static_cast<uint8_t>(t % 100);
      e.X = static_cast<uint16_t>(t % 128);
    }
  }
  int ClockInHundredths() const { return GameClock.Seconds * 100 + GameClock.Hundredths; }

  // Ticks on time until the playback stops; checks on every tick that the
  // clock runs on and shows the time reached, short of the next event to
  // play. Returns the ticks handled.
  int PlayBackToEnd() {
    int ticks = 0;
    while (Timer().Enabled() && !GameOver && ticks < 100000) {
      const TGameClock before = GameClock;
      PlaybackTick();
      ++ticks;
      if (!Timer().Enabled() || GameOver) break;
      const TReplayEvent& next = ReplayEventBuffer[PlaybackIndex];
      EXPECT_LT(ClockInHundredths(), next.Seconds * 100 + next.Hundredths);
      EXPECT_LT(before.Seconds * 100 + before.Hundredths, ClockInHundredths());
      EXPECT_EQ(bar.position, ClockInHundredths());
    }
    return ticks;
  }

  void ExpectRewound() {
    EXPECT_EQ(PlaybackIndex, 0u);
    EXPECT_EQ(GameClock, (TGameClock{1, 0}));
    for (int x = 0; x <= BoardMaxX; ++x)
      for (int y = 0; y <= BoardMaxY; ++y) ASSERT_EQ(DisplayBoard(x, y), cellClosed);
    EXPECT_EQ(LeftClicks + RightClicks + DoubleClicks + Solved3BV, 0);
  }

  PlaybackClockHost clockHost;
  FakeProgressBar bar;
  FakePlaybackHost host;
};

TEST_F(PlaybackTest, WonGamePreviewedAndPlayedFromFileReproducesBoardCountersAndTime) {
  StartGame();
  PlayOpening();
  PlayToWin();
  ASSERT_EQ(GameOver, 1);
  ASSERT_TRUE(IsWon());
  const TOutcome played = Outcome();
  ASSERT_GT(played.right, 0);
  ASSERT_GT(played.both, 0);
  const uint32_t recorded = ReplayEventCount;
  ASSERT_TRUE(SaveReplay(home.path() / "game.qvf"));

  btnPreviewReplayClick();
  EXPECT_EQ(PlaybackMode, 1);
  EXPECT_EQ(PreviewMode, 1);
  EXPECT_EQ(ReplayEventCount, recorded - 1);
  EXPECT_TRUE(Timer().Enabled());
  EXPECT_EQ(Timer().Interval(), 10);
  EXPECT_TRUE(bar.visible);
  const TReplayEvent& last = ReplayEventBuffer[ReplayEventCount];
  EXPECT_EQ(bar.minimum, 100);
  EXPECT_EQ(bar.maximum, last.Seconds * 100 + last.Hundredths);
  EXPECT_TRUE(host.cursorShown);
  EXPECT_EQ(host.x, ReplayEventBuffer[0].X);
  ExpectRewound();
  EXPECT_NE(DebugProtocolText().find("preview replay load success"), std::string::npos);

  const int ticks = PlayBackToEnd();
  EXPECT_EQ(Outcome(), played);
  EXPECT_EQ(GameOver, 1);
  EXPECT_FALSE(Timer().Enabled());
  // At speed 20 one tick of 10 ms plays one recorded hundredth: the game's own time.
  EXPECT_NEAR(ticks, (played.clock.Seconds - 1) * 100 + played.clock.Hundredths, 1);

  // From the file, after a new game, as the Play Video command does.
  NewBtnClick();
  Options.doMarks = true;
  Options.doShowProbabilities = Options.doDisableTimer = Options.doMustHave8 = true;
  PlayVideoFileChosen((home.path() / "game.qvf").string());
  EXPECT_EQ(PlaybackMode, 1);
  EXPECT_EQ(PreviewMode, 0);
  EXPECT_TRUE(NoCheatOptions());
  EXPECT_FALSE(Options.doMarks);  // the replay's own setting
  EXPECT_TRUE(Timer().Enabled());
  PlayBackToEnd();
  EXPECT_EQ(Outcome(), played);
  EXPECT_FALSE(Timer().Enabled());
  // The replayed game is over: the pause button cannot play on past its end.
  PauseBtnClick();
  EXPECT_FALSE(Timer().Enabled());
}

TEST_F(PlaybackTest, UnfinishedGameStopsAfterItsLastEventAndRestartsFromClosedBoard) {
  StartGame();
  PlayOpening();
  const TOutcome played = Outcome();
  btnPreviewReplayClick();
  ASSERT_EQ(PlaybackMode, 1);
  const TReplayEvent last = ReplayEventBuffer[ReplayEventCount];

  PlayBackToEnd();
  EXPECT_FALSE(Timer().Enabled());
  EXPECT_EQ(PlaybackIndex, 0u);
  EXPECT_EQ(GameOver, 0);
  EXPECT_EQ(GameClock, (TGameClock{last.Seconds, last.Hundredths}));
  const TOutcome first = Outcome();
  EXPECT_EQ(first.display, played.display);
  EXPECT_EQ(first.left, played.left);
  EXPECT_EQ(first.solved, played.solved);

  // The board shows the end: resuming would replay onto it, so pause does nothing.
  PauseBtnClick();
  EXPECT_FALSE(Timer().Enabled());
  timerTimer();
  EXPECT_EQ(Outcome(), first);

  RestartBtnClick();
  ExpectRewound();
  EXPECT_TRUE(Timer().Enabled());
  PlayBackToEnd();
  EXPECT_EQ(Outcome(), first);
}

TEST_F(PlaybackTest, LossEndsPlaybackWithClockAtTheLosingStep) {
  SetBoard(gmCustom, 7, 7, {{0, 0}, {7, 7}});
  DisplayBoard.Fill(cellClosed);
  WaitingFirstClick = 0;
  // A number opened, then the mine at (0, 0) at 1,50; pointer samples follow.
  SetEvents({{1, 0, 100, 100, LD},
             {1, 0, 100, 100, LU},
             {1, 50, 5, 5, LD},
             {1, 50, 5, 5, LU},
             {2, 0, 5, 5, 0},
             {2, 10, 5, 5, 0}});
  btnPreviewReplayClick();
  ASSERT_EQ(PlaybackMode, 1);
  PlayBackToEnd();
  EXPECT_EQ(GameOver, 1);
  EXPECT_EQ(DisplayBoard(0, 0), cellExploded);
  EXPECT_EQ(GameClock, (TGameClock{1, 50}));
  EXPECT_EQ(bar.progressLabel, "1,50");
  EXPECT_FALSE(Timer().Enabled());
}

TEST_F(PlaybackTest, PauseAndStopHoldThePlaybackEvenWhenServedInsideATick) {
  StartGame();
  PlayOpening();
  const TOutcome played = Outcome();
  btnPreviewReplayClick();
  for (int i = 0; i < 3; ++i) PlaybackTick();
  const uint32_t index = PlaybackIndex;
  ASSERT_GT(index, 0u);

  // Paused from within the tick's message processing: this tick plays nothing.
  host.pending = [] { PauseBtnClick(); };
  const TOutcome before = Outcome();
  PlaybackTick();
  EXPECT_FALSE(Timer().Enabled());
  EXPECT_EQ(PlaybackIndex, index);
  EXPECT_EQ(Outcome(), before);
  timerTimer();  // a late tick of the disabled timer
  EXPECT_EQ(PlaybackIndex, index);

  PauseBtnClick();
  EXPECT_TRUE(Timer().Enabled());
  EXPECT_TRUE(host.cursorShown);
  PlaybackTick();
  EXPECT_GT(PlaybackIndex, index);

  // Stopped inside a tick: the closed board stays closed.
  host.pending = [] { StopBtnClick(); };
  PlaybackTick();
  EXPECT_FALSE(Timer().Enabled());
  EXPECT_FALSE(host.cursorShown);
  EXPECT_EQ(PlaybackMode, 1);
  ExpectRewound();

  // Resuming from the stop plays from the start.
  PauseBtnClick();
  PlayBackToEnd();
  EXPECT_EQ(DisplayBoard, played.display);
  EXPECT_EQ(Solved3BV, played.solved);
  EXPECT_EQ(DoubleClicks, played.both);
}

// Until the bar is built, playback keeps what it would show; the first show
// asks the host to build it, and it starts from what was kept. It is created
// only once it is built.
TEST_F(PlaybackTest, ABarBuiltOnItsFirstShowStartsFromWhatPlaybackKept) {
  SetProgressBarView(nullptr);
  int builds = 0;
  host.buildBar = [&] {
    ++builds;
    SetProgressBarView(&bar);
    bar.StateChanged();
  };
  EXPECT_FALSE(ProgressBarFormCreated());
  PlaybackSpeedChanged(40);
  SetProgressLabelText("0,50");
  HideProgressBar();
  EXPECT_EQ(builds, 0) << "hiding builds nothing";
  EXPECT_EQ(ProgressBarState().speedLabel, "2,00x");
  EXPECT_EQ(ProgressBarState().progressLabel, "0,50");
  StartGame();
  PlayOpening();
  PlayToWin();
  btnPreviewReplayClick();
  EXPECT_EQ(builds, 1);
  EXPECT_TRUE(bar.visible);
  EXPECT_EQ(bar.speedLabel, "2,00x");
  const TReplayEvent& last = ReplayEventBuffer[ReplayEventCount];
  EXPECT_EQ(bar.maximum, last.Seconds * 100 + last.Hundredths);
  EXPECT_EQ(bar.position, 100);
  HideProgressBar();
  ShowProgressBar();
  EXPECT_EQ(builds, 1);
  EXPECT_TRUE(ProgressBarFormCreated());
}

TEST_F(PlaybackTest, LateTicksKeepTheReplaysOwnTimeAtEverySpeed) {
  for (int speed : {kSpeedMin, kSpeedRealTime, kSpeedMax}) {
    RecordSamples(1000);
    PlaybackSpeedChanged(speed);
    btnPreviewReplayClick();
    ASSERT_TRUE(Timer().Enabled());
    const double expected = RealMs(1000, speed);
    EXPECT_NEAR(static_cast<double>(PlayLateTicksToEnd()), expected, expected / 100) << speed;
    EXPECT_EQ(GameClock, (TGameClock{11, 0})) << speed;
    EXPECT_EQ(PlaybackIndex, 0u);
  }
}

TEST_F(PlaybackTest, SlowAndFastPlaybackWithLateTicksReproducesTheGame) {
  StartGame();
  PlayOpening();
  PlayToWin();
  ASSERT_TRUE(IsWon());
  const TOutcome played = Outcome();

  PlaybackSpeedChanged(kSpeedMin);
  btnPreviewReplayClick();
  PlayLateTicksToEnd();
  EXPECT_EQ(Outcome(), played);
  // Several recorded steps per tick: each is played at its own time.
  PlaybackSpeedChanged(kSpeedMax);
  RestartBtnClick();
  PlayLateTicksToEnd();
  EXPECT_EQ(Outcome(), played);
}

TEST_F(PlaybackTest, PauseIdleWindowAndSpeedChangeKeepTheTimeReached) {
  RecordSamples(1000);
  btnPreviewReplayClick();
  const int64_t start = monotonic.nanoseconds;
  for (int i = 0; i < 100; ++i) PlaybackTick(LateMs(i));
  const int elapsedMs = static_cast<int>((monotonic.nanoseconds - start) / 1'000'000);
  EXPECT_EQ(ClockInHundredths(), 100 + elapsedMs / 10);

  // Neither a pause nor an idle window's time counts.
  PauseBtnClick();
  monotonic.AdvanceMs(5000);
  timerTimer();  // a late tick of the disabled timer
  PauseBtnClick();
  const uint32_t index = PlaybackIndex;
  const uint32_t reached = ClockInHundredths();
  clockHost.idle = true;
  for (int i = 0; i < 1000; ++i) PlaybackTick();  // a window shown for 10 s
  clockHost.idle = false;
  EXPECT_EQ(PlaybackIndex, index);
  // The first tick after it goes on from where the replay stood.
  PlaybackTick();
  EXPECT_LE(ClockInHundredths(), reached + 1);

  // The rest plays at 5,00x from the time reached.
  PlaybackSpeedChanged(kSpeedMax);
  const double expected = RealMs(1000 - elapsedMs / 10, kSpeedMax);
  EXPECT_NEAR(static_cast<double>(PlayLateTicksToEnd()), expected, RealMs(1000, kSpeedRealTime) / 100);
  EXPECT_EQ(GameClock, (TGameClock{11, 0}));
  EXPECT_EQ(bar.progressLabel, "11,00");  // the last event's time
}

TEST_F(PlaybackTest, SpeedSetsIntervalAndLabel) {
  struct Case {
    int speed;
    uint16_t interval;
    const char* label;
  };
  for (const Case& c : {Case{1, 200, "0,05x"}, Case{3, 66, "0,15x"}, Case{20, 10, "1,00x"},
                        Case{30, 6, "1,50x"}, Case{40, 5, "2,00x"}, Case{41, 2, "5,00x"}}) {
    EXPECT_EQ(PlaybackInterval(c.speed), c.interval) << c.speed;
    EXPECT_EQ(SpeedLabelText(c.speed), c.label) << c.speed;
  }
  EXPECT_EQ(SpeedAfterKey(41, true), 41);
  EXPECT_EQ(SpeedAfterKey(1, false), 1);
  EXPECT_EQ(SpeedAfterKey(20, true), 21);

  // Outside playback the game's 10 ms tick stays.
  Timer().SetInterval(10);
  PlaybackSpeedChanged(41);
  EXPECT_EQ(Timer().Interval(), 10);
  EXPECT_EQ(bar.speedLabel, "5,00x");
  StartGame();
  PlayOpening();
  btnPreviewReplayClick();
  EXPECT_EQ(Timer().Interval(), 2);
  PlaybackSpeedChanged(1);
  EXPECT_EQ(Timer().Interval(), 200);
  EXPECT_EQ(PlaybackSpeedSetting, 1);
}

TEST_F(PlaybackTest, ProgressArrowKeysStepByTenAndRoundHalvesToEven) {
  struct Case {
    int position;
    bool right;
    int expected;
  };
  for (const Case& c :
       {Case{100, true, 110}, Case{125, true, 140}, Case{135, true, 140}, Case{134, true, 140},
        Case{136, true, 150}, Case{995, true, 1000}, Case{990, true, 1000}, Case{125, false, 120},
        Case{135, false, 120}, Case{10, false, 0}, Case{15, false, 0}}) {
    EXPECT_EQ(ProgressAfterKey(c.position, 1000, c.right), c.expected) << c.position << " " << c.right;
  }
}

TEST_F(PlaybackTest, RefusedFileChangesNothingAndStartsNewGame) {
  SetGameFlow(&flow);
  SetBoard(gmIntermediate, 15, 15, {{2, 3}});
  Options.doMarks = true;
  SetEvents({{1, 0, 5, 6, LD}, {1, 0, 5, 6, LU}});
  const TBoardGrid solution = SolutionBoard;
  const TReplayEvent second = ReplayEventBuffer[1];
  WriteBytes(home.path() / "bad.qvf", "not a replay at all");

  PlayVideoFileChosen((home.path() / "bad.qvf").string());
  EXPECT_EQ(PlaybackMode, 0);
  EXPECT_EQ(PreviewMode, 0);
  ASSERT_EQ(view.infos.size(), 1u);
  EXPECT_EQ(view.infos[0].rfind("File \"", 0), 0u);
  EXPECT_EQ(flow.calls, std::vector<std::string>{"ClickNew"});
  EXPECT_EQ(GameMode, gmIntermediate);
  EXPECT_EQ(BoardMaxX, 15);
  EXPECT_EQ(SolutionBoard, solution);
  EXPECT_TRUE(Options.doMarks);
  EXPECT_EQ(ReplayEventBuffer[1], second);
  EXPECT_FALSE(bar.visible);

  // A wrong extension is refused before the file is read.
  view.infos.clear();
  flow.calls.clear();
  WriteBytes(home.path() / "game.txt", "x");
  PlayVideoFileChosen((home.path() / "game.txt").string());
  EXPECT_EQ(view.infos, std::vector<std::string>{"Not an Quorvex Video File"});
  EXPECT_TRUE(flow.calls.empty());
  EXPECT_EQ(PlaybackMode, 0);
}

TEST_F(PlaybackTest, PreviewDoesNothingBeforeTheStartOrWithAidsOnUnofficialBoard) {
  StartGame();
  btnPreviewReplayClick();  // not started
  EXPECT_EQ(PlaybackMode, 0);

  PlayOpening();
  Options.doShowMinesPos = true;
  btnPreviewReplayClick();
  EXPECT_EQ(PlaybackMode, 0);
  EXPECT_FALSE(bar.visible);
  EXPECT_TRUE(Timer().Enabled());  // the game goes on
}

}  // namespace
}  // namespace qv::test
