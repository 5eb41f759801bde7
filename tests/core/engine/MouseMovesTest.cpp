/*
 * Drives the board's mouse handlers, boxMouseDown, boxMouseUp and boxMouseMove, with pixel
 * positions. It checks how they change the shown grid, the click counters, the button-held flags,
 * the replay log and the game-flow calls. Each test loads a small board with test::LoadTestBoard,
 * may set options or globals such as PlaybackMode, WaitingFirstClick or GameOver, then sends
 * events and compares the result. The fixture installs the ending fake before any event, so calls
 * such as StartTimer, GameWon, GameLost or ClickNew appear as strings in ending.calls. Most tests
 * walk a table of cases and reload the board at the top of each case.
 */
#include "engine/MouseMoves.h"

#include <algorithm>
#include <climits>

#include "base/Options.h"
#include "engine/GameClock.h"
#include "engine/GameState.h"
#include "engine/Recording.h"
#include "support/Fakes.h"
#include "support/TestBoards.h"

namespace qv {
namespace {

// Turns a cell index into a pixel 8 past that cell's left or top edge, so Px(2) lands inside cell
// 2 rather than on its border.
constexpr int Px(int cell) {
  return cell * kCellPixels + 8;
}

// A 2 at (2, 2) with mines at (1, 3) and (3, 2); (3, 1) is a 1.
const std::vector<std::string> kChordBoard = {
    "........", "........", "...*....", ".*......", "........", "........", "........", "........",
};

// Adds cell-based mouse helpers and counting helpers on top of CoreTest; ending collects the flow
// calls the handlers make.
class MouseMovesTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Installs the fake before any test sends events, so flow calls land in ending.calls.
    SetGameFlow(&ending);
  }

  void Down(TMouseButton b, int cx, int cy) { boxMouseDown(BoardImageSender, b, Px(cx), Px(cy)); }
  void Up(TMouseButton b, int cx, int cy) { boxMouseUp(BoardImageSender, b, Px(cx), Px(cy)); }
  void Move(int cx, int cy) { boxMouseMove(BoardImageSender, Px(cx), Px(cy)); }
  // A press and a release on the same cell. Left and middle act on the release, while right acts
  // on the press, as the counting and right-click tests show.
  void Click(TMouseButton b, int cx, int cy) {
    Down(b, cx, cy);
    Up(b, cx, cy);
  }
  // Shows the cell as the solution has it by plain assignment, so no handler runs and no counter
  // or Solved3BV changes.
  void Open(int x, int y) { DisplayBoard(x, y) = SolutionBoard(x, y); }
  // Counts the cells drawn pressed, closed or question, over the used part of the grid; tests
  // expect 0 to prove no preview was left behind.
  int PressedCells() const {
    int n = 0;
    for (int x = 0; x <= BoardMaxX; ++x)
      for (int y = 0; y <= BoardMaxY; ++y)
        if (DisplayBoard(x, y) == cellClosedPressed || DisplayBoard(x, y) == cellQuestionPressed) ++n;
    return n;
  }
  // Counts how often an exact call string was recorded, including the cell it names, as in
  // "GameLost 3,2".
  int FlowCount(const std::string& call) const {
    return static_cast<int>(std::count(ending.calls.begin(), ending.calls.end(), call));
  }

  test::EndingGameFlow ending;
};

// The first left release starts the game: it clears WaitingFirstClick and calls StartTimer once,
// and on a generated beginner board it must not hit a mine at (5, 5). The last row shows that with
// right held first, a left release starts the game although its press was off the board, yet it
// opens and counts nothing.
TEST_F(MouseMovesTest, FirstLeftReleaseStartsTheGame) {
  struct Case {
    const char* name;
    bool loaded;
    bool rightHeld;    // the right button went down on the board first
    bool leftOnBoard;  // the left press was made on the board
    bool starts, opens;
  } cases[] = {
      {"loaded board", true, false, true, true, true},
      {"generated board", false, false, true, true, true},
      {"left pressed off the board", false, false, false, false, false},
      {"left pressed off the board, right held", false, true, false, true, false},
  };
  for (const Case& c : cases) {
    test::LoadTestBoard(kChordBoard);
    // Unloaded boards take the generated path, so mode and mine count must describe a level.
    if (!c.loaded) {
      GameMode = gmBeginner;
      MineCount = 10;
    }
    ending.calls.clear();
    WaitingFirstClick = 1;
    BoardLoaded = c.loaded;
    // The right press at (0, 0) comes first, so the later left events happen with two buttons
    // known to the handlers.
    if (c.rightHeld) Down(mbRight, 0, 0);
    // X = 200 lies beyond an 8-column board of 16-pixel cells, so the other branch presses left
    // off the board while Y stays on row 5.
    if (c.leftOnBoard)
      Down(mbLeft, 5, 5);
    else
      boxMouseDown(BoardImageSender, mbLeft, 200, Px(5));
    Up(mbLeft, 5, 5);
    EXPECT_EQ(WaitingFirstClick, c.starts ? 0 : 1) << c.name;
    EXPECT_EQ(FlowCount("StartTimer"), c.starts ? 1 : 0) << c.name;
    EXPECT_EQ(IsOpenedNumber(DisplayBoard(5, 5)), c.opens) << c.name;
    EXPECT_EQ(LeftClicks, c.opens ? 1 : 0) << c.name;
    EXPECT_EQ(FlowCount("GameLost 5,5"), 0) << c.name << ": the first click is never a mine";
  }
}

