#include "replay/LastReplays.h"

#include <gtest/gtest.h>

#include "ReplayFixtures.h"
#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "replay/ReplayReader.h"
#include "support/TestFiles.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class LastReplaysTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Options.LastPath = home.path().string();
    SetBeginnerGoldenGame();
  }
  std::string At(const std::string& name) { return ReadBytes(home.path() / name); }
  // Plays "game number" g: its recording differs from every other game's,
  // its board text is "board " + the board's name (by default the number).
  void Game(int g, const std::string& board = "") {
    BoardFileText = "board " + (board.empty() ? std::to_string(g) : board);
    SetEvents({{1, 0, 5, 6, LD}, {uint16_t(1 + g), 0, 7, 8, LU}});
  }
  uint16_t ReplaySecond(const std::string& name) {
    EXPECT_TRUE(AcceptReplayFile(home.path() / name)) << name;
    return ReplayEventBuffer[1].Seconds;
  }
};

TEST_F(LastReplaysTest, KeepsTheLastThreeOfEachResultNewestFirst) {
  for (int g = 1; g <= 4; ++g) {
    Game(g);
    RotateLastThree(TGameResult::Won);
  }
  Game(9);
  RotateLastThree(TGameResult::Lost);
  EXPECT_EQ(At("_last_1_board.qbf"), "board 4");
  EXPECT_EQ(At("_last_2_board.qbf"), "board 3");
  EXPECT_EQ(At("_last_3_board.qbf"), "board 2");
  EXPECT_EQ(At("_#last_1_board.qbf"), "board 9");
  EXPECT_EQ(ReplaySecond("_last_1_replay.qvf"), 5);
  EXPECT_EQ(ReplaySecond("_last_3_replay.qvf"), 3);
  EXPECT_EQ(ReplaySecond("_#last_1_replay.qvf"), 10);
  EXPECT_EQ(test::EntryCount(home.path()), 8u);  // no temporary file stays
  EXPECT_TRUE(DebugLogContains("last finished replay automatically saved"));
  EXPECT_TRUE(DebugLogContains("last blasted replay automatically saved"));
  EXPECT_TRUE(DebugLogContains("last blasted board automatically saved"));
}

// The same board played again is a new game: each slot keeps its board
// with its own replay, whatever the boards hold.
TEST_F(LastReplaysTest, RepeatedBoardsStayPairedWithTheirReplays) {
  const struct {
    std::string played, want;
  } cases[] = {{"AAAA", "AAA"}, {"BAAC", "CAA"}, {"AABB", "BBA"}, {"AAB", "BAA"}, {"ABA", "ABA"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.played);
    fs::remove_all(home.path());
    fs::create_directories(home.path());
    const int n = static_cast<int>(c.played.size());
    for (int g = 1; g <= n; ++g) {
      Game(g, c.played.substr(g - 1, 1));
      RotateLastThree(TGameResult::Lost);
    }
    for (int k = 1; k <= 3; ++k) {
      const std::string slot = "_#last_" + std::to_string(k) + "_";
      EXPECT_EQ(At(slot + "board.qbf"), "board " + c.want.substr(k - 1, 1)) << k;
      EXPECT_EQ(ReplaySecond(slot + "replay.qvf"), 1 + n + 1 - k) << k;  // game n + 1 - k
    }
    EXPECT_EQ(test::EntryCount(home.path()), 6u);
  }
}

// A rotation goes on from the pending file an interrupted one left; slots
// without it, as older folders have them, are a finished rotation even where
// neighbours hold the same bytes.
TEST_F(LastReplaysTest, RotationResumesFromItsPendingFile) {
  const struct {
    const char* what;
    std::array<std::string, 3> slots;
    bool pending;
    std::array<std::string, 3> want;
  } cases[] = {
      {"no pending file, equal neighbours", {"A", "A", "B"}, false, {"N", "A", "A"}},
      {"killed before the pending file", {"A", "B", "B"}, false, {"N", "A", "B"}},
      {"pending, slot 2 not copied yet", {"A", "B", "B"}, true, {"N", "A", "B"}},
      {"pending, slot 2 copied", {"A", "A", "B"}, true, {"N", "A", "B"}},
  };
  const std::array<fs::path, 3> slots = {home.path() / "s1", home.path() / "s2", home.path() / "s3"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (size_t k = 0; k < 3; ++k) WriteBytes(slots[k], c.slots[k]);
    if (c.pending) WriteBytes(PendingRotationFile(slots), "X");
    ASSERT_TRUE(RotateSlots(slots, "N"));
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(ReadBytes(slots[k]), c.want[k]) << k;
    EXPECT_EQ(test::EntryCount(home.path()), 3u);  // the pending file is gone
  }
}

