// Whole games from New to the end through the real handlers, clock and
// game-end flows, with a fake timer, a fake monotonic clock and a temporary
// program folder: what is written, appended, counted and offered.

#include <filesystem>
#include <fstream>

#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "counters/Clipboard.h"
#include "counters/CounterTemplate.h"
#include "counters/FMath.h"
#include "engine/GameClock.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "engine/Generation.h"
#include "engine/MouseMoves.h"
#include "engine/Recording.h"
#include "flows/GameEnd.h"
#include "flows/GameFlows.h"
#include "flows/NewGame.h"
#include "history/HistoryFile.h"
#include "replay/Playback.h"
#include "replay/ReplayReader.h"
#include "support/CountersFakes.h"
#include "support/Fakes.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// What the game ends ask of the parts outside the engine: the save rules
// and the new-record dialog.
class RecordingHooks : public IReplaySaveAutomation, public INewRecordDialog {
 public:
  // Counts each run of the save rules and keeps each new-record offer in order, so a test can
  // check how often the game end asked for each.
  int saveRules = 0;
  std::vector<TNewRecordOffer> offers;
  void Run() override { ++saveRules; }
  void ShowNewRecordDialog(const TNewRecordOffer& offer) override { offers.push_back(offer); }
};

// Plays the whole recording, step by step, as the playback does.
void PlayWholeRecording() {
  PlaybackIndex = 0;
  // The loop never advances PlaybackIndex itself; PlayReplayStep must do it. The slot bound keeps
  // the reads inside ReplayEventBuffer even if ReplayEventCount is as large as the buffer.
  while (PlaybackIndex <= ReplayEventCount && PlaybackIndex < kReplayEventSlots) {
    const TReplayEvent& e = ReplayEventBuffer[PlaybackIndex];
    PlayReplayStep(e.Seconds, e.Hundredths);
  }
}

class WholeGameTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The real engine flow handles the clicks, and the hooks stand in both for the save rules and
    // for the new-record dialog.
    SetGameFlow(&EngineGameFlow());
    SetReplaySaveAutomation(&hooks);
    SetNewRecordDialog(&hooks);
    SetClipboard(&clipboard);
    InitTextDefaults();
    ApplyDefaultOptions();
    // Replays, history and the counter template are written under LastPath, so the temporary
    // folder catches every file a game leaves.
    Options.LastPath = home.path().string();
    // The template file must exist before LoadCountersTemplate reads it. Because the copy
    // overwrites, a second SetUp in the same test also works.
    fs::copy_file(test::SourceDir() / "data" / kCounterTemplateFileName, CounterTemplatePath(),
                  fs::copy_options::overwrite_existing);
    LoadCountersTemplate();
  }
  void TearDown() override {
    // The hooks and the clipboard are fixture members, so the seams are cleared before the fixture
    // goes away.
    SetReplaySaveAutomation(nullptr);
    SetNewRecordDialog(nullptr);
    SetClipboard(nullptr);
    CoreTest::TearDown();
  }

  // A left click on cell (x, y) some real time after the last event, with a tick in between.
  void Click(int x, int y, TMouseButton button = mbLeft) {
    // Time moves by 137 ms and the timer ticks once before each click, so recorded events get
    // later times. The pixel offsets of 5 and 9 fall inside a cell's 16-pixel step; cell (2, 1)
    // becomes (37, 25).
    monotonic.AdvanceMs(137);
    if (Timer().Enabled()) timerTimer();
    boxMouseDown(BoardImageSender, button, x * 16 + 5, y * 16 + 9);
    boxMouseUp(BoardImageSender, button, x * 16 + 5, y * 16 + 9);
  }
  // Opens safe cells until the game ends.
  void PlayToWin() {
    // The board is generated at the first click. The outer loop then rescans from (0, 0) after
    // each click, because a click can open many cells. The guard stops the test after 1000 clicks
    // if the game never ends.
    Click(3, 3);
    for (int guard = 0; !GameOver && guard < 1000; ++guard) {
      bool clicked = false;
      for (int x = 0; x <= BoardMaxX && !clicked; ++x)
        for (int y = 0; y <= BoardMaxY && !clicked; ++y)
          if (SolutionBoard(x, y) != cellMine && !IsOpenedNumber(DisplayBoard(x, y))) {
            Click(x, y);
            clicked = true;
          }
    }
  }
  // Opens the first unflagged mine of the board.
  void Lose() {
    // Flagged mines are skipped, such as a flag set before the first click. The mine clicked is
    // kept in `mine` so tests can find the exploded cell.
    Click(3, 3);
    for (int x = 0; x <= BoardMaxX; ++x)
      for (int y = 0; y <= BoardMaxY; ++y)
        if (SolutionBoard(x, y) == cellMine && DisplayBoard(x, y) != cellFlag) {
          mine = {x, y};
          Click(x, y);
          return;
        }
  }
  bool InProgramFolder(const std::string& name) const { return fs::exists(home.path() / name); }

  RecordingHooks hooks;
  test::FakeClipboard clipboard;
  std::pair<int, int> mine;
};