// Walks the right-button cycle at (0, 0). Closed and flag swap; with doMarks, a flag becomes a
// question and a question becomes closed. With doShowMinesPos, a flag skips the question: over the
// mine it shows the mine again, and elsewhere it closes. Opened numbers, wrong flags and a shown
// mine without that option stay as they are.
TEST_F(MouseMovesTest, RightPressCyclesMarks) {
  struct Case {
    bool marks, showMines, onMine;
    TCellState before, after;
  } cases[] = {
      {false, false, false, cellClosed, cellFlag},  {false, false, false, cellFlag, cellClosed},
      {true, false, false, cellFlag, cellQuestion}, {true, false, false, cellQuestion, cellClosed},
      {false, true, true, cellMine, cellFlag},      {true, true, true, cellFlag, cellMine},
      {true, true, false, cellFlag, cellClosed},    {false, false, true, cellMine, cellMine},
      {false, false, false, cellOpen1, cellOpen1},  {false, false, false, cellWrongFlag, cellWrongFlag},
  };
  for (const Case& c : cases) {
    // onMine puts the only mine under (0, 0); otherwise the mine sits in the far corner and (0, 0)
    // is a safe cell.
    test::LoadTestBoard(c.onMine ? std::vector<std::string>{"*...", "....", "....", "...."}
                                 : std::vector<std::string>{"....", "....", "....", "...*"});
    Options.doMarks = c.marks;
    Options.doShowMinesPos = c.showMines;
    RightClicks = 0;
    DisplayBoard(0, 0) = c.before;
    Click(mbRight, 0, 0);
    EXPECT_EQ(DisplayBoard(0, 0), c.after)
        << int(c.before) << " marks " << c.marks << " show " << c.showMines;
    EXPECT_EQ(RightClicks, 1) << "every right press counts, changed or not";
    EXPECT_EQ(RightButtonHeld, 0);
  }
}

// With doDisableRightClicks, the player's right click leaves the cell, the counter and the held
// flag untouched, but a replayed right press still flags and counts.
TEST_F(MouseMovesTest, DisabledRightClicksIgnoreTheUserButNotPlayback) {
  test::LoadTestBoard(kChordBoard);
  Options.doDisableRightClicks = true;
  Click(mbRight, 0, 0);
  EXPECT_EQ(DisplayBoard(0, 0), cellClosed);
  EXPECT_EQ(RightClicks, 0);
  EXPECT_EQ(RightButtonHeld, 0);

  // Playback obeys only ReplaySender (see SenderRule), so the sender changes together with
  // PlaybackMode.
  PlaybackMode = 1;
  boxMouseDown(ReplaySender, mbRight, Px(0), Px(0));
  EXPECT_EQ(DisplayBoard(0, 0), cellFlag);
  EXPECT_EQ(RightClicks, 1);
}

// A single left click acts by what the cell shows. A flag blocks it, and a question mark, pressed
// or not, is cleared to closed without opening. A closed cell opens as the solution has it, and a
// mine explodes with GameLost naming the cell. Every case counts one left click, even the blocked
// ones. Only the empty cell (7, 7) adds to Solved3BV; (3, 1) touches the empty (3, 0) and adds
// nothing.
TEST_F(MouseMovesTest, PlainLeftClickByCell) {
  struct Case {
    const char* name;
    TCellState shown;
    int x, y;
    TCellState after;
    uint16_t solved;
    const char* flowCall;
  } cases[] = {
      {"flag", cellFlag, 3, 1, cellFlag, 0, nullptr},
      {"question", cellQuestion, 3, 1, cellClosed, 0, nullptr},
      {"pressed question", cellQuestionPressed, 3, 1, cellClosed, 0, nullptr},
      {"closed number beside an opening", cellClosed, 3, 1, cellOpen1, 0, "GameWon"},
      {"closed empty cell", cellClosed, 7, 7, cellOpen0, 1, "GameWon"},
      {"mine", cellClosed, 3, 2, cellExploded, 0, "GameLost 3,2"},
  };
  for (const Case& c : cases) {
    test::LoadTestBoard(kChordBoard);
    ending.calls.clear();
    LeftClicks = 0;
    DisplayBoard(c.x, c.y) = c.shown;
    Click(mbLeft, c.x, c.y);
    EXPECT_EQ(DisplayBoard(c.x, c.y), c.after) << c.name;
    EXPECT_EQ(LeftClicks, 1) << c.name;
    EXPECT_EQ(Solved3BV, c.solved) << c.name;
    // Cases with a flow call expect it exactly once; the others expect no recorded call at all.
    if (c.flowCall)
      EXPECT_EQ(FlowCount(c.flowCall), 1) << c.name;
    else
      EXPECT_TRUE(ending.calls.empty()) << c.name;
  }
}

// An opened number under a plain left click is counted but changes no cell and paints nothing.
// view.calls is cleared after the press, so only the release's painting is checked.
TEST_F(MouseMovesTest, LeftClickOnOpenedNumberOnlyCounts) {
  test::LoadTestBoard(kChordBoard);
  Open(2, 2);
  Down(mbLeft, 2, 2);
  view.calls.clear();
  const TBoardGrid before = DisplayBoard;
  Up(mbLeft, 2, 2);
  EXPECT_EQ(LeftClicks, 1);
  EXPECT_EQ(DisplayBoard, before);
  EXPECT_EQ(view.Count("PaintChangedCells"), 0);
  EXPECT_TRUE(ending.calls.empty());
}

