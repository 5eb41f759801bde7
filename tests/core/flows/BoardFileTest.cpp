/*
 * Tests reading and writing board files. A file is a header of width, height and a two-byte mine
 * count, high byte first, then two bytes per mine. Loading replaces the level, SolutionBoard and
 * BoardFileText, or, when refused, leaves them as they were. Files are built with Bytes and
 * ColumnsFile and loaded through LoadBoardBytes, LoadBoardFile or a fake file dialog; results are
 * read back through UsedSolution, SolutionMines and the debug log. Saving goes through
 * SaveBoardByHand into BoardsFolder and must reproduce BoardFileText byte for byte.
 */
#include "flows/LoadBoard.h"
#include "replay/BoardFile.h"

#include <gtest/gtest.h>

#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "core/replay/FinishedGame.h"
#include "engine/Generation.h"
#include "flows/NewGame.h"
#include "replay/ManualSave.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// Turns each int into one byte of the string; Bytes({8, 8, 0, 2}) is the header of an 8 x 8 board
// with 2 mines.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// A board file of the given size whose first mines fill the columns from the left.
std::string ColumnsFile(int w, int h, int m) {
  // Mine i goes to column i / h, row i % h, so columns fill top to bottom; with h = 16, mine 39
  // sits at (2, 7).
  std::string s = Bytes({w, h, m / 256, m % 256});
  for (int i = 0; i < m; ++i) s += Bytes({i / h, i % h});
  return s;
}

// SetUp fixes ReplayName, which the saved file's name starts with.
class BoardFileTest : public SavingTest {
 protected:
  void SetUp() override {
    SavingTest::SetUp();
    Options.ReplayName = "Anonymous";
  }
  fs::path Write(const std::string& name, const std::string& bytes) {
    WriteBytes(home.path() / name, bytes);
    return home.path() / name;
  }
  // The used part of SolutionBoard, row by row.
  std::string UsedSolution() {
    // Each cell state becomes one letter counted from 'A', so two boards compare equal only when
    // every used cell matches, and a mismatch shows where.
    std::string s;
    for (int y = 0; y <= BoardMaxY; ++y)
      for (int x = 0; x <= BoardMaxX; ++x) s += static_cast<char>('A' + SolutionBoard(x, y));
    return s;
  }
  int SolutionMines() {
    int n = 0;
    for (int x = 0; x <= BoardMaxX; ++x)
      for (int y = 0; y <= BoardMaxY; ++y) n += SolutionBoard(x, y) == cellMine;
    return n;
  }
};

// A finished expert game with one mine moved from (6, 2) to (29, 15) is saved by hand. The file
// must equal BoardFileText and be named from ReplayName, size, mines and 3BV. Loading it back over
// a beginner setup restores expert mode and the same solution and waits for the first click.
// BeginGame then keeps that board instead of generating one.
TEST_F(BoardFileTest, SavedExpertBoardLoadsBackAndStartsWithoutGeneration) {
  FinishGame(gmExpert, 30, 16, 99, true, {100, 0});
  SolutionBoard(29, 15) = cellMine;  // a mine away from the filled columns
  SolutionBoard(6, 2) = cellOpen0;   // the last of the filled mines
  // Numbers and 3BV are recomputed after the hand edit, so the saved text and the 3BV in the name
  // describe the moved mine.
  ComputeNumbersAnd3BV();
  BoardFileText = BuildBoardFileText();
  const std::string saved = BoardFileText;
  const std::string solution = UsedSolution();
  ASSERT_TRUE(SaveBoardByHand());
  const fs::path file = BoardsFolder() / BoardSaveName();
  EXPECT_EQ(ReadBytes(file), saved);
  EXPECT_EQ(file.filename().string(),
            "Anonymous_30x16-99mines_3BV=" + std::to_string(Get3BV()) + "_15.03.2024_14-30-15.qbf");
  EXPECT_TRUE(DebugLogContains("Board saved to/boards/" + file.filename().string()));

  GameMode = gmBeginner;
  ApplyLevelTable();
  // Blanks the solution, so the comparison after loading can only pass if the file supplied the
  // board.
  SolutionBoard.Fill(cellClosed);
  ASSERT_TRUE(LoadBoardFile(file));
  EXPECT_EQ(GameMode, gmExpert);
  EXPECT_EQ(UsedSolution(), solution);
  EXPECT_EQ(BoardFileText, saved);
  EXPECT_EQ(BoardLoaded, 1);
  EXPECT_EQ(WaitingFirstClick, 1);
  EXPECT_TRUE(DebugLogContains("custom board file header: [30x16 99 mines]"));
  EXPECT_EQ(NewestDebugLine(), "game start on expert board 30x16, 99 mines");
  BeginGame(20, 10);
  EXPECT_EQ(UsedSolution(), solution);  // the loaded board, not a new one
  EXPECT_EQ(WaitingFirstClick, 0);
}