TEST_F(WholeGameTest, AWonBeginnerGameIsKeptEverywhere) {
  BeginnerBtnClick();
  PlayToWin();
  ASSERT_EQ(GameOver, 1);
  ASSERT_TRUE(IsWon());
  EXPECT_EQ(view.face, imf3);
  EXPECT_FALSE(Timer().Enabled());
  EXPECT_EQ(HistoryEndIndex(), 1u) << "one game in memory";
  EXPECT_TRUE(IsValidHistoryFile(HistoryFilePath()));
  EXPECT_EQ(GamesPerMode[gmBeginner], 1u);
  EXPECT_EQ(hooks.saveRules, 1);
  EXPECT_FALSE(clipboard.texts.empty()) << "the counters information text";
  EXPECT_EQ(view.Count("EnableSaveCommands"), 1);
  ASSERT_EQ(hooks.offers.size(), 1u) << "the first game beats the empty record";
  EXPECT_EQ(hooks.offers[0].name, "Anonymous");

  // The replay of the game verifies and plays back to the same board.
  ASSERT_TRUE(InProgramFolder("_last_1_replay.qvf"));
  // The board and the solved 3BV are taken before the replay is loaded, to compare with what
  // playback rebuilds.
  const TBoardGrid played = DisplayBoard;
  const uint16_t solved = Solved3BV;
  ASSERT_TRUE(AcceptReplayFile(home.path() / "_last_1_replay.qvf"));
  // The board, counters and game state are reset to an unplayed game, so only the recorded events
  // can make the board again.
  DisplayBoard.Fill(cellClosed);
  LeftClicks = RightClicks = DoubleClicks = Solved3BV = 0;
  WaitingFirstClick = 1;
  GameOver = 0;
  PlaybackMode = 1;
  PlayWholeRecording();
  EXPECT_EQ(Solved3BV, solved);
  // Only safe cells are compared, since how the board shows mines after the end is not part of the
  // replay check.
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y)
      if (SolutionBoard(x, y) != cellMine) {
        EXPECT_EQ(DisplayBoard(x, y), played(x, y)) << x << "," << y;
      }
}

TEST_F(WholeGameTest, ALostGameRevealsTheBoardAndKeepsTheLostRotation) {
  BeginnerBtnClick();
  Click(0, 0, mbRight);  // a flag before the first click survives generation
  Lose();
  ASSERT_EQ(GameOver, 1);
  EXPECT_EQ(DisplayBoard(mine.first, mine.second), cellExploded);
  EXPECT_EQ(view.face, imf4);
  // The flag at (0, 0) stays a flag only if generation put a mine there; otherwise it is shown as
  // a wrong flag.
  const bool flagOnMine = SolutionBoard(0, 0) == cellMine;
  EXPECT_EQ(DisplayBoard(0, 0), flagOnMine ? cellFlag : cellWrongFlag);
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y)
      if (SolutionBoard(x, y) == cellMine && !(x == mine.first && y == mine.second) && (x || y)) {
        EXPECT_EQ(DisplayBoard(x, y), cellMine);
      }
  EXPECT_TRUE(InProgramFolder("_#last_1_replay.qvf"));
  EXPECT_EQ(HistoryEndIndex(), 0u);
  EXPECT_TRUE(DebugLogContains("blast time="));
}