// Counts per button sequence on the opened 2 at (2, 2). Left and right held together become one
// double click whichever goes up first. If right goes up first, the later left release also counts
// as a left click. A right press made before the left counts as a right click and then joins the
// double. Off-board presses or releases and releases without a press count nothing, and every
// sequence ends with no button held and no cell pressed.
TEST_F(MouseMovesTest, ClickCountingOverButtonSequences) {
  struct Ev {
    bool down;
    TMouseButton b;
    // Pixel X of the event; Y is always on row 2 in the loop below.
    int X;
  };
  struct Case {
    const char* name;
    std::vector<Ev> events;
    uint16_t left, right, dbl;
  } cases[] = {
      {"left", {{true, mbLeft, Px(2)}, {false, mbLeft, Px(2)}}, 1, 0, 0},
      {"right", {{true, mbRight, Px(2)}, {false, mbRight, Px(2)}}, 0, 1, 0},
      {"middle", {{true, mbMiddle, Px(2)}, {false, mbMiddle, Px(2)}}, 0, 0, 1},
      {"both, right up first",
       {{true, mbLeft, Px(2)}, {true, mbRight, Px(2)}, {false, mbRight, Px(2)}, {false, mbLeft, Px(2)}},
       1,
       0,
       1},
      {"both, left up first",
       {{true, mbLeft, Px(2)}, {true, mbRight, Px(2)}, {false, mbLeft, Px(2)}, {false, mbRight, Px(2)}},
       0,
       0,
       1},
      {"right then left",
       {{true, mbRight, Px(2)}, {true, mbLeft, Px(2)}, {false, mbLeft, Px(2)}, {false, mbRight, Px(2)}},
       0,
       1,
       1},
      {"left released off the board", {{true, mbLeft, Px(2)}, {false, mbLeft, -20}}, 0, 0, 0},
      {"middle released off the board", {{true, mbMiddle, Px(2)}, {false, mbMiddle, 8 * 16}}, 0, 0, 0},
      {"left pressed off the board", {{true, mbLeft, 9 * 16}, {false, mbLeft, Px(2)}}, 0, 0, 0},
      {"release without press",
       {{false, mbLeft, Px(2)}, {false, mbRight, Px(2)}, {false, mbMiddle, Px(2)}},
       0,
       0,
       0},
  };
  for (const Case& c : cases) {
    test::LoadTestBoard(kChordBoard);
    Open(2, 2);  // an opened 2 without flags: nothing opens, nothing ends
    LeftClicks = RightClicks = DoubleClicks = 0;
    for (const Ev& e : c.events) {
      if (e.down)
        boxMouseDown(BoardImageSender, e.b, e.X, Px(2));
      else
        boxMouseUp(BoardImageSender, e.b, e.X, Px(2));
    }
    EXPECT_EQ(LeftClicks, c.left) << c.name;
    EXPECT_EQ(RightClicks, c.right) << c.name;
    EXPECT_EQ(DoubleClicks, c.dbl) << c.name;
    EXPECT_EQ(LeftButtonHeld | RightButtonHeld | MiddleButtonHeld, 0) << c.name;
    EXPECT_EQ(PressedCells(), 0) << c.name;
  }
}

// With both mines around the 2 flagged, a middle click opens the other six neighbours, the
// question mark at (2, 1) included, plus the empty region behind them out to (0, 0). That region
// is one opening, so Solved3BV is 1. The board's 3BV of 2 also needs (0, 3), whose neighbours (0,
// 2), (1, 2), (0, 4) and (1, 4) are all numbers, and clicking it wins.
TEST_F(MouseMovesTest, ChordOpensAroundASatisfiedNumber) {
  test::LoadTestBoard(kChordBoard);
  Open(2, 2);
  DisplayBoard(1, 3) = cellFlag;
  DisplayBoard(3, 2) = cellFlag;
  Options.doMarks = true;
  DisplayBoard(2, 1) = cellQuestion;  // chords open question marks too
  Click(mbMiddle, 2, 2);
  EXPECT_EQ(DoubleClicks, 1);
  for (const auto& [x, y] : {std::pair{1, 1}, {3, 1}, {2, 1}, {3, 3}, {2, 3}, {1, 2}})
    EXPECT_TRUE(IsOpenedNumber(DisplayBoard(x, y))) << x << "," << y;
  EXPECT_EQ(DisplayBoard(0, 0), cellOpen0) << "an empty neighbour opens its region";
  EXPECT_EQ(Solved3BV, 1);
  EXPECT_EQ(DisplayBoard(0, 3), cellClosed) << "a number that touches no empty cell is not in the region";
  EXPECT_EQ(GameOver, 0);
  Click(mbLeft, 0, 3);
  ASSERT_EQ(Board3BV, 2);
  EXPECT_EQ(Solved3BV, 2);
  EXPECT_EQ(GameOver, 1) << "won";
}

