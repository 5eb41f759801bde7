/*
 * Checks board generation: mine placement from the installed random source, numbers and 3BV, the
 * first-click rule that keeps the clicked cell safe, the loop that redraws boards until a search
 * rule accepts one, the board file bytes, the start stamps and what BeginGame does to state, view
 * and game flows. Many tests run the engine and the reference code in test::reference on two
 * random sources with the same seed, then compare the boards, the 3BV and the next draw of each
 * source, so both sides must have made the same number of draws. SetGame and SetBoard write the
 * globals directly, and each test sets its geometry before drawing.
 */
#include "engine/Generation.h"

#include <string>

#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "engine/GameFlow.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "support/Fakes.h"
#include "support/ReferenceGeneration.h"

namespace qv {
namespace {

// Takes width and height and stores last indices, so a width of 8 gives BoardMaxX = 7.
void SetGame(TGameMode mode, int w, int h, int mines) {
  GameMode = mode;
  BoardMaxX = static_cast<uint8_t>(w - 1);
  BoardMaxY = static_cast<uint8_t>(h - 1);
  MineCount = static_cast<uint16_t>(mines);
}

// Counts mines only inside the used part.
int CountMines() {
  int n = 0;
  for (int x = 0; x <= BoardMaxX; ++x)
    for (int y = 0; y <= BoardMaxY; ++y) n += SolutionBoard(x, y) == cellMine;
  return n;
}

// Sets the used part from rows of text: '*' a mine, '.' a safe cell; numbers are computed.
void SetBoard(std::initializer_list<const char*> rows) {
  int y = 0;
  for (const char* row : rows) {
    // Safe cells become cellClosed, and their numbers come later from ComputeNumbersAnd3BV; cells
    // past a row's end and rows past the last keep their state.
    for (int x = 0; row[x] != 0; ++x) SolutionBoard(x, y) = row[x] == '*' ? cellMine : cellClosed;
    ++y;
  }
}

class GenerationTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    SetGame(gmBeginner, 8, 8, 10);
    ResetDisplayBoard();
    // A fixed clock reading, so the start stamps below are known in advance.
    localTime.now = {2024, 9, 14, 6, 9, 5, 33, 75};
  }
};

TEST_F(GenerationTest, ThreeBVOfHandMadeBoards) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> rows;
    uint16_t expected;
  } cases[] = {
      {"one corner mine: a single opening",
       {"*.......", "........", "........", "........", "........", "........", "........", "........"},
       1},
      {"no empty cell: one per safe cell",
       {"*.*.*.*.", "*.*.*.*.", "*.*.*.*.", "*.*.*.*.", "*.*.*.*.", "*.*.*.*.", "*.*.*.*.", "*.*.*.*."},
       32},
      {"a wall of mines: two openings",
       {"...*....", "...*....", "...*....", "...*....", "...*....", "...*....", "...*....", "...*...."},
       2},
      {"opening plus isolated numbers",
       {"........", "........", "........", "........", "........", "********", "........", "*.*.*.*."},
       13},
  };
  // Worked counts: a wall at x = 3 leaves an opening on each side; in the last case rows 0 to 4
  // form one opening, and the 8 cells of row 6 plus the 4 safe cells of row 7 are lone numbers, 1
  // + 12 = 13.
  for (const Case& c : cases) {
    // cellOpen5 everywhere, so a count that strayed past the used part would differ.
    SolutionBoard.Fill(cellOpen5);  // outside the used part: must not count
    SetBoard(c.rows);
    ComputeNumbersAnd3BV();
    // The reference overwrites Board3BV; running the engine again must give back the reference
    // value.
    test::reference::ComputeNumbersAnd3BV();
    const uint16_t literal = Board3BV;
    ComputeNumbersAnd3BV();
    EXPECT_EQ(Board3BV, literal) << c.name;
    EXPECT_EQ(Board3BV, c.expected) << c.name;
    // Get3BV reads back the value the last computation stored.
    EXPECT_EQ(Get3BV(), Board3BV);
  }
}

