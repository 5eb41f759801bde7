/*
 * Tests the cheat aids: the probability hint, whose sum adds the solution values of a cell's
 * closed neighbours and whose colour follows that sum; MakeRandomBoard, which places scripted
 * mines and numbers; the 3BV distribution over many generated boards; and the texts that report
 * it. The fixture sets up a beginner 8 x 8 board with 10 mines and a fresh display. The
 * distribution is checked against reference generation fed the same random sequence, and must
 * leave the game on screen untouched.
 */
#include "engine/CheatAids.h"

#include <numeric>
#include <string>

#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "engine/GameState.h"
#include "engine/Generation.h"
#include "support/Fakes.h"
#include "support/ReferenceGeneration.h"

namespace qv {
namespace {

class CheatAidsTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    GameMode = gmBeginner;
    BoardMaxX = BoardMaxY = 7;
    MineCount = 10;
    ResetDisplayBoard();
  }
};

TEST_F(CheatAidsTest, HintColourFollowsTheClosedNeighbours) {
  // Mines at (1, 0), (0, 1), (1, 1): the corner cell (0, 0) is surrounded by them.
  SolutionBoard.Fill(cellClosed);
  // The three mines fill every neighbour of the corner cell (0, 0).
  SolutionBoard(1, 0) = SolutionBoard(0, 1) = SolutionBoard(1, 1) = cellMine;
  ComputeNumbersAnd3BV();
  Options.doShowProbabilities = true;
  WaitingFirstClick = 0;
  // Its three closed neighbours are all mines, each adding 13 to the sum: 39.
  EXPECT_EQ(ProbabilityHintSum(0, 0), 3 * 13);
  EXPECT_EQ(ProbabilityHintColour(0, 0), THintColour::Red);
  EXPECT_EQ(ProbabilityHintSum(5, 5), 0);
  EXPECT_EQ(ProbabilityHintColour(5, 5), THintColour::Green);
  // (3, 0) sees (2, 0)=2, (4, 0)=0, (2, 1)=2, (3, 1)=0, (4, 1)=0 while closed.
  EXPECT_EQ(ProbabilityHintSum(3, 0), 4);
  // Opening or flagging neighbours takes them out of the sum.
  DisplayBoard(2, 0) = cellOpen2;
  DisplayBoard(2, 1) = cellFlag;
  // The opened 2 and the flagged 2 leave the sum; the three neighbours left hold 0.
  EXPECT_EQ(ProbabilityHintSum(3, 0), 0);
  // No closed neighbour: sum 0 equals the threshold 0.
  for (const TNeighbour& n : Neighbours(5, 5)) DisplayBoard(n.x, n.y) = cellOpen0;
  EXPECT_EQ(ProbabilityHintColour(5, 5), THintColour::Yellow);
}

TEST_F(CheatAidsTest, HintIsNotDrawnOutsideARunningGame) {
  Options.doShowProbabilities = true;
  WaitingFirstClick = 0;
  // The hint shows in the default state, so each None below comes from that case's own setup.
  ASSERT_NE(ProbabilityHintColour(3, 3), THintColour::None);
  struct Case {
    const char* name;
    void (*setup)();
    uint8_t x, y;
  } cases[] = {
      {"aid off", [] { Options.doShowProbabilities = false; }, 3, 3},
      {"before the first click", [] { WaitingFirstClick = 1; }, 3, 3},
      {"game over", [] { GameOver = 1; }, 3, 3},
      {"over an opened number", [] { DisplayBoard(3, 3) = cellOpen4; }, 3, 3},
      {"off the board", [] {}, 8, 3},
      {"off the board, wrapped", [] {}, 3, 255},
  };
  for (const Case& c : cases) {
    Options.doShowProbabilities = true;
    WaitingFirstClick = 0;
    GameOver = 0;
    // Each case starts afresh, since the opened-number case changes the display.
    ResetDisplayBoard();
    c.setup();
    EXPECT_EQ(ProbabilityHintColour(c.x, c.y), THintColour::None) << c.name;
  }
}

TEST_F(CheatAidsTest, MakeRandomBoardPlacesScriptedMinesWithNumbersOnly) {
  DisplayBoard(0, 0) = cellFlag;
  Board3BV = 77;
  SolutionBoard.Fill(cellOpen8);
  // The pair (1, 1) comes twice; with two mines asked for, the third pair (6, 6) is needed, so the
  // repeat did not count as a mine.
  random.Push({1, 1, 1, 1, 6, 6});
  MakeRandomBoard(2);
  EXPECT_EQ(SolutionBoard(1, 1), cellMine);
  EXPECT_EQ(SolutionBoard(6, 6), cellMine);
  // Corners touch one mine each and (4, 4) none: numbers are recomputed from the new mines over
  // the filled board.
  EXPECT_EQ(SolutionBoard(0, 0), cellOpen1);
  EXPECT_EQ(SolutionBoard(7, 7), cellOpen1);
  EXPECT_EQ(SolutionBoard(4, 4), cellOpen0);
  // Cells past the 8 x 8 part keep the fill value.
  EXPECT_EQ(SolutionBoard(8, 8), cellOpen8) << "outside the used part";
  // Only the solution changes: the 3BV and the player's flags stay as they were.
  EXPECT_EQ(Board3BV, 77);
  EXPECT_EQ(DisplayBoard(0, 0), cellFlag);
  // 64 mines would fill all 64 cells, so the request is refused and logged.
  MakeRandomBoard(64);
  EXPECT_TRUE(DebugLogContains("#random board refused"));
}