// One flag against the 2 is too few: the chord counts a double click, but the grid after the
// release equals the grid before the press, so the 3 x 3 preview is fully undone.
TEST_F(MouseMovesTest, ChordWithTooFewFlagsOnlyCounts) {
  test::LoadTestBoard(kChordBoard);
  Open(2, 2);
  DisplayBoard(1, 3) = cellFlag;
  const TBoardGrid before = DisplayBoard;
  Down(mbMiddle, 2, 2);
  EXPECT_EQ(DisplayBoard(3, 1), cellClosedPressed) << "middle press previews the 3 x 3 block";
  Up(mbMiddle, 2, 2);
  EXPECT_EQ(DisplayBoard, before);
  EXPECT_EQ(DoubleClicks, 1);
}

// Flags on (1, 1) and (2, 1) match the 2's count although both are wrong. The chord opens the
// remaining neighbours in the handler's fixed order and stops at the first mine it reaches, (1,
// 3). There is exactly one GameLost, (3, 1) is already open, and the later cells, including the
// mine (3, 2), stay closed.
TEST_F(MouseMovesTest, WrongChordStopsAtTheFirstMineInNeighbourOrder) {
  test::LoadTestBoard(kChordBoard);
  Open(2, 2);
  DisplayBoard(1, 1) = cellFlag;  // wrong flags, both before the mines in neighbour order
  DisplayBoard(2, 1) = cellFlag;
  Click(mbMiddle, 2, 2);
  EXPECT_EQ(FlowCount("GameLost 1,3"), 1);
  EXPECT_EQ(std::count_if(ending.calls.begin(), ending.calls.end(),
                          [](const std::string& c) { return c.rfind("GameLost", 0) == 0; }),
            1);
  EXPECT_EQ(DisplayBoard(3, 1), cellOpen1) << "visited before the mine";
  for (const auto& [x, y] : {std::pair{3, 3}, {2, 3}, {1, 2}, {3, 2}})
    EXPECT_EQ(DisplayBoard(x, y), cellClosed) << x << "," << y << " lies after the mine";
  EXPECT_EQ(DoubleClicks, 1);
}

// Left and right held together preview the 3 x 3 block and release into a single chord, for both
// release orders. A press previews closed cells only, but a move with both held also presses the
// question at (1, 1). The chord then opens that cell, and no cell may stay pressed afterwards.
TEST_F(MouseMovesTest, TwoButtonChordPreviewsAndChordsOnce) {
  for (bool rightFirst : {true, false}) {
    test::LoadTestBoard(kChordBoard);
    Options.doMarks = true;
    Open(2, 2);
    DisplayBoard(1, 3) = cellFlag;
    DisplayBoard(3, 2) = cellFlag;
    DisplayBoard(1, 1) = cellQuestion;
    DisplayBoard(7, 7) = cellFlag;  // keeps the game from being won
    Down(mbLeft, 2, 2);
    Down(mbRight, 2, 2);
    EXPECT_EQ(DisplayBoard(3, 1), cellClosedPressed);
    EXPECT_EQ(DisplayBoard(1, 1), cellQuestion) << "a press previews closed cells only";
    Move(2, 2);
    EXPECT_EQ(DisplayBoard(1, 1), cellQuestionPressed) << "a two-button move also presses question marks";
    EXPECT_EQ(DisplayBoard(1, 3), cellFlag);
    Up(rightFirst ? mbRight : mbLeft, 2, 2);
    Up(rightFirst ? mbLeft : mbRight, 2, 2);
    EXPECT_EQ(DoubleClicks, 1) << rightFirst;
    EXPECT_EQ(LeftClicks, rightFirst ? 1 : 0) << "after a right-first release the left one is a plain click";
    EXPECT_EQ(RightClicks, 0);
    EXPECT_TRUE(IsOpenedNumber(DisplayBoard(1, 1)));
    EXPECT_EQ(PressedCells(), 0);
  }
}

// doDisableGroupOpen turns a middle click into a plain let-go, with no count, no opening and no
// leftover preview. A left+right release is still counted as a double click but opens nothing; the
// test ends with right still held.
TEST_F(MouseMovesTest, DisabledGroupOpen) {
  test::LoadTestBoard(kChordBoard);
  Options.doDisableGroupOpen = true;
  Open(2, 2);
  DisplayBoard(1, 3) = cellFlag;
  DisplayBoard(3, 2) = cellFlag;
  Click(mbMiddle, 2, 2);
  EXPECT_EQ(DoubleClicks, 0) << "a middle release does nothing beyond letting go";
  EXPECT_EQ(PressedCells(), 0) << "its preview is not left drawn pressed";
  EXPECT_EQ(DisplayBoard(3, 1), cellClosed);
  Down(mbLeft, 2, 2);
  Down(mbRight, 2, 2);
  Up(mbLeft, 2, 2);
  EXPECT_EQ(DoubleClicks, 1) << "a two-button release still counts";
  EXPECT_EQ(DisplayBoard(3, 1), cellClosed);
}