TEST_F(GenerationTest, ThreeBVTakesTheStatesAsTheyStand) {
  // Two empty cells touching only at a corner form one opening, which marks
  // the 3 x 3 square around them; each of the other 55 safe cells counts 1.
  SolutionBoard.Fill(cellOpen1);
  SolutionBoard(0, 0) = cellOpen0;
  SolutionBoard(1, 1) = cellOpen0;
  EXPECT_EQ(Compute3BV(), 56);
  SolutionBoard(7, 7) = cellMine;
  SolutionBoard(2, 2) = cellClosed;  // any state but a mine is a safe cell
  // Only the mine at (7,7) removes a count, 56 - 1 = 55; Compute3BV uses the states as written, so
  // a cellClosed safe cell still counts as a lone cell.
  EXPECT_EQ(Compute3BV(), 55);
}

TEST_F(GenerationTest, FastPathEqualsTheLiteralAttemptOnManySeeds) {
  struct Geometry {
    TGameMode mode;
    int w, h, mines;
  } geometries[] = {{gmExpert, 30, 16, 99},  {gmBeginner, 8, 8, 10}, {gmIntermediate, 16, 16, 40},
                    {gmCustom, 30, 30, 891}, {gmCustom, 8, 8, 63},   {gmCustom, 9, 13, 1},
                    {gmCustom, 30, 8, 120},  {gmCustom, 8, 30, 200}};
  // Eight geometries from beginner to a 30 x 30 board with 891 mines, 300 seeds each.
  for (const Geometry& g : geometries) {
    SetGame(g.mode, g.w, g.h, g.mines);
    for (uint64_t seed = 1; seed <= 300; ++seed) {
      // seed * 7 % w and seed * 11 % h move the click with the seed while keeping it on the board.
      const uint8_t cx = static_cast<uint8_t>(seed * 7 % g.w), cy = static_cast<uint8_t>(seed * 11 % g.h);
      test::FastRandom fast(seed), literal(seed);
      // The engine draws from fast through the installed source, while the reference is handed
      // literal directly.
      TScopedInstall installedRandom(SetRandom, &fast);
      SolutionBoard.Fill(cellOpen2);
      DrawBoardAttempt(cx, cy);
      const TBoardGrid board = SolutionBoard;
      const uint16_t bv = Board3BV;
      SolutionBoard.Fill(cellOpen2);
      test::reference::DrawBoardAttempt(cx, cy, literal);
      ASSERT_EQ(board, SolutionBoard) << g.w << "x" << g.h << " seed " << seed;
      ASSERT_EQ(bv, Board3BV) << g.w << "x" << g.h << " seed " << seed;
      // Equal next draws show both sides consumed the same number of values.
      ASSERT_EQ(fast.Random(1u << 30), literal.Random(1u << 30)) << "random draws differ, seed " << seed;
      EXPECT_NE(SolutionBoard(cx, cy), cellMine);
      EXPECT_EQ(CountMines(), g.mines);
      // The numbers and 3BV of a board that came from elsewhere (a file).
      for (int x = 0; x < g.w; ++x)
        for (int y = 0; y < g.h; ++y)
          if (SolutionBoard(x, y) != cellMine) SolutionBoard(x, y) = cellClosed;
      // Board3BV is cleared so a stale value cannot pass the next check.
      Board3BV = 0;
      ComputeNumbersAnd3BV();
      // Numbers recomputed from the mines alone must equal the generated board, and the 3BV must
      // match.
      ASSERT_EQ(board, SolutionBoard);
      ASSERT_EQ(bv, Board3BV);
    }
  }
}

