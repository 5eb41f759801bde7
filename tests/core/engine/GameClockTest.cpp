/*
 * Tests the game clock, which timerTimer advances from the fake monotonic time rather than by
 * counting ticks. It covers the starting value, catching up after a stalled thread, pausing while
 * an idle window shows or the application is minimised, the timeout at 999, and how often the
 * timer is repainted. The fixture starts from a touched, started 8 x 8 game with the timer option
 * on; TickAfter moves the fake time on and then runs one tick.
 */
#include "engine/GameClock.h"

#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "support/Fakes.h"

namespace qv {
namespace {

class GameClockTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Options.doTimer = true;
    BoardMaxX = 7;
    BoardMaxY = 7;
    WaitingFirstClick = 0;
    BoardTouched = 1;
  }
  // One tick after the given milliseconds of real time.
  void TickAfter(int ms) {
    monotonic.AdvanceMs(ms);
    timerTimer();
  }
  std::string Clock() const {
    // Hundredths are not zero-padded: "1.1" is one hundredth past one second.
    return std::to_string(GameClock.Seconds) + "." + std::to_string(GameClock.Hundredths);
  }
};

TEST_F(GameClockTest, StartTimerStartsAtOneOrZeroAndNeverResetsARunningClock) {
  StartTimer();
  EXPECT_TRUE(Timer().Enabled());
  EXPECT_EQ(Clock(), "1.0");
  TickAfter(250);
  // A second start keeps the running value 1.25 instead of going back to 1.0.
  StartTimer();
  EXPECT_EQ(Clock(), "1.25");

  DisableClock();
  Options.doZeroTimer0 = true;
  StartTimer();
  // After the clock is disabled, the zero-timer aid makes a new start read 0.0.
  EXPECT_EQ(Clock(), "0.0");
}

TEST_F(GameClockTest, AStalledThreadLosesNoTime) {
  StartTimer();
  TickAfter(10);
  EXPECT_EQ(Clock(), "1.1");
  TickAfter(230);  // the user-interface thread was busy for 230 ms
  // The 230 ms between ticks are all counted: 23 hundredths at once.
  EXPECT_EQ(Clock(), "1.24");
  TickAfter(4);  // less than a hundredth: nothing changes
  TickAfter(4);
  EXPECT_EQ(Clock(), "1.24");
  TickAfter(4);
  // The remainder is kept: 4 + 4 + 4 ms reach the 25th hundredth on the third tick.
  EXPECT_EQ(Clock(), "1.25");
}

class IdleHost : public IClockHost {
 public:
  bool idle = false;
  bool IdleWindowShown() override { return idle; }
};

TEST_F(GameClockTest, TheTimeAWindowStandsOpenIsNotCounted) {
  IdleHost host;
  SetClockHost(&host);
  StartTimer();
  TickAfter(100);
  EXPECT_EQ(Clock(), "1.10");
  host.idle = true;  // the statistics window opens
  TickAfter(5000);
  // Neither ticks nor this update count time while the idle window shows.
  UpdateGameClock();  // a mouse event meanwhile does not count the time either
  TickAfter(10);
  EXPECT_EQ(Clock(), "1.10");
  host.idle = false;
  // This tick only restarts the stopwatch, so its 10 ms are lost and 20 ms later the clock reads
  // 1.12.
  TickAfter(10);  // the first tick after it starts the stopwatch again
  TickAfter(20);
  EXPECT_EQ(Clock(), "1.12");
  SetClockHost(nullptr);
}

TEST_F(GameClockTest, TimesOutAt999AsALossOnTheTopLeftCell) {
  StartTimer();
  SetGameClock(998, 99);
  TickAfter(10);
  // Reaching 999.0 does not yet end the game; the loss comes on the next tick.
  EXPECT_EQ(Clock(), "999.0");
  EXPECT_TRUE(flow.calls.empty());
  TickAfter(10);
  EXPECT_EQ(Clock(), "999.0");
  EXPECT_EQ(GameOver, 1);
  EXPECT_FALSE(Timer().Enabled());
  EXPECT_EQ(NewestDebugLine(), "you are too slow. sorry, game is over");
  ASSERT_EQ(flow.calls.size(), 1u);
  // The loss is reported on the top-left cell.
  EXPECT_EQ(flow.calls[0], "GameLost 0,0");
}