// A left press on (3, 0) is released at pixels around the board's edges. Up to 15 pixels left of
// or above the board still counts as cell 0, while -16 and beyond, or 128 and beyond on this 8 x 8
// board, is off it. An off-board release counts, opens and previews nothing, yet every release
// frees the button and resets the face to imf1.
TEST_F(MouseMovesTest, ReleaseNearTheLeftAndTopEdges) {
  // 1s at (0, 0) and (7, 0); an 8 x 8 board spans pixels 0..127.
  const std::vector<std::string> board = {"........", ".*....*.", "........", "........",
                                          "........", "........", "........", "........"};
  struct Case {
    int X, Y;
    int cx, cy;  // -1: off the board
  } cases[] = {{-10, 8, 0, 0},   {8, -10, 0, 0}, {-15, -15, 0, 0}, {-16, 8, -1, -1}, {-20, 8, -1, -1},
               {8, -20, -1, -1}, {127, 8, 7, 0}, {128, 8, -1, -1}, {8, 128, -1, -1}};
  for (const Case& c : cases) {
    test::LoadTestBoard(board);
    Down(mbLeft, 3, 0);
    boxMouseUp(BoardImageSender, mbLeft, c.X, c.Y);
    EXPECT_EQ(LeftButtonHeld, 0);
    EXPECT_EQ(view.face, imf1);
    if (c.cx < 0) {
      EXPECT_EQ(LeftClicks, 0) << c.X << "," << c.Y;
      EXPECT_EQ(PressedCells(), 0);
      for (int x = 0; x < 8; ++x) EXPECT_EQ(DisplayBoard(x, 0), cellClosed);
    } else {
      EXPECT_EQ(LeftClicks, 1) << c.X << "," << c.Y;
      EXPECT_EQ(DisplayBoard(c.cx, c.cy), cellOpen1) << c.X << "," << c.Y;
    }
  }
}

// Coordinates far outside the board, out to INT_MIN and INT_MAX, are sent with Y either on row 0
// or equal to X. Some values would land on a real cell if narrowed, such as 16 * 256 + 8, whose
// low byte is 8, the same as Px(0). Each button's press, move and release must change no cell,
// counter or flow call.
TEST_F(MouseMovesTest, EventsFarOffTheBoardChangeNothing) {
  const int far[] = {INT_MIN, -65536, -32768, -17, 16 * 256 + 8, 16 * 30, 65535, INT_MAX};
  test::LoadTestBoard(kChordBoard);
  SolutionBoard(0, 0) = cellMine;  // would explode if a wrapped column 0 were taken
  for (int X : far)
    for (int Y : {Px(0), X}) {
      const TBoardGrid before = DisplayBoard;
      for (TMouseButton b : {mbLeft, mbRight, mbMiddle}) {
        boxMouseDown(BoardImageSender, b, X, Y);
        boxMouseMove(BoardImageSender, X, Y);
        boxMouseUp(BoardImageSender, b, X, Y);
      }
      EXPECT_EQ(DisplayBoard, before) << X << "," << Y;
      EXPECT_EQ(LeftClicks + RightClicks + DoubleClicks, 0) << X << "," << Y;
      EXPECT_TRUE(ending.calls.empty());
    }
}

// A held left button previews the one cell under the pointer and shows face imf2. Moving to (4, 4)
// unpresses (3, 3) and presses the question there, and an opened number shows no press. Leaving
// the board clears the preview but keeps the button held, so coming back at (5, 5) presses again.
TEST_F(MouseMovesTest, LeftPreviewFollowsThePointer) {
  test::LoadTestBoard(kChordBoard);
  Options.doMarks = true;
  Open(2, 2);
  DisplayBoard(4, 4) = cellQuestion;
  Down(mbLeft, 3, 3);
  EXPECT_EQ(DisplayBoard(3, 3), cellClosedPressed);
  EXPECT_EQ(view.face, imf2);
  Move(4, 4);
  EXPECT_EQ(DisplayBoard(3, 3), cellClosed);
  EXPECT_EQ(DisplayBoard(4, 4), cellQuestionPressed);
  Move(2, 2);
  EXPECT_EQ(PressedCells(), 0) << "an opened number under the pointer shows nothing pressed";
  Move(3, 3);
  boxMouseMove(BoardImageSender, -40, Px(3));
  EXPECT_EQ(PressedCells(), 0);
  EXPECT_EQ(LeftButtonHeld, 1) << "leaving the board keeps the button held";
  Move(5, 5);
  EXPECT_EQ(DisplayBoard(5, 5), cellClosedPressed);
}

// The middle preview follows the pointer, not the press. Around (4, 4) the nine cells, less the
// question at (5, 5), give 8 pressed cells, and (1, 1), where the press began, is closed again.
TEST_F(MouseMovesTest, MiddleMovePreviewsClosedCellsOnly) {
  test::LoadTestBoard(kChordBoard);
  Options.doMarks = true;
  DisplayBoard(5, 5) = cellQuestion;
  Down(mbMiddle, 1, 1);
  Move(4, 4);
  EXPECT_EQ(DisplayBoard(4, 4), cellClosedPressed);
  EXPECT_EQ(DisplayBoard(3, 5), cellClosedPressed);
  EXPECT_EQ(DisplayBoard(5, 5), cellQuestion);
  EXPECT_EQ(DisplayBoard(1, 1), cellClosed);
  EXPECT_EQ(PressedCells(), 8);
}

// The right click flags on its press and holds no button afterwards, so the move must neither
// change cells nor paint.
TEST_F(MouseMovesTest, MoveWithoutButtonsChangesNothing) {
  test::LoadTestBoard(kChordBoard);
  Click(mbRight, 4, 4);
  view.calls.clear();
  const TBoardGrid before = DisplayBoard;
  Move(4, 4);
  EXPECT_EQ(DisplayBoard, before);
  EXPECT_EQ(view.Count("PaintChangedCells"), 0);
}