// Saving needs a started game: with WaitingFirstClick set nothing is saved and no folder is made.
// An unfinished game with Solved3BV 0 is refused with a debug line, but in playback the same state
// saves.
TEST_F(BoardFileTest, SaveNeedsAStartedGameThatHasEnded) {
  FinishIntermediate(true, 30);
  WaitingFirstClick = 1;
  EXPECT_FALSE(SaveBoardByHand());
  EXPECT_FALSE(fs::exists(BoardsFolder()));
  WaitingFirstClick = 0;
  GameOver = 0;
  Solved3BV = 0;
  EXPECT_FALSE(SaveBoardByHand());
  EXPECT_EQ(NewestDebugLine(), "#not allowed - Cannot save file");
  PlaybackMode = 1;
  EXPECT_TRUE(SaveBoardByHand());
}

// A plain file where BoardsFolder should be makes the folder impossible to create. The save fails,
// logs it and shows one info message starting with "Cannot create folder" and CR LF.
TEST_F(BoardFileTest, SaveReportsAFolderThatCannotBeCreated) {
  FinishIntermediate(true, 30);
  WriteBytes(BoardsFolder(), "a file in the folder's place");
  EXPECT_FALSE(SaveBoardByHand());
  EXPECT_EQ(NewestDebugLine(), "#Cannot create folder");
  ASSERT_EQ(view.infos.size(), 1u);
  EXPECT_EQ(view.infos[0].rfind("Cannot create folder\r\n", 0), 0u);
}

// Loaded headers are recognised or brought into range. 16 x 16 with 40 mines is intermediate, but
// 16 x 30 with 99 stays custom. A 5 x 5 header grows to an 8 x 8 beginner board. Each time,
// BoardFileText must equal a rebuild of the loaded board.
TEST_F(BoardFileTest, SizesAreBroughtIntoRangeAndLevelsRecognised) {
  struct TCase {
    std::string bytes;
    TGameMode mode;
    int w, h, m;
  };
  const TCase cases[] = {
      {ColumnsFile(20, 12, 50), gmCustom, 20, 12, 50},
      {ColumnsFile(16, 16, 40), gmIntermediate, 16, 16, 40},
      {ColumnsFile(16, 30, 99), gmCustom, 16, 30, 99},
      // A 5 x 5 header becomes 8 x 8; its mines all lie within columns and rows 0..4.
      {ColumnsFile(5, 5, 10), gmBeginner, 8, 8, 10},
      // 1000 mines on 20 x 12 are cut to the 237 the board holds.
      {ColumnsFile(20, 12, 1000).substr(0, 4 + 2 * 237), gmCustom, 20, 12, 237},
      // Zero mines become one; extra bytes behind the mines are ignored.
      {Bytes({8, 8, 0, 0, 3, 4, 99, 99}), gmCustom, 8, 8, 1},
  };
  for (const TCase& c : cases) {
    ASSERT_TRUE(LoadBoardBytes(c.bytes, "case")) << c.w << "x" << c.h;
    EXPECT_EQ(GameMode, c.mode);
    EXPECT_EQ(BoardWidth(), c.w);
    EXPECT_EQ(BoardHeight(), c.h);
    EXPECT_EQ(MineCount, c.m);
    EXPECT_EQ(SolutionMines(), c.m);
    EXPECT_EQ(BuildBoardFileText(), BoardFileText);
  }
  EXPECT_TRUE(DebugLogContains("data clearance done for custom board 20x12, 50 mines"));
}