TEST_F(GenerationTest, PlaceMinesWhereDrawnAndKeepsMarks) {
  SolutionBoard.Fill(cellOpen3);
  DisplayBoard(1, 1) = cellFlag;
  DisplayBoard(2, 2) = cellQuestion;
  DisplayBoard(3, 3) = cellQuestionPressed;
  DisplayBoard(4, 4) = cellOpen5;
  DisplayBoard(5, 5) = cellMine;
  DisplayBoard(6, 6) = cellClosedPressed;
  DisplayBoard(9, 9) = cellOpen1;         // outside the used part
  // Draws come as x, y pairs; the second (2, 3) hits an existing mine and is drawn again, so three
  // mines take four pairs.
  random.Push({2, 3, 2, 3, 7, 0, 0, 7});  // the repeated (2, 3) is drawn again
  PlaceMines(3);
  EXPECT_EQ(SolutionBoard(2, 3), cellMine);
  EXPECT_EQ(SolutionBoard(7, 0), cellMine);
  EXPECT_EQ(SolutionBoard(0, 7), cellMine);
  EXPECT_EQ(CountMines(), 3);
  // Safe cells inside become cellClosed, dropping the old cellOpen3.
  EXPECT_EQ(SolutionBoard(4, 4), cellClosed);
  EXPECT_EQ(SolutionBoard(8, 0), cellOpen3) << "outside the used part";
  EXPECT_EQ(DisplayBoard(1, 1), cellFlag);
  EXPECT_EQ(DisplayBoard(2, 2), cellQuestion);
  EXPECT_EQ(DisplayBoard(3, 3), cellQuestionPressed);
  // On the shown board, flags and both question states stay; open numbers, shown mines and pressed
  // closed cells go back to cellClosed.
  EXPECT_EQ(DisplayBoard(4, 4), cellClosed);
  EXPECT_EQ(DisplayBoard(5, 5), cellClosed);
  EXPECT_EQ(DisplayBoard(6, 6), cellClosed);
  EXPECT_EQ(DisplayBoard(9, 9), cellOpen1);
}

TEST_F(GenerationTest, PlaceMinesRefusesACountTheBoardCannotHold) {
  SolutionBoard.Fill(cellOpen3);
  // 64 mines would fill all 64 cells: the board stays as it was and a log line records the
  // refusal.
  PlaceMines(64);
  EXPECT_EQ(SolutionBoard(0, 0), cellOpen3);
  EXPECT_TRUE(DebugLogContains("#mine placement refused"));
}

TEST_F(GenerationTest, FirstClickMovesTheMineToAChosenCellOutsideRowAndColumn) {
  SetGame(gmCustom, 8, 8, 1);
  struct Case {
    uint32_t pick;
    int x, y;
  } cases[] = {{0, 0, 0}, {1, 0, 1}, {3, 0, 3}, {4, 0, 5}, {48, 7, 7}, {7, 1, 0}};
  for (const Case& c : cases) {
    // The first pair puts the single mine on the click; pick then chooses among the 49 cells
    // outside row 4 and column 3, counted down each column: column 0 gives picks 0 to 6 with y = 4
    // skipped, so 4 lands on (0,5), 7 starts column 1, and 48 is the last cell (7,7).
    random.Push({3, 4, c.pick});  // the mine lands on the clicked cell (3, 4)
    DrawBoardAttempt(3, 4);
    EXPECT_EQ(SolutionBoard(c.x, c.y), cellMine) << "pick " << c.pick;
    EXPECT_NE(SolutionBoard(3, 4), cellMine);
    EXPECT_EQ(CountMines(), 1);
  }
}