// In playback, moves are ignored while WaitingFirstClick is set, so (4, 4) stays pressed after a
// move to (5, 5). Once started, each move updates the preview, but painting it depends on
// PlaybackSpeedSetting: 10 paints once, while 11 and 41 do not.
TEST_F(MouseMovesTest, PlaybackMovesAndPaintingBySpeed) {
  test::LoadTestBoard(kChordBoard);
  PlaybackMode = 1;
  WaitingFirstClick = 1;
  boxMouseDown(ReplaySender, mbLeft, Px(4), Px(4));
  boxMouseMove(ReplaySender, Px(5), Px(5));
  EXPECT_EQ(DisplayBoard(4, 4), cellClosedPressed) << "a replay file's moves change nothing before its start";

  WaitingFirstClick = 0;
  struct Case {
    int speed;
    int paints;
  } cases[] = {{10, 1}, {11, 0}, {41, 0}};
  for (const Case& c : cases) {
    PlaybackSpeedSetting = c.speed;
    view.calls.clear();
    boxMouseMove(ReplaySender, Px(5), Px(5));
    EXPECT_EQ(DisplayBoard(5, 5), cellClosedPressed);
    EXPECT_EQ(view.Count("PaintChangedCells"), c.paints) << c.speed;
    // Moves back to (4, 4), so the next case's move to (5, 5) is again a change.
    boxMouseMove(ReplaySender, Px(4), Px(4));
  }
  view.calls.clear();
  boxMouseUp(ReplaySender, mbLeft, Px(4), Px(4));
  EXPECT_GE(view.Count("PaintChangedCells"), 1) << "releases are painted at any speed";
}

// Which sender a handler obeys, judged by whether a right click flagged (0, 0). BoardImageSender
// is obeyed outside playback, ReplaySender in playback, and TMouseSender::Other never.
TEST_F(MouseMovesTest, SenderRule) {
  struct Case {
    uint8_t playback;
    TMouseSender sender;
    bool handled;
  } cases[] = {{0, BoardImageSender, true},  {0, ReplaySender, false}, {0, TMouseSender::Other, false},
               {1, BoardImageSender, false}, {1, ReplaySender, true},  {1, TMouseSender::Other, false}};
  for (const Case& c : cases) {
    test::LoadTestBoard(kChordBoard);
    PlaybackMode = c.playback;
    boxMouseDown(c.sender, mbRight, Px(0), Px(0));
    boxMouseUp(c.sender, mbRight, Px(0), Px(0));
    EXPECT_EQ(DisplayBoard(0, 0) == cellFlag, c.handled) << int(c.playback) << " " << int(c.sender);
  }
}

// Each player event first brings GameClock up to the monotonic time. 250 ms after StartTimer a
// move reads {1, 25}, and 1000 ms later a right press reads {2, 25}. A replay-sender release 100
// ms later is ignored outside playback and leaves the clock at {2, 25}.
TEST_F(MouseMovesTest, PlayerEventsBringTheClockUpToDate) {
  test::LoadTestBoard(kChordBoard);
  StartTimer();
  monotonic.AdvanceMs(250);
  Move(4, 4);
  EXPECT_EQ(GameClock, (TGameClock{1, 25}));
  monotonic.AdvanceMs(1000);
  Down(mbRight, 4, 4);
  EXPECT_EQ(GameClock, (TGameClock{2, 25}));
  monotonic.AdvanceMs(100);
  boxMouseUp(ReplaySender, mbRight, Px(4), Px(4));  // not the player's: ignored
  EXPECT_EQ(GameClock, (TGameClock{2, 25}));
}

// GameOver is set while left and middle are held. The next event of any kind, here a move, drops
// every held flag and the preview, and later clicks neither count nor open nor flag.
TEST_F(MouseMovesTest, AnyEventOnAFinishedGameLetsGo) {
  test::LoadTestBoard(kChordBoard);
  Down(mbLeft, 4, 4);
  Down(mbMiddle, 4, 4);
  GameOver = 1;
  Move(5, 5);
  EXPECT_EQ(LeftButtonHeld | RightButtonHeld | MiddleButtonHeld, 0);
  EXPECT_EQ(PressedCells(), 0);
  Click(mbLeft, 4, 4);
  Click(mbRight, 4, 4);
  EXPECT_EQ(LeftClicks + RightClicks + DoubleClicks, 0);
  EXPECT_EQ(DisplayBoard(4, 4), cellClosed);
}

// ReleasePressedCells turns pressed cells in the used part back to their plain state and returns
// whether it changed any. A pressed question is restored only when doMarks is on. The second call
// returns false in both runs, so a pressed question left in place without marks does not count as
// a change.
TEST_F(MouseMovesTest, ReleasePressedCellsKeepsPressedQuestionsWithoutMarks) {
  for (bool marks : {false, true}) {
    test::LoadTestBoard(kChordBoard);
    Options.doMarks = marks;
    DisplayBoard(1, 1) = cellClosedPressed;
    DisplayBoard(2, 2) = cellQuestionPressed;
    DisplayBoard(20, 20) = cellClosedPressed;  // outside the used part: left alone
    EXPECT_TRUE(ReleasePressedCells());
    EXPECT_EQ(DisplayBoard(1, 1), cellClosed);
    EXPECT_EQ(DisplayBoard(2, 2), marks ? cellQuestion : cellQuestionPressed);
    EXPECT_EQ(DisplayBoard(20, 20), cellClosedPressed);
    EXPECT_EQ(ReleasePressedCells(), false);
  }
}

