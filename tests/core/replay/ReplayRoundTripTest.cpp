// A game played headless through the board's mouse handlers, saved, read
// back and played through the same handlers must end on the same board.

#include <gtest/gtest.h>

#include "ReplayFixtures.h"
#include "engine/MouseMoves.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayReader.h"
#include "support/TestBoards.h"

namespace qv::test {
namespace {

// Mines: (1,0) (6,0) (3,2) (0,4) (7,4) (2,6) (5,6) (4,7) (7,7) (0,7).
const std::vector<std::string> kBoard = {
    ".*....*.", "........", "...*....", "........", "*......*", "........", "..*..*..", "*...*..*",
};

struct TOutcome {
  TBoardGrid display;
  uint16_t left, right, both, solved, board3bv;
  bool operator==(const TOutcome&) const = default;
};

TOutcome Outcome() {
  return {DisplayBoard, LeftClicks, RightClicks, DoubleClicks, Solved3BV, Board3BV};
}

class ReplayRoundTripTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    SetGameFlow(&ending);
    Options.LastPath = home.path().string();
    Options.TimeDecimalSeparator = ',';
  }
  // One scripted step at the given time; pixel positions on the board image.
  void At(uint16_t s, uint8_t h) { GameClock = {s, h}; }
  void Down(TMouseButton b, int x, int y) { boxMouseDown(BoardImageSender, b, x, y); }
  void Up(TMouseButton b, int x, int y) { boxMouseUp(BoardImageSender, b, x, y); }
  void Move(int x, int y) { boxMouseMove(BoardImageSender, x, y); }
  void Sample(int x, int y) { RecordTimerSample(x, y); }

  // Plays the recording as playback does: one event after another through
  // the handlers with the replay as sender.
  void PlayBack() {
    DisplayBoard.Fill(cellClosed);
    LeftClicks = RightClicks = DoubleClicks = Solved3BV = 0;
    LeftButtonHeld = RightButtonHeld = MiddleButtonHeld = 0;
    WaitingFirstClick = 1;
    GameOver = 0;
    PlaybackMode = 1;
    for (uint32_t i = 0; i <= ReplayEventCount; ++i) {
      const TReplayEvent& e = ReplayEventBuffer[i];
      GameClock = {e.Seconds, e.Hundredths};
      if (e.LeftDown)
        boxMouseDown(ReplaySender, mbLeft, e.X, e.Y);
      else if (e.RightDown)
        boxMouseDown(ReplaySender, mbRight, e.X, e.Y);
      else if (e.MiddleDown)
        boxMouseDown(ReplaySender, mbMiddle, e.X, e.Y);
      else if (e.LeftUp)
        boxMouseUp(ReplaySender, mbLeft, e.X, e.Y);
      else if (e.RightUp)
        boxMouseUp(ReplaySender, mbRight, e.X, e.Y);
      else if (e.MiddleUp)
        boxMouseUp(ReplaySender, mbMiddle, e.X, e.Y);
      else
        boxMouseMove(ReplaySender, e.X, e.Y);
    }
  }

  EndingGameFlow ending;
};

TEST_F(ReplayRoundTripTest, ScriptedGamePlaysBackToTheSameBoard) {
  LoadTestBoard(kBoard);
  GameMode = gmBeginner;
  MineCount = 10;
  WaitingFirstClick = 1;
  BoardLoaded = 1;
  GameClock = {1, 0};
  ClearReplayEvents();

  Down(mbLeft, 60, 70);  // the opening at (3, 4)
  Up(mbLeft, 60, 70);
  At(1, 40);
  Sample(60, 70);
  Move(20, 8);
  Down(mbRight, 20, 8);  // flag (1, 0)
  Up(mbRight, 20, 8);
  At(2, 5);
  Down(mbLeft, 40, 24);  // chord on (2, 1) with both buttons
  Down(mbRight, 40, 24);
  Up(mbLeft, 40, 24);
  Up(mbRight, 40, 24);
  At(2, 90);
  Down(mbLeft, 120, 8);  // pressed, then dragged off the board and let go
  Move(200, 8);
  Up(mbLeft, 200, 8);
  At(3, 30);
  Down(mbMiddle, 0, 0);  // the top-left pixel
  Up(mbMiddle, 0, 0);
  At(4, 0);
  Down(mbLeft, 8, 120);
  Up(mbLeft, 8, 120);
  const TOutcome played = Outcome();
  const uint32_t recorded = ReplayEventCount;
  ASSERT_GT(played.solved, 0);
  ASSERT_GT(played.right, 0);
  ASSERT_GE(recorded, 16u);

  ASSERT_TRUE(SaveReplay(home.path() / "game.qvf"));
  SetBoard(gmExpert, 29, 15, {{0, 0}});  // something else in between
  ClearReplayEvents();
  ASSERT_TRUE(AcceptReplayFile(home.path() / "game.qvf"));
  EXPECT_EQ(ReplayEventCount, recorded - 1);
  EXPECT_EQ(GameMode, gmBeginner);
  // The reader computes the 3BV itself from the rebuilt board.
  EXPECT_EQ(Board3BV, played.board3bv);

  PlayBack();
  EXPECT_EQ(Outcome(), played);
}

}  // namespace
}  // namespace qv::test