TEST_F(GenerationTest, FirstClickOnANearlyFullBoardEndsSafe) {
  // 63 mines on 64 cells: the free cell may share the clicked row or column,
  // where the strict rule has nowhere to go.
  for (auto [w, h, mines] : {std::tuple{8, 8, 63}, std::tuple{30, 30, 891}, std::tuple{10, 9, 89}}) {
    SetGame(gmCustom, w, h, mines);
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      test::FastRandom fast(seed);
      TScopedInstall installedRandom(SetRandom, &fast);
      const uint8_t cx = static_cast<uint8_t>(seed % w), cy = static_cast<uint8_t>(seed / 3 % h);
      // GenerateBoard runs the whole search loop, so a first-click move without a strict target is
      // covered too.
      GenerateBoard(cx, cy);
      ASSERT_NE(SolutionBoard(cx, cy), cellMine);
      ASSERT_EQ(CountMines(), mines);
      // The stored 3BV must match a fresh computation on the final board.
      ASSERT_EQ(Get3BV(), Compute3BV());
    }
  }
}

// Runs GenerateBoard from seed and the literal attempt loop from the same
// seed: the board played is the first the rule accepts, or the last of limit.
struct LoopCase {
  const char* name;
  TGameMode mode;
  int w, h, mines;
  // Sets the search options after Options is reset to its defaults.
  void (*options)();
  // The acceptance test the reference loop applies to each board it draws.
  bool (*accept)();
  // The most boards the loop may draw before the last one is played.
  uint32_t limit;
};

TEST_F(GenerationTest, LoopRulesPlayTheFirstAcceptedBoardWithinTheLimit) {
  // Default rules by mode: expert needs 3BV above 94, intermediate above 24, beginner above 1,
  // each within 1001 boards, and custom takes the first board. Search rules allow seAttemptsValue
  // times 1000 boards; 0 still gives 1000 and 255 is clamped to 50, giving 50000.
  const LoopCase cases[] = {
      {"expert default", gmExpert, 30, 16, 99, [] {}, [] { return Board3BV > 94; }, 1001},
      {"intermediate default", gmIntermediate, 16, 16, 40, [] {}, [] { return Board3BV > 24; }, 1001},
      {"beginner default", gmBeginner, 8, 8, 10, [] {}, [] { return Board3BV > 1; }, 1001},
      {"custom as first drawn", gmCustom, 30, 16, 99, [] {}, [] { return true; }, 1},
      {"beginner 3BV 1 always: 1001 boards", gmBeginner, 8, 8, 63, [] {}, [] { return false; }, 1001},
      {"3BV at most 20", gmIntermediate, 16, 16, 40,
       [] { Options.doApprox3BV = true, Options.se3BVValue = 20, Options.seAttemptsValue = 3; },
       [] { return Board3BV <= 20; }, 3000},
      {"3BV at most 100", gmExpert, 30, 16, 99,
       [] { Options.doApprox3BV = true, Options.se3BVValue = 100, Options.seAttemptsValue = 5; },
       [] { return Board3BV <= 100; }, 5000},
      {"3BV at least 40", gmIntermediate, 16, 16, 40,
       [] { Options.doApprox3BV2 = true, Options.se3BVValue2 = 40, Options.seAttemptsValue = 2; },
       [] { return Board3BV >= 40; }, 2000},
      {"must have 7", gmExpert, 30, 16, 99, [] { Options.doMustHave7 = true, Options.seAttemptsValue = 1; },
       [] { return BoardHasSeven(); }, 1000},
      {"8 wins over 3BV", gmCustom, 8, 8, 1,
       [] {
         // With both rules on, the 8 search is the one applied; one mine never gives an 8, so all
         // 1000 boards are drawn.
         Options.doMustHave8 = Options.doApprox3BV = true, Options.se3BVValue = 640,
         Options.seAttemptsValue = 1;
       },
       [] { return false; }, 1000},
      {"attempts 0 still draws", gmCustom, 8, 8, 1,
       [] { Options.doMustHave8 = true, Options.seAttemptsValue = 0; }, [] { return false; }, 1000},
      {"attempts above 50 clamped", gmCustom, 8, 8, 1,
       [] { Options.doMustHave8 = true, Options.seAttemptsValue = 255; }, [] { return false; }, 50000},
      {"3BV at least 0: one board", gmCustom, 8, 8, 10,
       [] { Options.doApprox3BV2 = true, Options.se3BVValue2 = 0, Options.seAttemptsValue = 1; },
       [] { return true; }, 1000},
  };
  for (const LoopCase& c : cases) {
    Options = tOptionsSet{};
    c.options();
    SetGame(c.mode, c.w, c.h, c.mines);
    // Every cell a mine means BoardHasSeven, BoardHasEight and the 3BV tests all fail on the stale
    // board.
    SolutionBoard.Fill(cellMine);  // a stale board meets no rule's test by accident
    test::FastRandom fast(42), literal(42);
    TScopedInstall installedRandom(SetRandom, &fast);
    GenerateBoard(3, 5);
    const TBoardGrid played = SolutionBoard;
    const uint16_t bv = Board3BV;
    uint32_t attempts = 0;
    // Mirrors the rule: draw, then stop on acceptance or at the limit, so the last board drawn is
    // the one played.
    do {
      test::reference::DrawBoardAttempt(3, 5, literal);
      ++attempts;
    } while (!c.accept() && attempts < c.limit);
    EXPECT_EQ(played, SolutionBoard) << c.name << " after " << attempts;
    EXPECT_EQ(bv, Board3BV) << c.name;
    // Matching next draws confirm the engine drew as many boards as the loop did.
    EXPECT_EQ(fast.Random(1u << 30), literal.Random(1u << 30)) << c.name << ": attempts differ";
  }
}