TEST_F(LastReplaysTest, AidOptionsRotateOnlyTheBoards) {
  Game(1);
  RotateLastThree(TGameResult::Lost);
  Options.doAutoFlag = true;
  Game(2);
  RotateLastThree(TGameResult::Lost);
  EXPECT_EQ(At("_#last_1_board.qbf"), "board 2");
  EXPECT_EQ(At("_#last_2_board.qbf"), "board 1");
  // The replay of the game without aid stays number 1: nothing was written to replace it.
  EXPECT_TRUE(fs::exists(home.path() / "_#last_1_replay.qvf"));
  EXPECT_FALSE(fs::exists(home.path() / "_#last_2_replay.qvf"));
  EXPECT_EQ(NewestDebugLine(), "last blasted board automatically saved");
}

TEST_F(LastReplaysTest, FailedRotationLogsAndDeletesNothing) {
  Game(1);
  RotateLastThree(TGameResult::Won);
  Game(2);
  RotateLastThree(TGameResult::Won);
  const std::string one = At("_last_1_replay.qvf"), two = At("_last_2_replay.qvf");
  // A folder in the place of number 3 makes the shift fail.
  fs::create_directories(home.path() / "_last_3_replay.qvf" / "x");
  Game(3);
  RotateLastThree(TGameResult::Won);
  EXPECT_EQ(NewestDebugLine(), "#error: cannot save last game automatically");
  EXPECT_EQ(At("_last_1_replay.qvf"), one);
  EXPECT_EQ(At("_last_2_replay.qvf"), two);
  EXPECT_EQ(At("_last_1_board.qbf"), "board 2");  // the rotation ended
  EXPECT_EQ(test::EntryCount(home.path()), 5u);

  // A missing program folder fails the same way.
  Options.LastPath = (home.path() / "gone").string();
  RotateLastThree(TGameResult::Lost);
  EXPECT_EQ(NewestDebugLine(), "#error: cannot save last blasted game automatically");
}

TEST_F(LastReplaysTest, HighScoreReplaysNeverOverwrite) {
  Options.ReplayFileName = "best";
  const std::string names[] = {"HI-SCORE best.qvf", "HI-SCORE best_(001).qvf", "HI-SCORE best_(002).qvf"};
  for (const std::string& n : names) {
    SaveHighScoreReplay();
    EXPECT_TRUE(fs::exists(home.path() / n)) << n;
  }
  EXPECT_EQ(NewestDebugLine(), "high score replay automatically saved");
  ASSERT_TRUE(AcceptReplayFile(home.path() / names[2]));
  EXPECT_TRUE(DebugLogContains("|HS|B"));

  // Every numbered name taken: nothing is written or replaced.
  for (int k = 3; k <= 998; ++k) {
    char num[8];
    std::snprintf(num, sizeof num, "%03d", k);
    WriteBytes(home.path() / ("HI-SCORE best_(" + std::string(num) + ").qvf"), "taken");
  }
  const size_t before = test::EntryCount(home.path());
  SaveHighScoreReplay();
  EXPECT_EQ(test::EntryCount(home.path()), before);
  EXPECT_EQ(At("HI-SCORE best_(998).qvf"), "taken");
  EXPECT_EQ(view.infos.size(), 1u);
}

TEST_F(LastReplaysTest, HighScoreNeedsAStandardGame) {
  Options.ReplayFileName = "best";
  SetBoard(gmCustom, 9, 9, {{1, 1}});
  SaveHighScoreReplay();
  SetBeginnerGoldenGame();
  Options.doZeroTimer0 = true;
  SaveHighScoreReplay();
  EXPECT_EQ(test::EntryCount(home.path()), 0u);
}

}  // namespace
}  // namespace qv::test