// Two chambers of empty cells joined only through the empty cell (5, 4).
const std::vector<std::string> kChambers = {
    "...........", "...........", "...........", "...........", "****...****",
    "...........", "...........", "...........", "...........",
};

// On kChambers, a click in the top chamber opens it up to the mark on the gap (5, 4). Whether flag
// or question, the mark stays, the bottom chamber stays closed, and Solved3BV is 1 for the single
// opening. Once the mark is gone (a left click clears a question, a right click a flag), clicking
// the bottom chamber opens it and the gap. This finishes the opening without counting it again and
// wins the game.
TEST_F(MouseMovesTest, OpeningStopsAtMarksAndCountsEachOpeningOnce) {
  for (bool question : {false, true}) {
    test::LoadTestBoard(kChambers);
    ASSERT_EQ(Board3BV, 1);
    Options.doMarks = question;
    DisplayBoard(5, 4) = question ? cellQuestion : cellFlag;
    Click(mbLeft, 0, 0);
    EXPECT_EQ(Solved3BV, 1);
    EXPECT_EQ(DisplayBoard(5, 3), cellOpen0);
    EXPECT_EQ(DisplayBoard(5, 4), question ? cellQuestion : cellFlag) << "marks stay and stop the opening";
    EXPECT_EQ(DisplayBoard(5, 5), cellClosed);
    EXPECT_EQ(DisplayBoard(0, 8), cellClosed);
    EXPECT_EQ(BoardTouched, 1);
    if (question)
      Click(mbLeft, 5, 4);  // removes the mark, opens nothing
    else
      Click(mbRight, 5, 4);
    EXPECT_EQ(DisplayBoard(5, 4), cellClosed);
    Click(mbLeft, 0, 8);
    EXPECT_EQ(Solved3BV, 1) << "the second part of an opening already counted adds nothing";
    EXPECT_EQ(DisplayBoard(5, 4), cellOpen0);
    EXPECT_TRUE(IsWon());
    EXPECT_EQ(GameOver, 1);
  }
}

// A number counts toward Solved3BV only when none of its neighbours is empty. The 1 at (4, 4)
// borders the empty gap (5, 4) and adds 0. The centre of the second board, with mines on the four
// corners, is a 4 whose neighbours are all 2s, so it adds 1.
TEST_F(MouseMovesTest, NumbersCountOnlyWhenTheyTouchNoEmptyCell) {
  test::LoadTestBoard(kChambers);
  Click(mbLeft, 4, 4);  // a 1 beside the gap
  EXPECT_EQ(DisplayBoard(4, 4), cellOpen1);
  EXPECT_EQ(Solved3BV, 0);
  test::LoadTestBoard({"*.*", "...", "*.*", "...", "...", "...", "...", "..."});
  Click(mbLeft, 1, 1);  // a 4 with no empty neighbour
  EXPECT_EQ(DisplayBoard(1, 1), cellOpen4);
  EXPECT_EQ(Solved3BV, 1);
}

// With doClearanceOnLeftBtn on a finished game, a second left press less than 300 ms after the
// first calls ClickNew: gaps of 250, 299 and 0 ms restart, while 300 and 400 do not. After a 400
// ms gap, a further press 250 ms later restarts. RestartClickCount stays 1 after a press that did
// not restart and is 0 after one that did, and no press opens the cell.
TEST_F(MouseMovesTest, RestartDoublePressOnAFinishedGame) {
  struct Case {
    std::vector<int> gapsMs;  // between presses
    int news;
  } cases[] = {{{250}, 1}, {{400}, 0}, {{400, 250}, 1}, {{300}, 0}, {{299}, 1}, {{0}, 1}};
  for (const Case& c : cases) {
    test::LoadTestBoard(kChordBoard);
    // Runs per case, so each case starts from ResetMouseMoves's state rather than from the
    // previous case's presses.
    ResetMouseMoves();
    ending.calls.clear();
    Options.doClearanceOnLeftBtn = true;
    GameOver = 1;
    Down(mbLeft, 4, 4);
    for (int gap : c.gapsMs) {
      monotonic.AdvanceMs(gap);
      if (GameOver) Down(mbLeft, 4, 4);
    }
    EXPECT_EQ(FlowCount("ClickNew"), c.news);
    EXPECT_EQ(DisplayBoard(4, 4), cellClosed) << "the restart press opens nothing";
    EXPECT_EQ(RestartClickCount, c.news ? 0 : 1);
  }
}

// With doClearanceOnMiddleBtn, the middle press itself calls ClickNew and leaves no middle button
// held and no preview.
TEST_F(MouseMovesTest, MiddlePressClearsTheBoardWhenEnabled) {
  test::LoadTestBoard(kChordBoard);
  Options.doClearanceOnMiddleBtn = true;
  Down(mbMiddle, 4, 4);
  EXPECT_EQ(FlowCount("ClickNew"), 1);
  EXPECT_EQ(MiddleButtonHeld, 0);
  EXPECT_EQ(PressedCells(), 0);
}

