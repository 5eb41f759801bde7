/*
 * Tests that formula variables, evaluated through CounterValueText, read the game state and aid
 * options, and that the rank variables come from an IFormulaProvider. SetUp installs a
 * FakeProvider and TearDown removes it, so each test starts on a running expert game with clock
 * 11,00, 3BV 20 and 5 solved. Running, Lost and Won rewrite both boards and GameOver to move the
 * game into that phase. The provider records every rank query, so tests can check what a query
 * holds and how many queries a TRankCacheScope lets through.
 */
#include "counters/FormulaVariables.h"

#include <string>
#include <vector>

#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "core/history/HistoryTestSupport.h"
#include "counters/FMath.h"
#include "engine/GameState.h"
#include "history/HistoryFile.h"
#include "support/Fakes.h"

namespace qv {
namespace {

// Answers the history questions from scripted counts and records the queries.
class FakeProvider : public IFormulaProvider {
 public:
  // Returned unchanged by every CountBetter call, whatever the query.
  TRankCounts counts;
  // Indexed by game mode; modes 3 and above answer 0 without touching this array.
  uint32_t games[3] = {0, 0, 0};
  int64_t debugLines = -1;
  std::vector<TRankQuery> queries;
  TRankCounts CountBetter(const TRankQuery& q) override {
    queries.push_back(q);
    return counts;
  }
  // The bound check keeps a custom or bad mode from reading past the three counts.
  uint32_t GamesPerMode(uint8_t mode) override { return mode < 3 ? games[mode] : 0; }
  int64_t DebugLineCount() override { return debugLines; }
};

class FormulaVariablesTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    SetFormulaProvider(&provider);
    GameMode = gmExpert;
    BoardMaxX = 7;
    BoardMaxY = 7;
    Board3BV = 20;
    Solved3BV = 5;
    GameClock = {11, 0};  // T = 10 s
    Running();
  }
  void TearDown() override {
    SetFormulaProvider(nullptr);
    CoreTest::TearDown();
  }
  void Running() {
    // Solution all opened and display all closed: a game in progress that is not yet won.
    SolutionBoard.Fill(cellOpen1);
    DisplayBoard.Fill(cellClosed);
    GameOver = 0;
  }
  void Lost() {
    Running();
    GameOver = 1;
  }
  void Won() {
    SolutionBoard.Fill(cellOpen1);
    DisplayBoard.Fill(cellOpen1);
    // A win has every 3BV solved, so the solved count is raised to the board's.
    Solved3BV = Board3BV;
    GameOver = 1;
  }
  // Results come back as text with a decimal comma, as in "12,34".
  static std::string V(const char* formula) { return CounterValueText(formula); }

  FakeProvider provider;
};

// TIME shows the raw clock; TIMEREAL is one second less unless the zero-timer aid is on, which
// makes both equal.
TEST_F(FormulaVariablesTest, ClockVariablesFollowTheZeroTimerAid) {
  GameClock = {12, 34};
  EXPECT_EQ(V("TIME"), "12,34");
  EXPECT_EQ(V("TIMEREAL"), "11,34");
  Options.doZeroTimer0 = true;
  EXPECT_EQ(V("TIME"), "12,34");
  EXPECT_EQ(V("TIMEREAL"), "12,34");
}

TEST_F(FormulaVariablesTest, HiddenValuesDuringAGame) {
  // While a game runs these read 0 unless the show-3BV aid or playback mode is on, or the game is
  // over.
  for (const char* f : {"TIMEEST", "BBBV", "BBBVDONE"}) EXPECT_EQ(V(f), "0") << f;
  Options.doShow3BVAfterGameStart = true;
  EXPECT_EQ(V("BBBV"), "20");
  EXPECT_EQ(V("BBBVDONE"), "5");
  EXPECT_EQ(V("TIMEEST"), "41");  // 10 * 20 / 5 + 1
  Options.doShow3BVAfterGameStart = false;
  PlaybackMode = 1;
  EXPECT_EQ(V("BBBV"), "20");
  PlaybackMode = 0;
  Lost();
  EXPECT_EQ(V("BBBVDONE"), "5");
  Options.doZeroTimer0 = true;  // T = 11
  EXPECT_EQ(V("TIMEEST"), "44");
}

// No solved 3BV, or no elapsed time, would divide by zero; the estimate is capped at 999,99
// instead.
TEST_F(FormulaVariablesTest, TimeEstimateWithoutProgress) {
  Options.doShow3BVAfterGameStart = true;
  Solved3BV = 0;
  EXPECT_EQ(V("TIMEEST"), "999,99");
  Solved3BV = 3;
  GameClock = {1, 0};  // T = 0
  EXPECT_EQ(V("TIMEEST"), "999,99");
}

