#include "replay/LastReplays.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <set>

#include "ReplayFixtures.h"
#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "replay/ReplayReader.h"
#include "support/ChildProcesses.h"
#include "support/RotationCrash.h"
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
  EXPECT_EQ(test::EntryCount(home.path()), 9u);  // and the rotation lock: no temporary file stays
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
    EXPECT_EQ(test::EntryCount(home.path()), 7u);  // and the rotation lock
  }
}

// A new folder under the parent that removes itself; an empty path when the
// parent cannot hold one.
struct TScopedFolder {
  explicit TScopedFolder(const fs::path& parent) {
    std::string pattern = (parent / "qv-rotation-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TScopedFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  fs::path path;
};

TRotationSlots SlotsIn(const fs::path& folder) {
  TRotationSlots slots;
  for (int k = 0; k < 3; ++k) {
    const std::string prefix = "_last_" + std::to_string(k + 1) + "_";
    slots[k] = {folder / (prefix + "board.qbf"), folder / (prefix + "replay.qvf")};
  }
  return slots;
}

// Games of a stopped-rotation sequence: which have a replay ('R') and which
// are aid games without ('a'), and the board each is played on (equal
// letters: the same board played again).
struct TPlayedGames {
  std::string played, boards;
  std::string Board(int g) const { return "b" + boards.substr(g, 1); }
  std::string Replay(int g) const { return "r" + boards.substr(g, 1) + std::to_string(g); }
};

// After a stopped rotation and a later game that finished it: the slots
// hold the newest kept games, each replay with its board, nothing else.
void ExpectFinished(const TRotationSlots& slots, const TPlayedGames& games, const std::vector<int>& kept,
                    int killed, bool killedFinished, const std::string& what) {
  size_t files = 0;
  for (size_t k = 0; k < 3 && k < kept.size(); ++k) {
    const int g = kept[kept.size() - 1 - k];
    EXPECT_EQ(ReadBytes(slots[k].board), games.Board(g)) << what << ", slot " << k + 1;
    const bool replay = games.played[g] == 'R' && (g != killed || killedFinished);
    EXPECT_EQ(fs::exists(slots[k].replay), replay) << what << ", slot " << k + 1;
    if (replay) {
      EXPECT_EQ(ReadBytes(slots[k].replay), games.Replay(g)) << what << ", slot " << k + 1;
    }
    files += replay ? 2 : 1;
  }
  EXPECT_EQ(test::EntryCount(slots[0].board.parent_path()), files + 1) << what;  // and the rotation lock
}

// Game sequences of games with a replay ('R') and aid games without ('a'),
// on distinct boards and on boards played again, one rotation stopped after
// each of its steps as a killed process stops: right after the kill and
// after every later game, each slot holds a board and the replay of a game
// on that board or the board alone, and no board slot that was filled is
// empty; in the end the slots hold the newest games in order, the stopped
// game included once its board was placed.
TEST_F(LastReplaysTest, KilledRotationsKeepEverySlotPaired) {
  // Hundreds of rotations: in memory where the machine has such a folder,
  // since flushing to the disk is not what is tested here.
  const TScopedFolder memory("/dev/shm");
  const fs::path folder = memory.path.empty() ? home.path() : memory.path;
  const TRotationSlots slots = SlotsIn(folder);
  const auto check = [&](size_t filled, const std::string& when) {
    for (size_t k = 0; k < 3; ++k) {
      const bool board = fs::exists(slots[k].board), replay = fs::exists(slots[k].replay);
      EXPECT_TRUE(board || k >= filled) << when << ": gap in slot " << k + 1;
      if (replay) {
        ASSERT_TRUE(board) << when << ": replay without board in slot " << k + 1;
        EXPECT_EQ(ReadBytes(slots[k].replay).substr(1, 1), ReadBytes(slots[k].board).substr(1))
            << when << ": slot " << k + 1;
      }
    }
  };
  // Each game in turn is stopped, with or without a replay, over slots of
  // every kind; a later game finishes it.
  const TPlayedGames sequences[] = {{"RaRRR", "01234"}, {"aRaRa", "01234"}, {"RRaaR", "01234"},
                                    {"aaRaa", "01234"}, {"RRRRR", "00000"}, {"RaRRa", "00100"},
                                    {"aRRaR", "01100"}};
  for (const TPlayedGames& games : sequences) {
    const std::string& played = games.played;
    const int n = static_cast<int>(played.size());
    for (int killed = 0; killed < n; ++killed) {
      for (size_t stop = 0;; ++stop) {
        const std::string what = played + "/" + games.boards + ", game " + std::to_string(killed + 1) +
                                 " stopped after step " + std::to_string(stop);
        test::ClearFolder(folder);
        std::vector<int> kept;  // the games in the slots' order, oldest first
        size_t steps = 0;
        for (int g = 0; g < n; ++g) {
          const std::string board = games.Board(g), replay = games.Replay(g);
          const bool hasReplay = played[g] == 'R';
          const auto game = hasReplay ? std::optional<std::string_view>(replay) : std::nullopt;
          if (g != killed) {
            ASSERT_TRUE(RotateSlots(slots, board, game)) << what;
            kept.push_back(g);
          } else {
            std::vector<TRotationStep> all = RotationSteps(slots, board, game);
            steps = all.size();
            for (size_t i = 0; i < std::min(stop, steps); ++i) ASSERT_TRUE(all[i]()) << what;
            if (stop + (hasReplay ? 1 : 0) >= steps) kept.push_back(g);
          }
          check(std::min<size_t>(3, kept.size()), what + ", after game " + std::to_string(g + 1));
        }
        if (killed < n - 1) ExpectFinished(slots, games, kept, killed, stop >= steps, what);
        if (stop >= steps) break;
      }
    }
  }
}

// A new board's waiting name that the slots do not match (slots 1 to 3 hold
// whole games, as after a finished rotation) was left by no rotation in
// progress: the next rotation shifts every game with its own replay and
// removes it, as it removes the names older versions left beside slot 1. A
// folder of that name (with files in it) is no leftover: it is moved aside
// and the player told where.
TEST_F(LastReplaysTest, AWaitingNameTheSlotsDoNotMatchIsRemovedNotFollowed) {
  const TRotationSlots slots = SlotsIn(home.path());
  for (const bool folder : {false, true}) {
    for (const char* stray : {"_last_1_board.qbf.next", "_last_1_board.qbf.shifted",
                              "_last_1_replay.qvf.next", "_last_1_replay.qvf.shifted"}) {
      SCOPED_TRACE(std::string(stray) + (folder ? ", a folder" : ", a file"));
      test::ClearFolder(home.path());
      view.infos.clear();
      for (const char* g : {"1", "2", "3"})
        ASSERT_TRUE(RotateSlots(slots, std::string("b") + g, std::string("r") + g));
      if (folder) {
        fs::create_directory(home.path() / stray);
        WriteBytes(home.path() / stray / "kept", "k");
      } else {
        WriteBytes(home.path() / stray, "b9");
      }
      for (const char* g : {"4", "5"})
        ASSERT_TRUE(RotateSlots(slots, std::string("b") + g, std::string("r") + g));
      for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(ReadBytes(slots[k].board), "b" + std::to_string(5 - k)) << k;
        EXPECT_EQ(ReadBytes(slots[k].replay), "r" + std::to_string(5 - k)) << k;
      }
      const fs::path moved = home.path() / (std::string(stray) + "_moved");
      EXPECT_EQ(ReadBytes(moved / "kept"), folder ? "k" : "");
      EXPECT_EQ(view.infos.size(), folder ? 1u : 0u);
      EXPECT_EQ(test::EntryCount(home.path()), folder ? 8u : 7u);  // and the rotation lock
    }
  }
}

// Two instances ending a game at the same moment rotate one after the other:
// both games end in slots 1 and 2, each replay beside its own board, and the
// game before them in slot 3. Many trials, the second instance starting a
// little later each time.
TEST_F(LastReplaysTest, TwoInstancesRotatingAtOnceKeepBothGamesPaired) {
  // In memory where the machine has such a folder: flushing is not tested here.
  const TScopedFolder memory("/dev/shm");
  const fs::path folder = memory.path.empty() ? home.path() : memory.path;
  const TRotationSlots slots = SlotsIn(folder);
  for (int trial = 0; trial < 150 && !HasFailure(); ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    test::ClearFolder(folder);
    ASSERT_TRUE(RotateSlots(slots, "b0", "r0"));
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    pid_t children[2];
    for (int g = 1; g <= 2; ++g) {
      children[g - 1] = ::fork();
      if (children[g - 1] != 0) continue;
      ::close(start[1]);
      char go = 0;
      if (::read(start[0], &go, 1) != 0) ::_exit(2);  // both start when the pipe closes
      if (g == 2) ::usleep(static_cast<useconds_t>(trial % 6 * 150));
      const std::string n = std::to_string(g);
      ::_exit(RotateSlots(slots, "b" + n, "r" + n) ? 0 : 1);
    }
    ::close(start[0]);
    ::close(start[1]);
    for (const pid_t child : children) EXPECT_EQ(test::WaitBounded(child, std::chrono::seconds(20)), 0);
    std::set<std::string> newest;
    for (size_t k = 0; k < 2; ++k) {
      const std::string board = ReadBytes(slots[k].board);
      EXPECT_EQ(ReadBytes(slots[k].replay), "r" + board.substr(std::min<size_t>(1, board.size())))
          << "slot " << k + 1;
      newest.insert(board);
    }
    EXPECT_EQ(newest, (std::set<std::string>{"b1", "b2"}));
    EXPECT_EQ(ReadBytes(slots[2].board), "b0");
    EXPECT_EQ(ReadBytes(slots[2].replay), "r0");
  }
}

TEST_F(LastReplaysTest, AidGamesShiftTheReplaysAndHaveNone) {
  Game(1);
  RotateLastThree(TGameResult::Lost);
  Options.doAutoFlag = true;
  Game(2);
  RotateLastThree(TGameResult::Lost);
  EXPECT_EQ(NewestDebugLine(), "last blasted board automatically saved");
  EXPECT_EQ(At("_#last_1_board.qbf"), "board 2");
  EXPECT_FALSE(fs::exists(home.path() / "_#last_1_replay.qvf"));
  EXPECT_EQ(At("_#last_2_board.qbf"), "board 1");
  EXPECT_EQ(ReplaySecond("_#last_2_replay.qvf"), 2);  // game 1's replay moved with its board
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
  EXPECT_EQ(test::EntryCount(home.path()), 6u);   // and the rotation lock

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