// With clearOnLoss, the fake starts a new game when the loss is reported, and the handler must
// then stop. GameSerial rises by one per loss, neither the chord's double click nor the mine
// click's left click is counted, BoardTouched stays 0 and the whole 8 x 8 grid is closed.
TEST_F(MouseMovesTest, LossThatStartsANewGameEndsTheMove) {
  ending.clearOnLoss = true;
  // Wrong chord.
  test::LoadTestBoard(kChordBoard);
  Open(2, 2);
  DisplayBoard(1, 1) = cellFlag;
  DisplayBoard(2, 1) = cellFlag;
  const uint32_t serial = GameSerial;
  Click(mbMiddle, 2, 2);
  EXPECT_EQ(GameSerial, serial + 1);
  EXPECT_EQ(DoubleClicks, 0) << "the chord is not counted in the new game";
  EXPECT_EQ(FlowCount("GameWon"), 0);
  EXPECT_EQ(BoardTouched, 0);
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) EXPECT_EQ(DisplayBoard(x, y), cellClosed);
  // Plain click on a mine.
  Click(mbLeft, 3, 2);
  EXPECT_EQ(GameSerial, serial + 2);
  EXPECT_EQ(LeftClicks, 0);
  EXPECT_EQ(BoardTouched, 0);
}

// The recorded events as "<flags> x,y", flags LD LU RD RU MD MU or MV.
std::vector<std::string> Recorded() {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < ReplayEventCount; ++i) {
    const TReplayEvent& e = ReplayEventBuffer[i];
    // The first set flag in this order names the event; with none set the event reads as a move or
    // timer sample.
    std::string f = e.LeftDown     ? "LD"
                    : e.LeftUp     ? "LU"
                    : e.RightDown  ? "RD"
                    : e.RightUp    ? "RU"
                    : e.MiddleDown ? "MD"
                    : e.MiddleUp   ? "MU"
                                   : "MV";
    out.push_back(f + " " + std::to_string(e.X) + "," + std::to_string(e.Y));
  }
  return out;
}

// Which player events reach the replay log, and at what position. Presses and moves are clamped
// into the 0..127 image, while a release off the board, with or without a press, is stored at
// 128,128. With two buttons, each event keeps its own position. An on-board release without a
// press, a press off the board, moves before the first click, playback, a finished game and
// disabled right clicks record nothing.
TEST_F(MouseMovesTest, RecordsClampedPositionsOnlyForThePlayersEvents) {
  struct Ev {
    char kind;  // d press, u release, m move
    TMouseButton b;
    int X, Y;
  };
  struct Case {
    const char* name;
    std::vector<Ev> events;
    std::vector<std::string> recorded;
    uint8_t waiting = 0, playback = 0, over = 0;
    bool noRight = false;
  } cases[] = {
      {"clamped press and release",
       {{'d', mbLeft, -10, 40}, {'u', mbLeft, -10, 200}},
       {"LD 0,40", "LU 128,128"}},
      {"release beyond the image",
       {{'d', mbMiddle, 60, 40}, {'u', mbMiddle, 60, -16}},
       {"MD 60,40", "MU 128,128"}},
      {"moves clamped", {{'m', mbLeft, 500, 40}, {'m', mbLeft, 5, -3}}, {"MV 127,40", "MV 5,0"}},
      {"off-board release without press", {{'u', mbRight, 300, 40}}, {"RU 128,128"}},
      {"on-board release without press", {{'u', mbRight, 30, 40}, {'u', mbMiddle, 30, 40}}, {}},
      {"press off the board", {{'d', mbLeft, 300, 40}}, {}},
      {"two buttons",
       {{'d', mbLeft, 30, 40}, {'d', mbRight, 31, 41}, {'u', mbRight, 32, 42}, {'u', mbLeft, 33, 43}},
       {"LD 30,40", "RD 31,41", "RU 32,42", "LU 33,43"}},
      {"moves before the first click", {{'m', mbLeft, 30, 40}}, {}, 1},
      {"playback", {{'d', mbLeft, 30, 40}, {'m', mbLeft, 30, 40}, {'u', mbLeft, 30, 40}}, {}, 0, 1},
      {"finished game", {{'d', mbLeft, 30, 40}, {'m', mbLeft, 30, 40}, {'u', mbLeft, 30, 40}}, {}, 0, 0, 1},
      {"right clicks disabled", {{'d', mbRight, 30, 40}, {'u', mbRight, 30, 40}}, {}, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    test::LoadTestBoard(kChordBoard);
    // Empties the log first, so Recorded() shows only this case's events.
    ClearReplayEvents();
    WaitingFirstClick = c.waiting;
    PlaybackMode = c.playback;
    GameOver = c.over;
    Options.doDisableRightClicks = c.noRight;
    // Playback cases must use ReplaySender, since the board sender is ignored there; even obeyed
    // replay events must not be recorded.
    const TMouseSender sender = c.playback ? ReplaySender : BoardImageSender;
    for (const Ev& e : c.events) {
      if (e.kind == 'd')
        boxMouseDown(sender, e.b, e.X, e.Y);
      else if (e.kind == 'u')
        boxMouseUp(sender, e.b, e.X, e.Y);
      else
        boxMouseMove(sender, e.X, e.Y);
    }
    EXPECT_EQ(Recorded(), c.recorded) << c.name;
  }
}

}  // namespace
}  // namespace qv