TEST_F(GenerationTest, AidSearchLogsItsOutcomeAndShowsItInTheCaption) {
  struct Case {
    void (*options)();
    const char* log;
    const char* caption;
  } cases[] = {
      {[] { Options.doMustHave8 = true, Options.seAttemptsValue = 1; },
       "board with \"8\" was not generated with 1000 attempts", "Gridprowler Quorvex  - searching \"8\""},
      {[] { Options.doMustHave7 = true, Options.seAttemptsValue = 2; },
       "board with \"7\" was not generated with 2000 attempts", "Gridprowler Quorvex  - searching \"7\""},
      {[] { Options.doApprox3BV = true, Options.se3BVValue = 640, Options.seAttemptsValue = 1; },
       "3bv <= 640 board was generated with 1 attempts", "Gridprowler Quorvex  - searching 3BV"},
      {[] { Options.doApprox3BV2 = true, Options.se3BVValue2 = 1, Options.seAttemptsValue = 9; },
       "3bv >= 1 board was generated with 1 attempts", "Gridprowler Quorvex  - searching 3BV"},
  };
  SetGame(gmCustom, 8, 8, 1);  // never a 7 or an 8
  for (const Case& c : cases) {
    Options = tOptionsSet{};
    c.options();
    view.calls.clear();
    ResetDebugProtocol();
    GenerateBoard(0, 0);
    EXPECT_EQ(NewestDebugLine(), c.log);
    // Each search sets the searching caption first and restores the plain one afterwards.
    ASSERT_EQ(view.calls.size(), 2u);
    EXPECT_EQ(view.calls[0], std::string("SetCaption ") + c.caption);
    EXPECT_EQ(view.calls[1], "SetCaption Gridprowler Quorvex ");
  }
  Options = tOptionsSet{};
  view.calls.clear();
  ResetDebugProtocol();
  GenerateBoard(0, 0);
  EXPECT_TRUE(view.calls.empty()) << "the default rule shows no search";
  // The default rule also writes no log line.
  EXPECT_EQ(NewestDebugLine(), "");
}

TEST_F(GenerationTest, MustHave7ReportsTheBoardFoundAndItsAttempt) {
  SetGame(gmExpert, 30, 16, 99);
  Options.doMustHave7 = true;
  Options.seAttemptsValue = 50;
  test::FastRandom fast(7);
  TScopedInstall installedRandom(SetRandom, &fast);
  GenerateBoard(10, 10);
  EXPECT_TRUE(BoardHasSeven());
  const std::string line = NewestDebugLine();
  // rfind from position 0 checks that the line starts with this text; the attempt count after it
  // depends on the seed.
  EXPECT_EQ(line.rfind("board with \"7\" was generated with ", 0), 0u) << line;
}

