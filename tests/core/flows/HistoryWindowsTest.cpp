#include "flows/HistoryWindows.h"

#include <string>
#include <utility>
#include <vector>

#include "base/Options.h"
#include "core/history/HistoryTestSupport.h"
#include "counters/CountersWindow.h"
#include "engine/GameState.h"
#include "history/HighScores.h"
#include "history/HistoryFile.h"
#include "support/Fakes.h"
#include "support/HistoryWindowFakes.h"
#include "support/TestBoards.h"

namespace qv {
namespace {

// The game flows, the counters window, the playback bar, the configuration
// file and the windows all write into one log, in the order of the calls.
class HistoryWindowsTest : public test::CoreTest {
 protected:
  struct Flow : IGameFlow {
    test::TCallLog& log;
    explicit Flow(test::TCallLog& l) : log(l) {}
    void StopGame() override { log.push_back("StopGame"); }
  };
  struct Counters : ICountersView {
    test::TCallLog& log;
    explicit Counters(test::TCallLog& l) : log(l) {}
    void Show() override { log.push_back("counters Show"); }
    void Hide() override { log.push_back("counters Hide"); }
  };

  test::TCallLog log;
  Flow gameFlow{log};
  Counters counters{log};
  test::FakeProgressBarView bar{log};
  test::FakeConfigurationFile config{log};
  test::FakeStatisticsWindow statistics{log};
  test::FakeHighScoresWindow table{log};
  test::FakeNewRecordWindow dialog{log};

  void SetUp() override {
    CoreTest::SetUp();
    Options.LastPath = home.path().string();
    SetGameFlow(&gameFlow);
    SetCountersView(&counters);
    SetProgressBarView(&bar);
    SetConfigurationFile(&config);
    log.clear();
  }

  void WriteHistory(const std::vector<THistoryEntry>& games) {
    std::vector<uint8_t> bytes;
    for (const THistoryEntry& e : games) test::Append(bytes, EncodeHistoryRecord(e));
    test::WriteBytes(home.path() / "history.dat", bytes);
  }
};

// The command stops the game and hides the other windows before it places
// the window, reads the file again (whatever the list held) and opens the
// level's first page; a custom game opens the expert's.
TEST_F(HistoryWindowsTest, StatisticsCommandReloadsTheHistoryAndOpensTheLevelsPage) {
  WriteHistory({test::Game(0, 12, 0), test::Game(2, 90, 0)});
  const std::pair<TGameMode, int> levels[] = {
      {gmBeginner, 1}, {gmIntermediate, 8}, {gmExpert, 15}, {gmCustom, 15}};
  for (const auto& [mode, node] : levels) {
    SCOPED_TRACE(node);
    test::SetHistory({});
    GameMode = mode;
    log.clear();
    StatisticsBtnClick(statistics);
    EXPECT_EQ(log, (test::TCallLog{"StopGame", "counters Hide", "bar Hide", "PlaceBySavedGeometry",
                                   "ShowStatisticsPage " + std::to_string(node), "ShowStatisticsWindow"}));
    EXPECT_EQ(HistoryEndIndex(), 2u);
  }
  EXPECT_TRUE(view.infos.empty());
}

// An empty history is told, and the window opens all the same.
TEST_F(HistoryWindowsTest, AnEmptyHistoryIsToldAtOpeningAndClosing) {
  test::SetHistory({test::Game(0, 12, 0)});
  WriteHistory({});
  StatisticsBtnClick(statistics);
  EXPECT_EQ(view.infos, std::vector<std::string>{"History is empty. You need to win a game first :-)"});
  EXPECT_EQ(log.back(), "ShowStatisticsWindow");
  CloseStatisticsWindow(statistics);
  EXPECT_EQ(view.infos.size(), 2u);
  EXPECT_EQ(log.back(), "HideStatisticsWindow");
}

// The close box keeps the place, reloads the list the window may have
// changed, and gives back the counters window by its option and the playback
// bar that the command hid.
TEST_F(HistoryWindowsTest, TheCloseBoxStoresTheGeometryReloadsAndGivesTheOtherWindowsBack) {
  WriteHistory({test::Game(1, 40, 0)});
  statistics.geometry = {30, 40, 720, 530};
  struct Case {
    bool showCounters;
    uint8_t playback;
    test::TCallLog after;
  };
  const Case cases[] = {
      {true, 0, {"counters Show"}},
      {false, 0, {"counters Hide"}},
      {false, 1, {"counters Hide", "bar Show"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.showCounters) + " " + std::to_string(c.playback));
    Options.doShowCounters = c.showCounters;
    PlaybackMode = c.playback;
    test::SetHistory({});  // an import replaced the list
    log.clear();
    StatisticsFormClose(statistics);
    test::TCallLog want = {"StopGame", "HideStatisticsWindow"};
    want.insert(want.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(log, want);
    EXPECT_EQ(HistoryEndIndex(), 1u);
    EXPECT_EQ((TWindowRect{Options.posHistX, Options.posHistY, Options.posHistW, Options.posHistH}),
              statistics.geometry);
  }
}

TEST_F(HistoryWindowsTest, HighScoresCommandShowsTheTwelveTexts) {
  Options.hsBegTime = "12,34";
  Options.hsBegName = "Ann";
  HighScoresBtnClick(table);
  EXPECT_EQ(
      log, (test::TCallLog{"StopGame", "counters Hide", "ShowHighScores 12,34 Ann", "ShowHighScoresWindow"}));
}

// OK stops the game before the window is left, as the opening did.
TEST_F(HistoryWindowsTest, HighScoresOkStopsTheGameAndLeaves) {
  HighScoresOkBtnClick(table);
  EXPECT_EQ(log, (test::TCallLog{"StopGame", "LeaveToMainWindow"}));
}

// The record is stored before the file is written, and the table opened
// shows it; without a table the main window comes back.
TEST_F(HistoryWindowsTest, ARecordIsStoredWrittenAndShown) {
  ResetHighScores();
  test::WinBeginner();
  SetPendingRecord([] {});
  NewRecordConfirmed("Zoe", dialog, &table);
  EXPECT_EQ(log, (test::TCallLog{"SaveOptions Zoe", "HideNewRecordDialog", "StopGame", "counters Hide",
                                 "ShowHighScores 11,67 Zoe", "ShowHighScoresWindow"}));
  EXPECT_FALSE(RecordPending());
  EXPECT_EQ(Options.hsBegJump, "988,32");

  ResetHighScores();
  log.clear();
  NewRecordConfirmed("Bo", dialog, nullptr);
  EXPECT_EQ(log, (test::TCallLog{"SaveOptions Bo", "HideNewRecordDialog", "GiveMainWindowBack"}));
}

// A game that can no longer set a record (here: a playback began) stores and
// writes nothing; the dialog goes and the main window comes back.
TEST_F(HistoryWindowsTest, NoRecordLeftWritesNothing) {
  ResetHighScores();
  test::WinBeginner();
  PlaybackMode = 1;
  SetPendingRecord([] {});
  NewRecordConfirmed("Zoe", dialog, &table);
  EXPECT_EQ(log, (test::TCallLog{"HideNewRecordDialog", "GiveMainWindowBack"}));
  EXPECT_EQ(Options.hsBegTime, "999,99");
  EXPECT_FALSE(RecordPending());
}

}  // namespace
}  // namespace qv