TEST_F(CheatAidsTest, DistributionEqualsLiteralBoardsAndLeavesTheGameAlone) {
  const TGameMode levels[] = {gmBeginner, gmIntermediate, gmExpert};
  for (TGameMode level : levels) {
    // The game on screen: a custom 10 x 12 board in play.
    GameMode = gmCustom;
    BoardMaxX = 9;
    BoardMaxY = 11;
    MineCount = 20;
    test::FastRandom setup(9);
    TScopedInstall installedRandom(SetRandom, &setup);
    GenerateBoard(0, 0);
    DisplayBoard(2, 2) = cellOpen1;
    const TBoardGrid solution = SolutionBoard, display = DisplayBoard;
    const uint16_t bv = Board3BV;

    // Two generators with the same seed give the tool and the reference identical random
    // sequences.
    test::FastRandom fast(123), literal(123);
    const uint32_t boards = 400;
    const std::vector<uint32_t> counts = Compute3BVDistribution(level, boards, fast);
    EXPECT_EQ(SolutionBoard, solution);
    EXPECT_EQ(DisplayBoard, display);
    EXPECT_EQ(Board3BV, bv);
    EXPECT_EQ(BoardMaxX, 9);
    EXPECT_EQ(BoardMaxY, 11);
    EXPECT_EQ(MineCount, 20);

    const TLevelInfo& info = LevelInfo(level);
    // 3BV runs from 0 to cells minus mines, hence that many plus one counts.
    ASSERT_EQ(counts.size(), static_cast<size_t>((info.maxX + 1) * (info.maxY + 1) - info.mines + 1));
    BoardMaxX = info.maxX;
    BoardMaxY = info.maxY;
    std::vector<uint32_t> expected(counts.size(), 0);
    for (uint32_t i = 0; i < boards; ++i) {
      test::reference::PlaceMines(info.mines, literal);
      test::reference::ComputeNumbersAnd3BV();
      // The reference code writes its result into the global Board3BV.
      ++expected[Board3BV];
    }
    EXPECT_EQ(counts, expected) << info.word;
    // No generated board has a 3BV of 0.
    EXPECT_EQ(counts[0], 0u);
  }
}

TEST_F(CheatAidsTest, ShareTextIsCutToTwoDecimals) {
  struct Case {
    uint32_t q, n;
    const char* text;
  } cases[] = {{7, 100000, "0,00"},
               {1234, 100000, "1,23"},
               {123456, 1000000, "12,34"},
               {100000, 100000, "100,00"},
               {2, 3, "66,66"},
               {1, 3, "33,33"},
               {0, 0, "0,00"},
               {4294967295u, 4294967295u, "100,00"}};
  for (const Case& c : cases) EXPECT_EQ(SharePercentText(c.q, c.n), c.text) << c.q << "/" << c.n;
}

TEST_F(CheatAidsTest, TableTextListsValuesHighestFirst) {
  std::vector<uint32_t> counts(55, 0);
  counts[1] = 5;
  counts[7] = 1;
  counts[54] = 6;
  // Zero counts are left out, values are padded to three digits, and shares are of the total 12: 6
  // gives 50,00, 1 gives 8,33, 5 gives 41,66.
  EXPECT_EQ(DistributionTableText("beginner", counts, 12),
            "3bv distribution table for beginner board calculated (%)\r\n 054  50,00\r\n 007  8,33\r\n 001  "
            "41,66\r\n");
  EXPECT_EQ(DistributionTableText("expert", std::vector<uint32_t>(382, 0), 0),
            "3bv distribution table for expert board calculated (%)\r\n");
}

TEST_F(CheatAidsTest, ToolLogsTheWaitLineAndTheTable) {
  test::FastRandom fast(77);
  TScopedInstall installedRandom(SetRandom, &fast);
  SolutionBoard.Fill(cellOpen2);
  // Runs 20000 beginner boards on the installed fast generator; the table is logged as the newest
  // line.
  CalcBeg3BVDistribution(20000);
  EXPECT_TRUE(DebugLogContains("please, wait - calculation may take a few minutes"));
  const std::string table = NewestDebugLine();
  ASSERT_EQ(table.rfind("3bv distribution table for beginner board calculated (%)\r\n", 0), 0u);
  ASSERT_EQ(table.substr(table.size() - 2), "\r\n");
  // Lines " vvv  p,pp": values strictly falling, within 1..54; shares add up to about 100.
  int previous = 1000;
  uint64_t hundredths = 0;
  size_t pos = table.find("\r\n") + 2;
  while (pos < table.size()) {
    const size_t end = table.find("\r\n", pos);
    const std::string line = table.substr(pos, end - pos);
    ASSERT_GE(line.size(), 10u) << line;
    ASSERT_EQ(line.substr(0, 1), " ");
    ASSERT_EQ(line.substr(4, 2), "  ");
    const int value = std::stoi(line.substr(1, 3));
    EXPECT_LT(value, previous);
    EXPECT_GE(value, 1);
    EXPECT_LE(value, 54);
    previous = value;
    const size_t comma = line.find(',');
    ASSERT_EQ(comma + 3, line.size()) << line;
    // The whole percent runs from position 6 up to the comma; the two digits after it are
    // hundredths.
    hundredths += std::stoul(line.substr(6, comma - 6)) * 100 + std::stoul(line.substr(comma + 1));
    pos = end + 2;
  }
  // Cutting shares only loses hundredths, so the sum can never pass 100,00.
  EXPECT_LE(hundredths, 10000u);
  EXPECT_GE(hundredths, 9950u);
  EXPECT_EQ(SolutionBoard(0, 0), cellOpen2) << "the game's board is not touched";
}

}  // namespace
}  // namespace qv