TEST_F(FormulaVariablesTest, IndicesAfterTheGame) {
  GameClock = {21, 0};  // T = 20
  // The indices stay 0 while the game runs and are computed only once it ends.
  EXPECT_EQ(V("IOS"), "0");
  EXPECT_EQ(V("RQP"), "0");
  Lost();
  EXPECT_EQ(V("RQP"), "21");  // 20 * 21 / 20
  EXPECT_EQ(V("IOS"), "1");   // ln 20 / ln 20
  GameClock = {9, 99};
  EXPECT_EQ(V("IOS"), "0");  // not yet 9 whole seconds
  GameClock = {1, 0};
  EXPECT_EQ(V("RQP"), "0");  // no time elapsed
  Options.doZeroTimer0 = true;
  GameClock = {9, 0};
  EXPECT_NE(V("IOS"), "0");
  GameClock = {0, 0};
  EXPECT_EQ(V("RQP"), "0");
}

TEST_F(FormulaVariablesTest, ClicksAndFixedZeros) {
  LeftClicks = 10;
  RightClicks = 3;
  DoubleClicks = 2;
  // 10 + 3 * 100 + 2 * 10000 = 20310 shows each click counter lands in its own place.
  EXPECT_EQ(V("LCLK+RCLK*100+DCLK*10000"), "20310");
  EXPECT_EQ(V("TOTALCLK"), "15");
  for (const char* f : {"LWASTE", "RWASTE", "DWASTE", "TOTALWASTE", "OPENING", "FORCED", "PATH"}) {
    EXPECT_EQ(V(f), "0") << f;
    // These variables are fixed at 0 yet must not raise a formula error.
    EXPECT_EQ(FormulaError, 0) << f;
  }
}

TEST_F(FormulaVariablesTest, TotalGamesAndDebug) {
  provider.games[gmExpert] = 7;
  EXPECT_EQ(V("TOTALGAMES"), "7");
  GameMode = gmCustom;
  EXPECT_EQ(V("TOTALGAMES"), "0");
  EXPECT_EQ(V("DEBUG"), "0");
  provider.debugLines = 5;
  // A provider count of 5 reads as 4.
  EXPECT_EQ(V("DEBUG"), "4");
  // Without a provider the protocol itself is counted (once its window exists).
  SetFormulaProvider(nullptr);
  DebugFormCreated = 0;
  EXPECT_EQ(V("DEBUG"), "0");
  // Without the provider, DEBUG counts the protocol only once its window exists; two logged lines
  // read as 1.
  DebugFormCreated = 1;
  DebugLog("one");
  DebugLog("two");
  EXPECT_EQ(V("DEBUG"), "1");
}

TEST_F(FormulaVariablesTest, RanksOnlyAfterAWin) {
  // Fields in order: time same style, time any style, rate same style, rate any style. Each rank
  // is its count plus one: 2 gives RANKTIME 3, 4 gives GLRANKTIME 5.
  provider.counts = {2, 4, 1, 3};
  provider.games[gmExpert] = 10;
  const char* ranks[] = {"RANKTIME", "GLRANKTIME", "RANKBBBVS", "GLRANKBBBVS", "RPI", "GLOBRPI"};
  for (const char* f : ranks) EXPECT_EQ(V(f), "0") << f;
  Lost();
  // After a loss only GLOBRPI already has its value; the other ranks wait for a win.
  for (const char* f : ranks) EXPECT_EQ(V(f), f == std::string("GLOBRPI") ? "65" : "0") << f;
  Won();
  EXPECT_EQ(V("RANKTIME"), "3");
  EXPECT_EQ(V("GLRANKTIME"), "5");
  EXPECT_EQ(V("RANKBBBVS"), "2");
  EXPECT_EQ(V("GLRANKBBBVS"), "4");
  EXPECT_EQ(V("RPI"), "85");      // 50 * (22 - 3 - 2) / 10
  EXPECT_EQ(V("GLOBRPI"), "65");  // 50 * (22 - 5 - 4) / 10
}

TEST_F(FormulaVariablesTest, EmptyHistoryAndCustomBoard) {
  Won();
  // No better game gives rank 1.
  EXPECT_EQ(V("RANKTIME"), "1");
  EXPECT_EQ(V("RANKBBBVS"), "1");
  EXPECT_EQ(V("RPI"), "0");  // no games of the level
  GameMode = gmCustom;
  // Even with games on record, a custom board gets no rank index.
  provider.games[0] = provider.games[1] = provider.games[2] = 5;
  EXPECT_EQ(V("RPI"), "0");
  EXPECT_EQ(V("GLOBRPI"), "0");
}