TEST_F(GenerationTest, DisplayAfterGenerationKeepsMarksAndShowsMinesOfThePlayedBoard) {
  SetGame(gmBeginner, 8, 8, 10);
  DisplayBoard(0, 1) = cellFlag;
  DisplayBoard(0, 2) = cellQuestion;
  DisplayBoard(0, 3) = cellOpen4;
  Options.doShowMinesPos = true;
  test::FastRandom fast(3);
  TScopedInstall installedRandom(SetRandom, &fast);
  GenerateBoard(5, 5);
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) {
      TCellState expected = cellClosed;
      if (SolutionBoard(x, y) == cellMine)
        expected = cellMine;
      else if (x == 0 && y == 1)
        expected = cellFlag;
      else if (x == 0 && y == 2)
        expected = cellQuestion;
      // With doShowMinesPos every mine of the played board shows as cellMine, the flag and the
      // question mark stay, and the open cell at (0,3) is closed again.
      EXPECT_EQ(DisplayBoard(x, y), expected) << x << "," << y;
    }
}

TEST_F(GenerationTest, RefusesGeometryOutsideTheLimits) {
  struct Case {
    int w, h, mines;
    uint8_t x, y;
  } cases[] = {{7, 8, 10, 0, 0}, {8, 31, 10, 0, 0},   {31, 30, 10, 0, 0}, {8, 8, 0, 0, 0},
               {8, 8, 64, 0, 0}, {10, 10, 100, 0, 0}, {8, 8, 10, 8, 0},   {8, 8, 10, 0, 255}};
  // Each case breaks one limit: width 7, height 31, width 31, no mines, as many mines as cells, or
  // a click outside the board.
  for (const Case& c : cases) {
    SetGame(gmCustom, c.w, c.h, c.mines);
    SolutionBoard.Fill(cellOpen6);
    WaitingFirstClick = 1;
    ResetDebugProtocol();
    flow.calls.clear();
    BeginGame(c.x, c.y);
    // A refused call leaves the first-click wait, the board and the flows untouched.
    EXPECT_EQ(WaitingFirstClick, 1) << c.w << "x" << c.h << " " << c.mines;
    EXPECT_EQ(SolutionBoard(0, 0), cellOpen6);
    EXPECT_TRUE(flow.calls.empty());
    EXPECT_TRUE(DebugLogContains("#board generation refused")) << c.w << "x" << c.h;
  }
  SetGame(gmCustom, 10, 10, 99);  // the most mines 10 x 10 allows
  BeginGame(0, 0);
  EXPECT_EQ(WaitingFirstClick, 0);
  EXPECT_EQ(CountMines(), 99);
}

TEST_F(GenerationTest, BoardFileTextBytes) {
  SetGame(gmCustom, 10, 12, 3);
  SolutionBoard.Fill(cellOpen0);
  SolutionBoard(9, 11) = cellMine;
  SolutionBoard(0, 5) = cellMine;
  SolutionBoard(0, 1) = cellMine;
  SolutionBoard(10, 0) = cellMine;  // outside the used part
  // The header is width 10, height 12 and the mine count in two bytes, high byte first; each mine
  // then follows as x, y in order of x then y: (0,1), (0,5), (9,11). The mine at (10,0) is outside
  // and left out.
  EXPECT_EQ(BuildBoardFileText(), std::string("\x0a\x0c\x00\x03\x00\x01\x00\x05\x09\x0b", 10));
  SetGame(gmCustom, 30, 30, 300);
  SolutionBoard.Fill(cellMine);
  const std::string text = BuildBoardFileText();
  // All 900 cells hold a mine, so 900 pairs follow the header even though MineCount is 300.
  ASSERT_EQ(text.size(), 4u + 2 * 900);
  // 30, 30, then 300 as high byte 1 and low byte 44.
  EXPECT_EQ(text.substr(0, 4), std::string("\x1e\x1e\x01\x2c", 4));
  // The last pairs are (29,28) and (29,29), so y runs fastest.
  EXPECT_EQ(text.substr(text.size() - 4), std::string("\x1d\x1c\x1d\x1d", 4));
}

