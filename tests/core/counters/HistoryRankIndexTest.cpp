/*
 * Checks the indexed rank counting, IndexedCountBetter, against NaiveCountBetter, a plain scan of
 * HistoryEntries up to the first entry with day 0. Both turn a clock into seconds * 256 +
 * hundredths and a rate into whole * 256 + hundredths; a history game counts as better on time
 * when its key is strictly smaller, and on rate when its key is strictly larger, and only games of
 * the query's level count. The fixture's SetHistory clears the list, copies the games in and calls
 * NoteHistoryChanged so the index is rebuilt before it is asked. The tests cover a table of edge
 * cases, random histories full of ties, announced changes and games appended through
 * AppendHistoryEntry.
 */
#include "counters/HistoryRankIndex.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/FData.h"
#include "core/history/HistoryTestSupport.h"
#include "engine/GameState.h"
#include "engine/Generation.h"
#include "history/HistoryFile.h"
#include "support/Fakes.h"

namespace qv {
namespace {

// The plain scan the index must agree with: every entry up to the end entry,
// compared by the rank rules.
TRankCounts NaiveCountBetter(const TRankQuery& q) {
  // 256 exceeds any hundredths byte, so keys order by seconds and then hundredths: 50,10 gives
  // 12810. A query rate of -2,-50 gives the negative key -562.
  const int64_t timeKey = int64_t{q.seconds} * 256 + q.hundredths;
  const int64_t rateKey = int64_t{q.rateWhole} * 256 + q.rateHundredths;
  TRankCounts c;
  // A day of 0 marks the end of the history; nothing past it is counted even when set.
  for (uint32_t i = 0; i < kHistoryCapacity && HistoryEntries[i].Day != 0; ++i) {
    const THistoryEntry& e = HistoryEntries[i];
    // Another level contributes to no count, not even the any-style ones.
    if (e.Mode != q.mode) continue;
    const bool time = int64_t{e.Seconds} * 256 + e.Hundredths < timeKey;
    const bool rate = rateKey < int64_t{e.BBBVSWhole} * 256 + e.BBBVSHundredths;
    // Booleans add as 0 or 1; the same-style counts can never exceed the any-style ones.
    c.timeAnyStyle += time;
    c.rateAnyStyle += rate;
    if (e.Style == q.style) {
      c.timeSameStyle += time;
      c.rateSameStyle += rate;
    }
  }
  return c;
}

THistoryEntry Game(uint8_t mode, uint8_t style, uint16_t seconds, uint8_t hundredths, uint8_t whole,
                   uint8_t rateHundredths) {
  return test::Entry()
      .Date(1, 0, 0)
      .Level(mode, style)
      .Clock(seconds, hundredths)
      .Rate(whole, rateHundredths);
}

// Rate fields are wider and signed because a query rate can be 999 or negative, unlike the stored
// bytes.
TRankQuery Query(uint8_t mode, uint8_t style, uint16_t seconds, uint8_t hundredths, int32_t whole,
                 int32_t rateHundredths) {
  return TRankQuery{mode, style, seconds, hundredths, whole, rateHundredths};
}

std::string Text(const TRankCounts& c) {
  return std::to_string(c.timeSameStyle) + " " + std::to_string(c.timeAnyStyle) + " " +
         std::to_string(c.rateSameStyle) + " " + std::to_string(c.rateAnyStyle);
}

class HistoryRankIndexTest : public test::CoreTest {
 protected:
  static void SetHistory(const std::vector<THistoryEntry>& games) {
    // Clearing first removes entries a longer earlier case left behind.
    ClearHistoryEntries();
    for (size_t i = 0; i < games.size(); ++i) HistoryEntries[i] = games[i];
    // The index is rebuilt only on this announcement; tests that skip it would read a stale index.
    NoteHistoryChanged();
  }
  // The index agrees with the scan, and the scan with the expected counts
  // ("time same, time any, rate same, rate any").
  static void ExpectCounts(const TRankQuery& q, const std::string& expected, const std::string& what) {
    EXPECT_EQ(Text(NaiveCountBetter(q)), expected) << what;
    EXPECT_EQ(Text(IndexedCountBetter(q)), expected) << what;
  }
};

TEST_F(HistoryRankIndexTest, CountsAsThePlainScanOverATableOfHistories) {
  // Placed after an empty entry, so it lies past the end mark despite beating the query on both
  // keys.
  const THistoryEntry afterEnd = Game(2, 1, 1, 0, 200, 0);
  struct TCase {
    const char* what;
    std::vector<THistoryEntry> games;
    TRankQuery query;
    const char* counts;
  };
  const TCase cases[] = {
      {"empty history", {}, Query(2, 1, 50, 0, 2, 0), "0 0 0 0"},
      {"ties on time and rate count for nothing",
       {Game(2, 1, 50, 10, 2, 40), Game(2, 0, 50, 10, 2, 40), Game(2, 1, 50, 10, 2, 40)},
       Query(2, 1, 50, 10, 2, 40),
       "0 0 0 0"},
      {"one hundredth either side of a tie",
       {Game(2, 1, 50, 9, 2, 41), Game(2, 0, 50, 11, 2, 39), Game(2, 1, 49, 99, 3, 0),
        Game(2, 0, 51, 0, 1, 99)},
       Query(2, 1, 50, 10, 2, 40),
       "2 2 2 2"},
      {"other levels and games after the end entry are not counted",
       {Game(0, 1, 1, 0, 90, 0), Game(1, 1, 1, 0, 90, 0), Game(2, 1, 60, 0, 1, 0), {}, afterEnd},
       Query(2, 1, 50, 0, 2, 0),
       "0 0 0 0"},
      {"styles beyond 0 and 1 count only for either style",
       {Game(2, 2, 10, 0, 5, 0), Game(2, 255, 10, 0, 5, 0), Game(2, 0, 10, 0, 5, 0), Game(2, 1, 10, 0, 5, 0)},
       Query(2, 0, 50, 0, 2, 0),
       "1 4 1 4"},
      {"a query style no game has",
       {Game(2, 0, 10, 0, 5, 0), Game(2, 1, 10, 0, 5, 0)},
       Query(2, 7, 50, 0, 2, 0),
       "0 2 0 2"},
      {"a custom board's level and an undecodable level byte",
       {Game(3, 1, 10, 0, 5, 0), Game(255, 1, 10, 0, 5, 0), Game(255, 1, 90, 0, 1, 0)},
       Query(255, 1, 50, 0, 2, 0),
       "1 1 1 1"},
      {"a game of no time: rate 999,99 beats every history rate",
       {Game(0, 0, 1, 0, 255, 99), Game(0, 0, 2, 0, 0, 0)},
       Query(0, 0, 1, 0, 999, 99),
       "0 0 0 0"},
      {"a negative rate (clock below 1,00) is beaten by every game",
       {Game(0, 0, 1, 0, 0, 0), Game(0, 1, 2, 0, 0, 1)},
       Query(0, 0, 0, 50, -2, -50),
       "0 0 1 2"},
      {"the largest clock and rate keys",
       {Game(1, 1, 65535, 255, 255, 255), Game(1, 1, 0, 0, 0, 0), Game(1, 1, 65535, 254, 255, 254)},
       Query(1, 1, 65535, 255, 255, 254),
       "2 2 1 1"},
  };
  // Each case replaces the whole history before asking, so no case depends on the one before.
  for (const TCase& c : cases) {
    SetHistory(c.games);
    ExpectCounts(c.query, c.counts, c.what);
  }
}

// Random histories with few distinct values, so ties and runs abound, asked
// at values inside, between and outside the stored ones.
TEST_F(HistoryRankIndexTest, AgreesWithThePlainScanOnRandomHistories) {
  std::mt19937 rng(11);
  // Sizes from a single entry up to 4000 exercise both tiny and long sorted runs.
  for (const uint32_t size : {1u, 2u, 37u, 4000u}) {
    std::vector<THistoryEntry> games(size);
    for (THistoryEntry& g : games)
      g = Game(static_cast<uint8_t>(rng() % 4), static_cast<uint8_t>(rng() % 3),
               static_cast<uint16_t>(1 + rng() % 6), static_cast<uint8_t>(rng() % 3 * 50),
               static_cast<uint8_t>(rng() % 4), static_cast<uint8_t>(rng() % 3 * 50));
    SetHistory(games);
    for (int i = 0; i < 300; ++i) {
      // Query levels reach 4, one that no game has, and rate wholes reach -1, below every stored
      // rate.
      const TRankQuery q = Query(static_cast<uint8_t>(rng() % 5), static_cast<uint8_t>(rng() % 3),
                                 static_cast<uint16_t>(rng() % 8), static_cast<uint8_t>(rng() % 5 * 25),
                                 static_cast<int32_t>(rng() % 6) - 1, static_cast<int32_t>(rng() % 5 * 25));
      // ASSERT_EQ compares the four counts at once and stops the test at the first query that
      // differs.
      ASSERT_EQ(IndexedCountBetter(q), NaiveCountBetter(q)) << "size " << size << " query " << i;
    }
  }
}

// The index is rebuilt for every change of the list a writer announces:
// a game appended, the list emptied, the shared state reset.
TEST_F(HistoryRankIndexTest, FollowsEveryAnnouncedChangeOfTheHistory) {
  const TRankQuery q = Query(2, 1, 50, 0, 2, 0);
  SetHistory({Game(2, 1, 40, 0, 3, 0)});
  // 40,00 beats 50,00 and 3,00 beats 2,00, so one game fills all four counts.
  EXPECT_EQ(Text(IndexedCountBetter(q)), "1 1 1 1");
  HistoryEntries[1] = Game(2, 0, 30, 0, 4, 0);
  NoteHistoryChanged();
  // The new game is of style 0, so only the any-style counts rise to 2.
  EXPECT_EQ(Text(IndexedCountBetter(q)), "1 2 1 2");
  ClearHistoryEntries();
  // Emptying the list must drop the index without a separate announcement.
  EXPECT_EQ(Text(IndexedCountBetter(q)), "0 0 0 0");
  SetHistory({Game(2, 1, 40, 0, 3, 0)});
  EXPECT_EQ(Text(IndexedCountBetter(q)), "1 1 1 1");
  // Resetting the shared state must empty the answers as well.
  ResetSharedState();
  EXPECT_EQ(Text(IndexedCountBetter(q)), "0 0 0 0");
}

// Games appended after a win go into the sorted keys of their level; the
// counts stay those of the plain scan for every level and style.
TEST_F(HistoryRankIndexTest, AppendedGamesJoinTheSortedKeys) {
  std::mt19937 rng(5);
  std::vector<THistoryEntry> games;
  for (int i = 0; i < 300; ++i)
    games.push_back(Game(static_cast<uint8_t>(rng() % 3), static_cast<uint8_t>(rng() % 2),
                         static_cast<uint16_t>(2 + rng() % 20), static_cast<uint8_t>(rng() % 2 * 50),
                         static_cast<uint8_t>(rng() % 4), static_cast<uint8_t>(rng() % 2 * 50)));
  SetHistory(games);
  auto query = [&rng] {
    return Query(static_cast<uint8_t>(rng() % 3), static_cast<uint8_t>(rng() % 2),
                 static_cast<uint16_t>(2 + rng() % 20), static_cast<uint8_t>(rng() % 2 * 50),
                 static_cast<int32_t>(rng() % 4), static_cast<int32_t>(rng() % 2 * 50));
  };
  // Asking every level once first means the appends below must update indexes that already exist.
  for (uint8_t level = 0; level < 3; ++level) IndexedCountBetter(Query(level, 0, 10, 0, 1, 0));
  LocalNow.day = 3;
  for (int game = 0; game < 60; ++game) {
    GameMode = static_cast<TGameMode>(rng() % 3);
    GameClock = {static_cast<uint16_t>(2 + rng() % 20), static_cast<uint8_t>(rng() % 2 * 50)};
    Board3BV = static_cast<uint16_t>(rng() % 60);
    RightClicks = rng() % 2;
    // Appends a game from the current globals: level, clock, 3BV and right clicks, which decide
    // the style.
    AppendHistoryEntry();
    for (int i = 0; i < 20; ++i) {
      const TRankQuery q = query();
      ASSERT_EQ(IndexedCountBetter(q), NaiveCountBetter(q)) << "after game " << game << ", query " << i;
    }
  }
  // 300 stored games plus 60 appended ones: each append landed at the end.
  EXPECT_EQ(HistoryEndIndex(), 360u);
}

}  // namespace
}  // namespace qv