TEST_F(FormulaVariablesTest, RankQueryDescribesTheGame) {
  Won();
  Board3BV = Solved3BV = 50;
  GameClock = {21, 3};  // T = 20,03: 50 / 20,03 = 2,4962...
  RightClicks = 1;
  V("RANKTIME");
  ASSERT_EQ(provider.queries.size(), 1u);
  const TRankQuery q = provider.queries[0];
  EXPECT_EQ(q.mode, gmExpert);
  // Style 1 goes with a game that used right clicks, style 0 with one that did not.
  EXPECT_EQ(q.style, 1);
  // The query carries the raw clock, 21,03, not the elapsed 20,03 used for the rate.
  EXPECT_EQ(q.seconds, 21);
  EXPECT_EQ(q.hundredths, 3);
  EXPECT_EQ(q.rateWhole, 2);
  EXPECT_EQ(q.rateHundredths, 49);
  // With the aid on and clock 1,00 the elapsed time used for the rate is still zero, so the rate
  // is capped at 999,99.
  Options.doZeroTimer0 = true;  // the stored rate ignores the aid
  GameClock = {1, 0};
  RightClicks = 0;
  V("RANKTIME");
  EXPECT_EQ(provider.queries.back().style, 0);
  EXPECT_EQ(provider.queries.back().rateWhole, 999);
  EXPECT_EQ(provider.queries.back().rateHundredths, 99);
}

TEST_F(FormulaVariablesTest, DefaultProviderCountsTheSharedHistory) {
  // With no provider the variables scan HistoryEntries and the GamesPerMode array directly.
  SetFormulaProvider(nullptr);
  Won();
  Board3BV = Solved3BV = 50;
  GameClock = {21, 0};  // 2,50 3BV/s
  RightClicks = 1;
  auto entry = [](uint8_t mode, uint8_t style, uint16_t s, uint8_t h, uint8_t w,
                  uint8_t wh) -> THistoryEntry {
    return test::Entry().Date(1, 0, 0).Level(mode, style).Clock(s, h).Rate(w, wh);
  };
  // Same style and faster (20,99 < 21,00) and quicker (3,00 > 2,50): counted in all four counts.
  HistoryEntries[0] = entry(gmExpert, 1, 20, 99, 3, 0);  // faster and quicker, same style
  HistoryEntries[1] = entry(gmExpert, 0, 21, 0, 2, 50);  // equal: counts for nothing
  HistoryEntries[2] = entry(gmExpert, 0, 15, 0, 2, 49);  // faster, other style
  HistoryEntries[3] = entry(gmBeginner, 1, 1, 0, 9, 0);  // another level
  HistoryEntries[4] = entry(gmExpert, 1, 30, 0, 2, 51);  // quicker, same style
  // Entry 5 stays empty and marks the end of the history, so this entry is never read.
  HistoryEntries[6] = entry(gmExpert, 1, 1, 0, 9, 0);    // after the end mark
  GamesPerMode[gmExpert] = 4;
  // Only entry 0 is faster in the same style: 1 + 1 = 2.
  EXPECT_EQ(V("RANKTIME"), "2");
  EXPECT_EQ(V("GLRANKTIME"), "3");
  // Same style with a higher rate: entries 0 and 4, so 2 + 1 = 3.
  EXPECT_EQ(V("RANKBBBVS"), "3");
  EXPECT_EQ(V("GLRANKBBBVS"), "3");
  EXPECT_EQ(V("RPI"), "62,50");
  EXPECT_EQ(V("GLOBRPI"), "50");
  EXPECT_EQ(V("TOTALGAMES"), "4");
}

// Inside the scope the first rank variable queries the provider and later ones, even in another V
// call, reuse that answer.
TEST_F(FormulaVariablesTest, RankCacheScopeAsksOnce) {
  Won();
  {
    TRankCacheScope scope;
    V("RANKTIME+RANKBBBVS+GLOBRPI");
    V("RPI");
    EXPECT_EQ(provider.queries.size(), 1u);
  }
  V("RANKTIME+RANKBBBVS");
  // Outside the scope each evaluation asks again: one more per V call, 1 + 2 = 3.
  EXPECT_EQ(provider.queries.size(), 3u);
}

}  // namespace
}  // namespace qv