// The clock's ticks render no counter while their window is hidden; the
// lost game's chat text still reads the values of the game's end.
TEST_F(WholeGameTest, TicksRenderNoHiddenCounters) {
  test::FakeCountersView counters;
  SetCountersView(&counters);
  counters.shown = false;
  Options.cbBlastedCopyTemplate = true;
  Options.doIRCtype = 2;  // plain text
  SetCounterTemplateLines({"Time|TIME"});
  BeginnerBtnClick();
  Click(3, 3);
  ASSERT_EQ(GameOver, 0);
  // The count is reset after the first click, so only the 50 ticks of 10 ms each are counted.
  counters.grids = 0;
  for (int tick = 0; tick < 50; ++tick) {
    monotonic.AdvanceMs(10);
    timerTimer();
  }
  EXPECT_EQ(counters.grids, 0);
  Lose();
  ASSERT_EQ(GameOver, 1);
  // The single render comes from the chat text written at the loss, which still needs the values
  // while the window is hidden.
  EXPECT_EQ(counters.grids, 1) << "once, for the chat text";
  ASSERT_FALSE(clipboard.texts.empty());
  EXPECT_NE(clipboard.texts.back().find("Time: " + CounterValueText("TIME")), std::string::npos)
      << clipboard.texts.back();
  SetCountersView(nullptr);
}