// Each bad file must fail with "#Cannot load file" and one info message: too short a header, one
// mine short, or a position beyond the declared width or height. The finished intermediate game,
// both grids and BoardFileText stay as they were, and a missing file is refused while keeping the
// mode.
TEST_F(BoardFileTest, RefusedFilesChangeNothing) {
  struct TCase {
    std::string bytes;
    std::string log;  // the line before "#Cannot load file", if any
  };
  const TCase cases[] = {
      {Bytes({8, 8, 0}), ""},
      {ColumnsFile(8, 8, 10).substr(0, 4 + 2 * 9), ""},  // one mine short
      {Bytes({10, 8, 0, 2, 1, 1, 12, 3}), "#mine[2] position exceeds board measurements [12,3]"},
      {Bytes({5, 5, 0, 1, 8, 0}), "#mine[1] position exceeds board measurements [8,0]"},
  };
  FinishIntermediate(true, 30);
  const TBoardGrid solution = SolutionBoard, display = DisplayBoard;
  const std::string boardText = BoardFileText;
  for (const TCase& c : cases) {
    view.infos.clear();
    EXPECT_FALSE(LoadBoardFile(Write("bad.qbf", c.bytes)));
    EXPECT_EQ(NewestDebugLine(), "#Cannot load file");
    if (!c.log.empty()) {
      EXPECT_TRUE(DebugLogContains(c.log)) << c.log;
    }
    ASSERT_EQ(view.infos.size(), 1u);
    EXPECT_EQ(view.infos[0].rfind("Cannot load file\r\n", 0), 0u);
    EXPECT_EQ(GameMode, gmIntermediate);
    EXPECT_EQ(SolutionBoard, solution);
    EXPECT_EQ(DisplayBoard, display);
    EXPECT_EQ(BoardFileText, boardText);
    EXPECT_EQ(GameOver, 1);
  }
  EXPECT_FALSE(LoadBoardFile(home.path() / "missing.qbf"));
  EXPECT_EQ(GameMode, gmIntermediate);
}

// Mine 39 is moved to 0,0, where mine 0 already is, so only 39 distinct mines remain. The load
// counts the shared position once, so the board is no longer intermediate but custom, and its
// BoardFileText still parses.
TEST_F(BoardFileTest, RepeatedPositionCountsOnceAndKeepsTheFileConsistent) {
  // 16 x 16 "with 40 mines" of which one is given twice: a custom board of 39.
  std::string bytes = ColumnsFile(16, 16, 40);
  bytes[4 + 2 * 39] = 0;
  bytes[4 + 2 * 39 + 1] = 0;
  ASSERT_TRUE(LoadBoardBytes(bytes, "dup"));
  EXPECT_EQ(MineCount, 39);
  EXPECT_EQ(GameMode, gmCustom);
  EXPECT_EQ(SolutionMines(), 39);
  EXPECT_TRUE(ParseBoardFile(BoardFileText).ok);
}

// With doAutoFlag, a loaded board shows each of its two mines, (0, 0) and (7, 3), flagged, while
// other cells stay closed.
TEST_F(BoardFileTest, AutoFlagFlagsEveryMine) {
  Options.doAutoFlag = true;
  ASSERT_TRUE(LoadBoardBytes(Bytes({8, 8, 0, 2, 0, 0, 7, 3}), "flags"));
  EXPECT_EQ(DisplayBoard(0, 0), cellFlag);
  EXPECT_EQ(DisplayBoard(7, 3), cellFlag);
  EXPECT_EQ(DisplayBoard(1, 0), cellClosed);
  EXPECT_TRUE(DebugLogContains("flags auto set complete"));
}

// Fake file dialog: it keeps every request and returns answer, which stays empty until set, so
// loading by hand first sees a cancelled dialog.
class OpenDialog : public IFileDialogs {
 public:
  std::optional<fs::path> answer;
  std::vector<TFileDialogRequest> asked;
  std::optional<fs::path> OpenFileName(const TFileDialogRequest& request) override {
    asked.push_back(request);
    return answer;
  }
};

// Without a boards folder the dialog starts in home.path(); once the folder exists the dialog
// starts there and asks for the qbf extension. A file with an upper-case GBF ending still loads,
// here a 9 x 9 board with its one mine at (8, 8).
TEST_F(BoardFileTest, LoadDialogOpensInTheBoardsFolder) {
  OpenDialog dialog;
  EXPECT_FALSE(LoadBoardByHand(dialog));
  EXPECT_EQ(dialog.asked.back().folder, home.path());  // no boards folder yet
  fs::create_directories(BoardsFolder());
  dialog.answer = Write("b.GBF", Bytes({9, 9, 0, 1, 8, 8}));
  EXPECT_TRUE(LoadBoardByHand(dialog));
  EXPECT_EQ(dialog.asked.back().folder, BoardsFolder());
  EXPECT_EQ(dialog.asked.back().defaultExtension, "qbf");
  EXPECT_EQ(SolutionBoard(8, 8), cellMine);
}

}  // namespace
}  // namespace qv::test
