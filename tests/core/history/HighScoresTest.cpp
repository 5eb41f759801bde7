/*
 * Tests the high-score table, which is kept as text fields in Options, one set per level. WinGame
 * sets the game globals to a won board. The tests then check whether StoreNewRecord and
 * RecordStorable compare against the stored texts as numbers, and which games may store at all.
 * They also check that a reset or a rebuild from the history list is passed to the installed view,
 * that names are cut by character rather than by byte, and that a pending record is confirmed
 * once. Every test starts from ResetHighScores, so the stored fields begin as the empty table.
 */
#include "history/HighScores.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "core/history/HistoryTestSupport.h"
#include "engine/GameState.h"
#include "support/Fakes.h"

namespace qv {
namespace {

// Keeps a copy of each table handed to the view, in order, so a test can count the showings and
// compare their contents.
class RecordingView : public IHighScoresView {
 public:
  std::vector<THighScoreTable> shown;
  void ShowHighScores(const THighScoreTable& table) override { shown.push_back(table); }
};

class HighScoresTest : public test::CoreTest {
 protected:
  // The reset runs after the base fixture's setup, so each test starts from the empty table and
  // not from what an earlier test stored.
  void SetUp() override {
    CoreTest::SetUp();
    ResetHighScores();
  }

  // A won standard game of the level: every safe cell open, the clock stopped
  // at seconds,hundredths (the clock value: one second more than played).
  static void WinGame(TGameMode mode, uint16_t seconds, uint8_t hundredths, uint16_t bbbv) {
    // Width, height and mine count come from the level's own info, so the game counts as that
    // level's standard board; changing MineCount afterwards turns it into a non-standard board.
    const TLevelInfo& level = LevelInfo(mode);
    GameMode = mode;
    BoardMaxX = level.maxX;
    BoardMaxY = level.maxY;
    MineCount = level.mines;
    // Every cell is opened and then (0, 0) is made the only mine and left closed. All safe cells
    // are open, so the game reads as won.
    for (int x = 0; x <= BoardMaxX; ++x)
      for (int y = 0; y <= BoardMaxY; ++y) DisplayBoard(x, y) = cellOpen1;
    SolutionBoard(0, 0) = cellMine;
    DisplayBoard(0, 0) = cellClosed;
    // Equal board and solved 3BV means the whole board was cleared; the rate is worked out from
    // these and the clock.
    Board3BV = bbbv;
    Solved3BV = bbbv;
    GameClock.Seconds = seconds;
    GameClock.Hundredths = hundredths;
  }
};

TEST_F(HighScoresTest, StoringARecordFollowsTheComparisonsAsNumbers) {
  struct Case {
    const char* what;
    const char *oldTime, *oldRate, *oldJump;
    uint16_t seconds;
    uint8_t hundredths;
    uint16_t bbbv;
    const char* name;
    TLevelHighScore expected;  // time, jump, rate, name
  };
  // Jumps and rates are derived from the clock. In the empty-table case the jump is 999,99 − 11,67
  // = 988,32. In the empty-name case the clock reads 20,00, so 19,00 seconds were played; 10 / 19
  // = 0,526, which is cut to 0,52, and the jump is 999,99 − 20,00 = 979,99. In the 3BV/s case the
  // time 11,67 loses to 10,00, but the rate 1,87 beats 1,00, so only the rate and the name change.
  const Case cases[] = {
      // 11,67 on the clock is 10,67 played: 20 / 10,67 = 1,87
      {"time record over 12,34", "12,34", "9,00", "3", 11, 67, 20, "Ann", {"11,67", "0,67", "9,00", "Ann"}},
      {"first records after a reset",
       "999,99",
       "0,00",
       "0,00",
       11,
       67,
       20,
       "Ann",
       {"11,67", "988,32", "1,87", "Ann"}},
      {"3BV/s record alone replaces the name only",
       "10,00",
       "1,00",
       "0,5",
       11,
       67,
       20,
       "Bob",
       {"10,00", "0,5", "1,87", "Bob"}},
      {"equal time is no record", "11,67", "5,00", "2", 11, 67, 20, "Cy", {"11,67", "2", "5,00", "Old"}},
      {"numbers, not texts: 9,50 beats 10,00",
       "10,00",
       "5,00",
       "0,00",
       9,
       50,
       5,
       "Di",
       {"9,50", "0,5", "5,00", "Di"}},
      {"a stored text that is no number is never beaten",
       "abc",
       "x",
       "7",
       5,
       0,
       30,
       "Ed",
       {"abc", "7", "x", "Old"}},
      {"an empty name is stored as it is",
       "999,99",
       "0,00",
       "0,00",
       20,
       0,
       10,
       "",
       {"20,00", "979,99", "0,52", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Options.hsIntTime = c.oldTime;
    Options.hsInt3bvs = c.oldRate;
    Options.hsIntJump = c.oldJump;
    Options.hsIntName = "Old";
    WinGame(gmIntermediate, c.seconds, c.hundredths, c.bbbv);
    // StoreNewRecord returns true for every win in this table, including those that beat nothing,
    // as the equal-time case shows.
    EXPECT_TRUE(StoreNewRecord(c.name));
    EXPECT_EQ(HighScoreTable()[gmIntermediate], c.expected);
    // The other levels are never touched.
    EXPECT_EQ(HighScoreTable()[gmBeginner], (TLevelHighScore{"999,99", "0,00", "0,00", "Anonymous"}));
    EXPECT_EQ(HighScoreTable()[gmExpert], (TLevelHighScore{"999,99", "0,00", "0,00", "Anonymous"}));
  }
}

TEST_F(HighScoresTest, OnlyAWonStandardGameOutsidePlaybackStoresARecord) {
  struct Case {
    const char* what;
    void (*spoil)();
  };
  const Case cases[] = {
      {"playback", [] { PlaybackMode = 1; }},
      {"aid option", [] { Options.doAutoFlag = true; }},
      {"custom board", [] { GameMode = gmCustom; }},
      {"not the level's board", [] { MineCount = 11; }},
      {"not won", [] { DisplayBoard(5, 5) = cellClosed; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a storable beginner win. PlaybackMode and the aid option are globals
    // that an earlier case's spoil may have set, so they are cleared again here.
    WinGame(gmBeginner, 3, 0, 10);
    PlaybackMode = 0;
    Options.doAutoFlag = false;
    c.spoil();
    EXPECT_FALSE(RecordStorable());
    EXPECT_FALSE(StoreNewRecord("Ann"));
    EXPECT_TRUE(HighScoresEmpty());
  }
  // After the loop, the last spoil only closed a cell, and WinGame reopens it; this plain win is
  // the one that counts as storable.
  WinGame(gmBeginner, 3, 0, 10);
  EXPECT_TRUE(RecordStorable());
}

TEST_F(HighScoresTest, ResetWritesTheEmptyStateAndShowsIt) {
  RecordingView view;
  // The view stays installed only for this scope, so the reset below has a view to show the table
  // on.
  TScopedInstall installedHighScoresView(SetHighScoresView, &view);
  EXPECT_TRUE(HighScoresEmpty());
  Options.hsExpJump = "4,5";  // the jumps are not looked at
  EXPECT_TRUE(HighScoresEmpty());
  // Each field is set to "1" and then put back, so every check tests one non-empty field against
  // an otherwise empty table.
  for (std::string* field : {&Options.hsBegTime, &Options.hsInt3bvs, &Options.hsExpName}) {
    const std::string kept = *field;
    *field = "1";
    EXPECT_FALSE(HighScoresEmpty());
    *field = kept;
  }
  Options.hsBeg3bvs = "3,10";
  ResetHighScores();
  ASSERT_EQ(view.shown.size(), 1u);
  for (const TLevelHighScore& level : view.shown[0])
    EXPECT_EQ(level, (TLevelHighScore{"999,99", "0,00", "0,00", "Anonymous"}));
  // The reset also puts the jump fields back to the empty value, even though the emptiness check
  // ignores them.
  EXPECT_EQ(Options.hsExpJump, "0,00");
}

TEST_F(HighScoresTest, ReloadRebuildsEveryLevelFromTheHistory) {
  using test::Game;
  RecordingView view;
  TScopedInstall installedHighScoresView(SetHighScoresView, &view);
  // The history holds no names, so the rebuilt table takes this name for every level, including
  // the level with no game.
  Options.ReplayName = "Zed";
  test::SetHistory({Game(0, 13, 0, 30), Game(0, 13, 0, 12), Game(0, 14, 50, 20), Game(2, 100, 25, 150)});
  ReloadHighScoresFromHistory();
  // For the single expert game, 150 3BV in 99,25 played seconds gives 150 / 99,25 = 1,511, shown
  // as 1,51. The beginner jump is 14,50 − 13,00 = 1,5.
  const THighScoreTable table = HighScoreTable();
  // Beginner: clock 13,00 and 14,50, so 12,00 and 13,50 played; best 30 / 12,00 = 2,50.
  EXPECT_EQ(table[gmBeginner], (TLevelHighScore{"13,00", "1,5", "2,50", "Zed"}));
  // Intermediate has no game.
  EXPECT_EQ(table[gmIntermediate], (TLevelHighScore{"999,99", "0", "0,00", "Zed"}));
  // Expert has a single time: its jump is measured from 999,99.
  EXPECT_EQ(table[gmExpert], (TLevelHighScore{"100,25", "899,74", "1,51", "Zed"}));
  ASSERT_EQ(view.shown.size(), 1u);
  EXPECT_EQ(view.shown[0], table);
  EXPECT_TRUE(DebugLogContains("high-scores reloaded from history file"));
}

TEST_F(HighScoresTest, StoredNamesAreCutToThirtyCharacters) {
  const std::string ascii(40, 'a');
  EXPECT_EQ(CutRecordName(ascii), std::string(30, 'a'));
  std::string wide;
  // There are 31 two-byte characters, 62 bytes in all. Cutting to 30 characters keeps 60 bytes, so
  // the limit counts characters and not bytes.
  for (int i = 0; i < 31; ++i) wide += "\xC3\xA9";  // e acute, two bytes each
  EXPECT_EQ(CutRecordName(wide), wide.substr(0, 60));
  EXPECT_EQ(CutRecordName("short"), "short");
  EXPECT_EQ(CutRecordName("\xE2\x98"), "\xE2\x98");  // a cut character at the end stays in bounds
  WinGame(gmExpert, 50, 0, 100);
  // Storing applies the same cut, so the expert name field holds at most 30 characters.
  StoreNewRecord(ascii);
  EXPECT_EQ(Options.hsExpName, std::string(30, 'a'));
}

TEST_F(HighScoresTest, APendingRecordIsConfirmedOnce) {
  ConfirmPendingRecord();  // nothing pending: nothing happens
  int confirmations = 0;
  // The callback asks to confirm again from inside itself. The count of one below shows that
  // neither this nested call nor the two later calls run it a second time.
  SetPendingRecord([&] {
    ++confirmations;
    ConfirmPendingRecord();  // the confirmation itself may ask again
  });
  EXPECT_TRUE(RecordPending());
  ConfirmPendingRecord();
  ConfirmPendingRecord();
  EXPECT_EQ(confirmations, 1);
  EXPECT_FALSE(RecordPending());
}

}  // namespace
}  // namespace qv