TEST_F(GameClockTest, ALongStallStopsAt999) {
  StartTimer();
  SetGameClock(990, 0);
  TickAfter(60'000);
  EXPECT_EQ(Clock(), "999.0");
  // A long stall caps the clock at 999.0 without ending the game on that same tick.
  EXPECT_EQ(GameOver, 0);
}

TEST_F(GameClockTest, IdleRules) {
  StartTimer();
  Options.doDisableTimer = true;
  TickAfter(5000);
  EXPECT_EQ(Clock(), "1.0") << "the disabled timer never advances nor times out";
  Options.doDisableTimer = false;

  BoardTouched = 0;
  TickAfter(10);
  // An untouched board gets a tick that asks for a new game instead.
  EXPECT_EQ(flow.calls, std::vector<std::string>{"ClickNew"});
}

TEST_F(GameClockTest, MinimiseAndRestorePauseTheClock) {
  StartTimer();
  TickAfter(500);
  ApplicationEvents1Minimize();
  EXPECT_FALSE(Timer().Enabled());
  monotonic.AdvanceMs(10'000);
  ApplicationEvents1Restore();
  EXPECT_TRUE(Timer().Enabled());
  TickAfter(10);
  // The 10 s minimised are not counted: 500 ms plus 10 ms give 51 hundredths.
  EXPECT_EQ(Clock(), "1.51");

  ApplicationEvents1Minimize();
  GameOver = 1;
  ApplicationEvents1Restore();
  EXPECT_FALSE(Timer().Enabled()) << "a game that ended is not resumed";
}

TEST_F(GameClockTest, RestoreResumesOnlyWhatMinimiseStopped) {
  StartTimer();
  StopGame();
  GameOver = 0;  // e.g. playback paused the clock, not the minimise
  ApplicationEvents1Minimize();
  ApplicationEvents1Restore();
  // The timer was stopped before minimising, so restoring leaves it off.
  EXPECT_FALSE(Timer().Enabled());
}

TEST_F(GameClockTest, StopGameLocksOnlyAStartedGame) {
  WaitingFirstClick = 1;
  StopGame();
  // Before the first click there is nothing to lock, so GameOver stays 0.
  EXPECT_EQ(GameOver, 0);
  WaitingFirstClick = 0;
  StartTimer();
  StopGame();
  EXPECT_EQ(GameOver, 1);
  EXPECT_FALSE(Timer().Enabled());
}

TEST_F(GameClockTest, RepaintsOnlyWhenTheShownDigitsChange) {
  struct Case {
    bool tenths;
    int ticks;
    int paints;
  } cases[] = {
      {false, 100, 1},   // 1.00 .. 2.00: once per second
      {true, 100, 100},  // below ten seconds: every hundredth
  };
  for (const Case& c : cases) {
    // SetUp runs again to reset the clock and state between cases.
    SetUp();
    view.calls.clear();
    Options.doShowTenths = c.tenths;
    StartTimer();
    for (int i = 0; i < c.ticks; ++i) TickAfter(10);
    EXPECT_EQ(view.Count("PaintTimer"), c.paints) << c.tenths;
  }
  SetUp();
  view.calls.clear();
  Options.doShowTenths = true;
  StartTimer();
  SetGameClock(20, 0);
  for (int i = 0; i < 100; ++i) TickAfter(10);
  // 100 ticks of 10 ms from 20,00 cover one second, ten tenths.
  EXPECT_EQ(view.Count("PaintTimer"), 10) << "above ten seconds: every tenth";
}

}  // namespace
}  // namespace qv
