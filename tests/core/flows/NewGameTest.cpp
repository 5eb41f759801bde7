/*
 * Checks that the new-game and level commands turn a game in the middle into a fresh game waiting
 * for its first click, and that a generated board shows or hides the counters window. SetUp sets
 * up a beginner game with counters, marks, a running clock and playback, so each command has
 * something to clear. ExpectWaitingFreshGame checks the reset common to every command. Results are
 * read from the global game state, the newest debug line and the fake view's call counts.
 */
#include "flows/NewGame.h"

#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "flows/GameFlows.h"
#include "support/CountersFakes.h"
#include "support/Fakes.h"

namespace qv {
namespace {

class NewGameTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    GameMode = gmBeginner;
    ApplyLevelTable();
    // A game in the middle: counters, marks, a running clock, playback.
    WaitingFirstClick = 0;
    GameOver = 0;
    LeftClicks = 7;
    RightClicks = 2;
    Solved3BV = 3;
    LeftButtonHeld = 1;
    // These two marks are what ExpectWaitingFreshGame later expects to find closed again.
    DisplayBoard(1, 1) = cellOpen2;
    DisplayBoard(2, 2) = cellFlag;
    GameClock = {12, 34};
    Timer().SetEnabled(true);
    PlaybackMode = 1;
    ReplayPlayerName = "Other";
  }
  void ExpectWaitingFreshGame() {
    EXPECT_EQ(WaitingFirstClick, 1);
    EXPECT_EQ(GameOver, 0);
    EXPECT_EQ(LeftClicks + RightClicks + DoubleClicks + Solved3BV, 0);
    EXPECT_EQ(LeftButtonHeld, 0);
    EXPECT_EQ(DisplayBoard(1, 1), cellClosed);
    EXPECT_EQ(DisplayBoard(2, 2), cellClosed);
    EXPECT_FALSE(Timer().Enabled());
    // After the reset the timer is back at the game's 10 ms tick.
    EXPECT_EQ(Timer().Interval(), 10);
    EXPECT_EQ(PlaybackMode, 0);
    EXPECT_TRUE(ReplayPlayerName.empty());
    // The reset asks the view to disable the save commands exactly once.
    EXPECT_EQ(view.Count("DisableSaveCommands"), 1);
  }
};

// The first click's generated board shows or hides the counters window by its option.
TEST_F(NewGameTest, AGeneratedBoardShowsTheCountersWindowByItsOption) {
  test::FakeCountersView counters;
  TScopedInstall installed(SetCountersView, &counters);
  Options.doShowCounters = true;
  EngineGameFlow().BoardGenerated();
  Options.doShowCounters = false;
  EngineGameFlow().BoardGenerated();
  EXPECT_EQ(counters.calls, (std::vector<std::string>{"Show", "Hide"}));
}

TEST_F(NewGameTest, NewInTheMiddleOfAGameStartsOver) {
  const uint32_t serial = GameSerial;
  NewBtnClick();
  ExpectWaitingFreshGame();
  // Without the zero-timer option a fresh clock shows 1,00; ZeroTimerStartsAtZero covers the other
  // case.
  EXPECT_EQ(GameClock, (TGameClock{1, 0}));
  EXPECT_NE(GameSerial, serial) << "work of the old game can tell it is stale";
  EXPECT_EQ(NewestDebugLine(), "data clearance done for beginner board 8x8, 10 mines");
  EXPECT_EQ(view.Count("HideProgressBar"), 1);
}

TEST_F(NewGameTest, ZeroTimerStartsAtZero) {
  Options.doZeroTimer0 = true;
  NewBtnClick();
  EXPECT_EQ(GameClock, (TGameClock{0, 0}));
}

TEST_F(NewGameTest, LevelCommandsSetSizeAndStartUpLevel) {
  ExpertBtnClick();
  ExpectWaitingFreshGame();
  EXPECT_EQ(GameMode, gmExpert);
  EXPECT_EQ(Options.doStartUpMode, gmExpert);
  EXPECT_EQ(BoardWidth(), 30);
  EXPECT_EQ(BoardHeight(), 16);
  EXPECT_EQ(MineCount, 99);
  EXPECT_EQ(NewestDebugLine(), "expert mode selected");
  EXPECT_EQ(view.Count("ClearBoardImage"), 1);
}

TEST_F(NewGameTest, CustomBoardsKeepTheirSizeUntilALevelIsChosen) {
  GameMode = gmCustom;
  // Maxima are zero-based: 19 and 11 give the 20x12 board named in the debug line below.
  BoardMaxX = 19;
  BoardMaxY = 11;
  MineCount = 50;
  NewBtnClick();
  EXPECT_EQ(NewestDebugLine(), "data clearance done for custom board 20x12, 50 mines");
  // Choosing a level replaces the custom size with that level's table: beginner gives width 8 and
  // 10 mines.
  BeginnerBtnClick();
  EXPECT_EQ(BoardWidth(), 8);
  EXPECT_EQ(MineCount, 10);
}

TEST_F(NewGameTest, FaceButtonShowsThePressedFace) {
  bNewGameMouseDown();
  EXPECT_EQ(view.face, imf0);
  bNewGameMouseUp();
  EXPECT_EQ(view.face, imf1);
}

}  // namespace
}  // namespace qv