TEST_F(GenerationTest, GameStartStamps) {
  struct Case {
    TGameMode mode;
    int w, h, mines;
    TSystemTime now;
    const char* stamp;
  } cases[] = {
      {gmExpert, 30, 16, 99, {2024, 9, 14, 6, 9, 5, 33, 75}, "2|14.09:05:33:075"},
      {gmCustom, 10, 12, 20, {2024, 9, 14, 6, 9, 5, 33, 75}, "3|W10H12M20|14.09:05:33:075"},
      {gmBeginner, 8, 8, 10, {2024, 1, 3, 3, 0, 0, 0, 5}, "0|3.00:00:00:005"},
      {gmIntermediate, 16, 16, 40, {2024, 12, 31, 2, 23, 59, 59, 999}, "1|31.23:59:59:999"},
  };
  for (const Case& c : cases) {
    SetGame(c.mode, c.w, c.h, c.mines);
    localTime.now = c.now;
    WaitingFirstClick = 1;
    GameEndStamp = "old";
    BeginGame(0, 0);
    // The stamp starts with the mode number, beginner 0 up to custom 3, adds W, H and M for
    // custom, then the clock fields with milliseconds padded to three digits.
    EXPECT_EQ(GameStartStamp, c.stamp);
    // BeginGame clears the end stamp of the previous game.
    EXPECT_EQ(GameEndStamp, "");
    NowLocalTime();
    // StampTimeText gives the part after the last '|', read from the clock just taken.
    EXPECT_EQ(StampTimeText(), std::string(c.stamp).substr(std::string(c.stamp).rfind('|') + 1));
  }
}

// Counts the generated boards the game flows are told of.
class BoardCountingFlow : public test::FakeGameFlow {
 public:
  int boards = 0;
  void BoardGenerated() override { ++boards; }
};

TEST_F(GenerationTest, BeginGameStartsAGeneratedGame) {
  BoardCountingFlow flow;
  TScopedInstall installedFlow(SetGameFlow, &flow);
  SetGame(gmExpert, 30, 16, 99);
  Options.doShowCounters = true;
  BoardTouched = 1;
  // Interval 200 beforehand, so the 10 after BeginGame shows that it sets the interval.
  Timer().SetInterval(200);
  DisplayBoard(4, 4) = cellFlag;
  test::FastRandom fast(5);
  TScopedInstall installedRandom(SetRandom, &fast);
  BeginGame(12, 7);
  EXPECT_EQ(WaitingFirstClick, 0);
  EXPECT_EQ(BoardTouched, 0);
  EXPECT_NE(SolutionBoard(12, 7), cellMine);
  // The expert default rule plays only a board with 3BV above 94.
  EXPECT_GT(Get3BV(), 94);
  EXPECT_EQ(DisplayBoard(4, 4), cellFlag);
  EXPECT_EQ(BoardFileText, BuildBoardFileText());
  // 4 header bytes plus one pair per mine.
  EXPECT_EQ(BoardFileText.size(), 4u + 2 * 99);
  EXPECT_EQ(NewestDebugLine(), "game start on expert board 30x16, 99 mines");
  EXPECT_EQ(flow.boards, 1);  // the flows show the counters window by its option
  EXPECT_EQ(Timer().Interval(), 10);
  EXPECT_EQ(flow.calls, std::vector<std::string>{"StartTimer"});
  EXPECT_EQ(view.calls.front(), "SetCaption Gridprowler Quorvex ");
  EXPECT_EQ(GameStartStamp, "2|14.09:05:33:075");

  // A second release while the game runs changes nothing.
  const TBoardGrid board = SolutionBoard;
  BeginGame(0, 0);
  EXPECT_EQ(SolutionBoard, board);
  EXPECT_EQ(flow.calls.size(), 1u);

  Options.doShowCounters = false;
  Options.doProhibitMultInstances = true;
  WaitingFirstClick = 1;
  view.calls.clear();
  // Without doShowCounters the flows are still told of the board; doProhibitMultInstances changes
  // the caption text.
  BeginGame(0, 0);
  EXPECT_EQ(flow.boards, 2);
  EXPECT_EQ(view.calls.front(), std::string("SetCaption Gridprowler Quorvex \x01"));
}

