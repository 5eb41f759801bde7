/*
 * Checks the board-state queries on an 8 x 8 board whose solution is all empty cells: coordinate
 * bounds, neighbour counting and order, the mines-left counter, the win test, the touched flag and
 * the reset of the shown board. Each query must look only at the used part, up to BoardMaxX and
 * BoardMaxY, even where a test writes cells outside it.
 */
#include "engine/GameState.h"

#include "support/Fakes.h"

namespace qv {
namespace {

class GameStateTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The Max values are last indices, so 7 gives an 8 x 8 used part.
    BoardMaxX = 7;
    BoardMaxY = 7;
    MineCount = 10;
    SolutionBoard.Fill(cellOpen0);
    ResetDisplayBoard();
  }
};

TEST_F(GameStateTest, InBoardRejectsWrappedAndOutsideCoordinates) {
  struct Case {
    uint8_t x, y;
    bool in;
  } cases[] = {
      {static_cast<uint8_t>(0 - 1), 5, false}, {7, 7, true}, {8, 0, false}, {0, 8, false}, {0, 0, true}};
  // 0 - 1 cast to uint8_t wraps to 255, which must fall outside rather than pass as a small
  // coordinate.
  for (const Case& c : cases) EXPECT_EQ(InBoard(c.x, c.y), c.in) << int(c.x) << "," << int(c.y);
}

TEST_F(GameStateTest, NeighbourCountsAtCornerEdgeAndMiddle) {
  SolutionBoard.Fill(cellMine);  // every cell, also outside the used part
  // Even with mines beyond the edges, only in-board neighbours count: 3 at a corner, 5 on an edge,
  // 8 inside.
  EXPECT_EQ(AdjacentMines(0, 0), 3);
  EXPECT_EQ(AdjacentMines(0, 4), 5);
  EXPECT_EQ(AdjacentMines(7, 7), 3);
  EXPECT_EQ(AdjacentMines(3, 3), 8);
  DisplayBoard(1, 1) = cellFlag;
  DisplayBoard(2, 2) = cellFlag;
  EXPECT_EQ(AdjacentFlags(1, 2), 2);
  // (0,0) touches (1,1) but not (2,2), so only one flag is counted.
  EXPECT_EQ(AdjacentFlags(0, 0), 1);
}

TEST_F(GameStateTest, NeighbourOrderIsFixed) {
  const auto n = Neighbours(5, 5);
  // The row above as x-1, x+1, x, then the row below in the same order, then the left and right
  // cells of the same row.
  const int expected[8][2] = {{4, 4}, {6, 4}, {5, 4}, {4, 6}, {6, 6}, {5, 6}, {4, 5}, {6, 5}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(n[i].x, expected[i][0]);
    EXPECT_EQ(n[i].y, expected[i][1]);
  }
}

TEST_F(GameStateTest, MinesLeftGoesNegative) {
  // Flags the first 12 cells in rows of 8: all of row 0 and four cells of row 1.
  for (int i = 0; i < 12; ++i) DisplayBoard(i % 8, i / 8) = cellFlag;
  DisplayBoard(20, 20) = cellFlag;  // outside the used part: not counted
  EXPECT_EQ(CountFlags(), 12);
  // MinesLeft is MineCount minus the flags, 10 - 12 = -2, with no clamp at zero.
  EXPECT_EQ(MinesLeft(), -2);
}

TEST_F(GameStateTest, WinNeedsEverySafeCellOpenAndThe3BV) {
  SolutionBoard(0, 0) = cellMine;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y)
      if (x || y) DisplayBoard(x, y) = cellOpen1;
  Board3BV = 5;
  Solved3BV = 4;
  EXPECT_FALSE(IsWon());
  // 4 solved of 5 fails and 6 passes, so the test asks for at least the board's 3BV, not equality.
  Solved3BV = 6;
  EXPECT_TRUE(IsWon());
  // A question mark on a safe cell counts as not open.
  DisplayBoard(3, 3) = cellQuestion;
  EXPECT_FALSE(IsWon());
}

TEST_F(GameStateTest, MarkBoardTouchedOnlySetsOnAChange) {
  DisplayBoard(2, 2) = cellClosedPressed;
  // A pressed closed cell is no change to the board, but a flag is.
  MarkBoardTouched();
  EXPECT_EQ(BoardTouched, 0);
  DisplayBoard(2, 3) = cellFlag;
  MarkBoardTouched();
  EXPECT_EQ(BoardTouched, 1);
}

TEST_F(GameStateTest, ResetDisplayBoardClosesTheWholeGrid) {
  DisplayBoard(29, 29) = cellOpen3;
  ResetDisplayBoard();
  EXPECT_EQ(DisplayBoard(29, 29), cellClosed);
}

TEST_F(GameStateTest, SevenAndEightQueriesLookOnlyAtTheUsedPart) {
  SolutionBoard(20, 20) = cellOpen7;
  EXPECT_FALSE(BoardHasSeven());
  SolutionBoard(7, 7) = cellOpen8;
  EXPECT_TRUE(BoardHasEight());
}

}  // namespace
}  // namespace qv