TEST_F(WholeGameTest, WhatEachKindOfGameLeavesBehind) {
  struct Case {
    const char* name;
    void (*setup)();
    bool replay, history, counted, offered;
  } cases[] = {
      {"standard", [] {}, true, true, true, true},
      {"aid option", [] { Options.doAutoFlag = true; }, false, false, true, false},
      {"custom", [] { GameMode = gmCustom; }, true, false, false, false},
      // A level's replay holds the level's own mine count, so none is written.
      {"non-standard size", [] { MineCount = 11; }, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case runs SetUp again on an emptied folder, so the template file comes back. The case's
    // setup runs after BeginnerBtnClick, so it overrides the level's values.
    for (const auto& file : fs::directory_iterator(home.path())) fs::remove_all(file.path());
    SetUp();
    // Offers and counts from the previous case are cleared, so each case's expectations start from
    // zero.
    hooks = RecordingHooks{};
    GamesPerMode = {};
    BeginnerBtnClick();
    c.setup();
    PlayToWin();
    ASSERT_TRUE(IsWon());
    EXPECT_EQ(InProgramFolder("_last_1_replay.qvf"), c.replay);
    EXPECT_EQ(HistoryEndIndex(), c.history ? 1u : 0u);
    EXPECT_EQ(GamesPerMode[gmBeginner], c.counted ? 1u : 0u);
    EXPECT_EQ(hooks.offers.size(), c.offered ? 1u : 0u);
  }
}

TEST_F(WholeGameTest, AWinWatchedInPlaybackOnlyCounts) {
  BeginnerBtnClick();
  PlayToWin();
  ASSERT_TRUE(AcceptReplayFile(home.path() / "_last_1_replay.qvf"));
  // The folder's file count and the number of offers are taken before playback, to show that
  // watching writes no file and offers nothing.
  const auto files = std::distance(fs::directory_iterator(home.path()), fs::directory_iterator());
  const size_t offers = hooks.offers.size();
  DisplayBoard.Fill(cellClosed);
  Solved3BV = 0;
  WaitingFirstClick = 1;
  GameOver = 0;
  PlaybackMode = 1;
  PlayWholeRecording();
  ASSERT_TRUE(IsWon());
  // The played win counted once and the watched win once more.
  EXPECT_EQ(GamesPerMode[gmBeginner], 2u) << "a watched win still counts";
  EXPECT_EQ(HistoryEndIndex(), 1u);
  EXPECT_EQ(hooks.offers.size(), offers);
  EXPECT_EQ(std::distance(fs::directory_iterator(home.path()), fs::directory_iterator()), files);
}

TEST_F(WholeGameTest, ABusyThreadLosesNoTimeAndTimesNeverGoBack) {
  BeginnerBtnClick();
  Click(3, 3);
  ASSERT_EQ(GameOver, 0);
  const TGameClock before = GameClock;
  const uint32_t events = ReplayEventCount;
  monotonic.AdvanceMs(230);  // the user-interface thread stalls
  // One tick after a 230 ms stall must cover all of it: 230 ms is 23 hundredths, and each
  // hundredth gets its own replay event.
  timerTimer();
  const int hundredths =
      (GameClock.Seconds - before.Seconds) * 100 + GameClock.Hundredths - before.Hundredths;
  EXPECT_EQ(hundredths, 23);
  EXPECT_EQ(ReplayEventCount - events, 23u) << "one sample per hundredth";
  // Event times are compared as hundredths, seconds × 100 + hundredths, and must never decrease
  // from one event to the next.
  for (uint32_t i = 1; i < ReplayEventCount; ++i) {
    const TReplayEvent &a = ReplayEventBuffer[i - 1], &b = ReplayEventBuffer[i];
    EXPECT_LE(a.Seconds * 100 + a.Hundredths, b.Seconds * 100 + b.Hundredths) << i;
  }
}

TEST_F(WholeGameTest, TheClockLimitLosesOnTheTopLeftCell) {
  BeginnerBtnClick();
  Click(3, 3);
  ASSERT_EQ(GameOver, 0);
  // From 998,99, one 10 ms tick reaches 999,00. The next tick ends the game, explodes the top-left
  // cell, and leaves the clock at 999,00.
  SetGameClock(998, 99);
  monotonic.AdvanceMs(10);
  timerTimer();
  EXPECT_EQ(GameClock, (TGameClock{999, 0}));
  monotonic.AdvanceMs(10);
  timerTimer();
  EXPECT_EQ(GameOver, 1);
  EXPECT_EQ(DisplayBoard(0, 0), cellExploded);
  EXPECT_EQ(GameClock, (TGameClock{999, 0}));
}

TEST_F(WholeGameTest, TheClockLimitEndsAGameEvenWithInfiniteLives) {
  Options.doInfiniteLives = true;
  BeginnerBtnClick();
  Click(3, 3);
  // With infinite lives a mine only closes again, but the clock limit still ends the game.
  SetGameClock(999, 0);
  monotonic.AdvanceMs(10);
  timerTimer();
  EXPECT_EQ(GameOver, 1);
}

TEST_F(WholeGameTest, InfiniteLivesCloseTheMineAgain) {
  Options.doInfiniteLives = true;
  BeginnerBtnClick();
  Lose();
  EXPECT_EQ(GameOver, 0);
  // The mine is closed again and the timer keeps running, so the same game goes on.
  EXPECT_EQ(DisplayBoard(mine.first, mine.second), cellClosed);
  EXPECT_TRUE(Timer().Enabled());
}

TEST_F(WholeGameTest, BoardClearanceStartsOverAtLowCompletion) {
  Options.doBoardClearance = true;
  // With the completion threshold at 100, a loss with the board unfinished starts a new game at
  // once.
  Options.seClearanceCompl = 100;
  BeginnerBtnClick();
  Lose();
  EXPECT_EQ(WaitingFirstClick, 1) << "a new game is ready at once";
  EXPECT_EQ(GameOver, 0);
}

}  // namespace
}  // namespace qv