TEST_F(GenerationTest, AutoFlagReplacesMarksAndShownMines) {
  SetGame(gmIntermediate, 16, 16, 40);
  Options.doAutoFlag = true;
  Options.doShowMinesPos = true;
  DisplayBoard(0, 0) = cellQuestion;
  DisplayBoard(1, 0) = cellFlag;
  test::FastRandom fast(11);
  TScopedInstall installedRandom(SetRandom, &fast);
  BeginGame(8, 8);
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 16; ++y)
      ASSERT_EQ(DisplayBoard(x, y), SolutionBoard(x, y) == cellMine ? cellFlag : cellClosed) << x << "," << y;
  EXPECT_TRUE(DebugLogContains("flags auto set complete"));
  // The start line is the newest, logged after the auto-flag line.
  EXPECT_EQ(NewestDebugLine(), "game start on intermediate board 16x16, 40 mines");
}

TEST_F(GenerationTest, BeginGameOnALoadedBoardOrInPlayback) {
  SetGame(gmCustom, 10, 12, 20);
  SolutionBoard.Fill(cellOpen1);
  BoardFileText = "loaded";
  BoardLoaded = 1;
  BoardTouched = 1;
  // With BoardLoaded set, the loaded solution and its file text are kept, the flag is cleared, and
  // the game starts with no start log line.
  BeginGame(0, 0);
  EXPECT_EQ(SolutionBoard(0, 0), cellOpen1) << "no board drawn";
  EXPECT_EQ(BoardFileText, "loaded");
  EXPECT_EQ(BoardLoaded, 0);
  EXPECT_EQ(BoardTouched, 0);
  EXPECT_EQ(WaitingFirstClick, 0);
  EXPECT_EQ(GameStartStamp, "3|W10H12M20|14.09:05:33:075");
  EXPECT_EQ(flow.calls, std::vector<std::string>{"StartTimer"});
  EXPECT_EQ(NewestDebugLine(), "") << "no log line";

  WaitingFirstClick = 1;
  PlaybackMode = 1;
  GameStartStamp.clear();
  // In playback BeginGame does nothing: the wait, the stamp and the board stay as they were.
  BeginGame(0, 0);
  EXPECT_EQ(WaitingFirstClick, 1);
  EXPECT_EQ(GameStartStamp, "");
  EXPECT_EQ(SolutionBoard(0, 0), cellOpen1);
}

class ThrowingRandom : public IRandom {
 public:
  // Every draw throws, to reach the error path of generation.
  uint32_t Random(uint32_t) override { throw std::runtime_error("no randomness"); }
};

TEST_F(GenerationTest, FailingRandomSourceIsLoggedAndTheGameStillStarts) {
  ThrowingRandom failing;
  TScopedInstall installedRandom(SetRandom, &failing);
  SetGame(gmExpert, 30, 16, 99);
  BeginGame(0, 0);
  EXPECT_TRUE(DebugLogContains("fatal error: can not generate board"));
  // The error is logged, and the game still leaves the first-click wait.
  EXPECT_EQ(WaitingFirstClick, 0);
}

}  // namespace
}  // namespace qv
