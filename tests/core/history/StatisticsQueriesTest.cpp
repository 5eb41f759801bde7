/*
 * Checks the history statistics queries against small histories built with SetHistory, where Game
 * takes mode, clock seconds, hundredths and 3BV. It covers the best and worst finders for time,
 * 3BV/s and 3BV, the next-rank finders, the averages and counts, and the favourite-mode, hour and
 * date texts. A finder that matches nothing returns kHistoryCapacity and still writes its out
 * values, so the tests check both.
 */
#include "history/StatisticsQueries.h"

#include "base/FCap.h"
#include "core/history/HistoryTestSupport.h"
#include "support/Fakes.h"

namespace qv {
namespace {

using test::At;
using test::Game;
using test::SetHistory;

class StatisticsQueriesTest : public test::CoreTest {};

TEST_F(StatisticsQueriesTest, EmptyHistoryGivesStartValues) {
  // The out values start at 1, so each assertion shows the query overwrote them even though
  // nothing matched.
  uint16_t s = 1, bbbv = 1, w16 = 1;
  uint8_t h = 1, w = 1;
  // With no match the start values come back: 999,99 for best time, 0 for worst time, 0 for best
  // 3BV/s, 99,99 for worst 3BV/s, and 999 and 0 for the smallest and largest 3BV.
  EXPECT_EQ(FindBestTime(0, s, h), kHistoryCapacity);
  EXPECT_EQ(std::pair(s, h), std::pair(uint16_t{999}, uint8_t{99}));
  EXPECT_EQ(FindWorstTime(0, s, h), kHistoryCapacity);
  EXPECT_EQ(std::pair(s, h), std::pair(uint16_t{0}, uint8_t{0}));
  EXPECT_EQ(FindBest3bvs(1, w, h), kHistoryCapacity);
  EXPECT_EQ(std::pair(w, h), std::pair(uint8_t{0}, uint8_t{0}));
  EXPECT_EQ(FindWorst3bvs(1, w, h), kHistoryCapacity);
  EXPECT_EQ(std::pair(w, h), std::pair(uint8_t{99}, uint8_t{99}));
  EXPECT_EQ(FindMin3BV(2, bbbv), kHistoryCapacity);
  EXPECT_EQ(bbbv, 999);
  EXPECT_EQ(FindMax3BV(2, bbbv), kHistoryCapacity);
  EXPECT_EQ(bbbv, 0);
  AverageTime(0, w16, h);
  EXPECT_EQ(std::pair(w16, h), std::pair(uint16_t{0}, uint8_t{0}));
  EXPECT_EQ(NextDistinctTime(0, 0, 0, s, h), kHistoryCapacity);
  EXPECT_EQ(NextTimeWithTies(0, 0, 0, s, h), kHistoryCapacity);
  EXPECT_EQ(NextDistinct3bvs(0, 99, 99, w, h), kHistoryCapacity);
  EXPECT_EQ(Next3bvsWithTies(0, 99, 99, w, h), kHistoryCapacity);
  // With no games the counts sum to zero and all three texts read "ERROR".
  EXPECT_EQ(CountFlagGames() + CountNonFlagGames() + CountModeGames(0), 0u);
  EXPECT_EQ(FavouriteModeText(), "ERROR");
  EXPECT_EQ(AverageHourText(), "ERROR");
  EXPECT_EQ(AverageDateText(), "ERROR");
}

TEST_F(StatisticsQueriesTest, ExtremesKeepTheOldestOfEqualValuesAndNeverTheStartValue) {
  // Entries 1 and 3 tie at 12,00 with 3BV 40, and the best time must be index 1, the older. The
  // 999,99 / 999 entry is the worst time and the largest 3BV.
  SetHistory(
      {Game(0, 999, 99, 999), Game(0, 12, 0, 40), Game(1, 5, 0), Game(0, 12, 0, 40), Game(0, 30, 0, 0)});
  uint16_t s, bbbv;
  uint8_t h;
  EXPECT_EQ(FindBestTime(0, s, h), 1u);
  EXPECT_EQ(FindWorstTime(0, s, h), 0u);
  EXPECT_EQ(FindMin3BV(0, bbbv), 4u);  // 0; the 999 game is never the lowest
  EXPECT_EQ(FindMax3BV(0, bbbv), 0u);
  // With only that entry left, the best time and the smallest 3BV match nothing, because 999,99
  // and 999 only equal the start values and do not beat them.
  SetHistory({Game(0, 999, 99, 999)});
  EXPECT_EQ(FindBestTime(0, s, h), kHistoryCapacity);
  EXPECT_EQ(FindMin3BV(0, bbbv), kHistoryCapacity);
}

TEST_F(StatisticsQueriesTest, AveragesAreExactTruncatedMeans) {
  uint16_t w16;
  uint8_t w, h;
  // Mode 0 times 10,50 and 11,75 sum to 22,25, a mean of 11,125, kept as 11,12. Mode 1 gives 22,01
  // / 2 = 11,005, kept as 11,00. The mode 3 game joins neither.
  SetHistory({Game(0, 10, 50), Game(0, 11, 75), Game(1, 10, 99), Game(1, 11, 2), Game(3, 50, 0)});
  AverageTime(0, w16, h);
  EXPECT_EQ(std::pair(w16, h), std::pair(uint16_t{11}, uint8_t{12}));
  AverageTime(1, w16, h);
  EXPECT_EQ(std::pair(w16, h), std::pair(uint16_t{11}, uint8_t{0}));

  SetHistory({Game(2, 20, 0, 31), Game(2, 20, 0, 32), Game(2, 20, 0, 32)});
  // (31 + 32 + 32) / 3 = 31,666 truncates to 31,66.
  Average3BV(2, w16, h);
  EXPECT_EQ(std::pair(w16, h), std::pair(uint16_t{31}, uint8_t{66}));

  THistoryEntry a = Game(0, 20, 0), b = Game(0, 20, 0), c = Game(3, 20, 0);
  a.BBBVSWhole = 2, a.BBBVSHundredths = 99, b.BBBVSWhole = 3, b.BBBVSHundredths = 2;
  c.BBBVSWhole = 9, c.BBBVSHundredths = 0;
  SetHistory({a, b, c});
  // Only the two mode-0 entries count here; AverageAll3bvs below also takes in the mode-3 entry.
  Average3bvs(0, w, h);
  EXPECT_EQ(std::pair(w, h), std::pair(uint8_t{3}, uint8_t{0}));  // 3.005
  AverageAll3bvs(w, h);
  EXPECT_EQ(std::pair(w, h), std::pair(uint8_t{5}, uint8_t{0}));  // 15.01 / 3 = 5.0033
}

TEST_F(StatisticsQueriesTest, SumsDoNotWrapAtAFullList) {
  // Every field at its type's maximum in every slot: each mean must come back as the stored value,
  // so the sums must not wrap.
  THistoryEntry e = Game(1, 65535, 99, 65535);
  e.Hour = 23;
  e.Minute = 59;
  e.Second = 59;
  e.Year = 65535;
  for (uint32_t i = 0; i < kHistoryCapacity; ++i) HistoryEntries[i] = e;
  // The entries were written straight into HistoryEntries rather than through SetHistory, so the
  // change is reported here before any query.
  NoteHistoryChanged();
  uint16_t w16;
  uint8_t h;
  AverageTime(1, w16, h);
  EXPECT_EQ(std::pair(w16, h), std::pair(uint16_t{65535}, uint8_t{99}));
  Average3BV(1, w16, h);
  EXPECT_EQ(std::pair(w16, h), std::pair(uint16_t{65535}, uint8_t{0}));
  EXPECT_EQ(AverageHourText(), "23:59:59");
  EXPECT_EQ(AverageDateText(), "03.07.65535");
  EXPECT_EQ(CountModeGames(1), kHistoryCapacity);
}

TEST_F(StatisticsQueriesTest, CountsAndTextsOverAllLevels) {
  // The second game has mode 7. The flag and non-flag counts include it; the three mode counts do
  // not.
  SetHistory({At(Game(0, 20, 0), 31, 1, 2005, 9, 5, 0), At(Game(7, 20, 0), 1, 3, 2005, 9, 5, 0)});
  HistoryEntries[1].Style = 0;
  EXPECT_EQ(CountFlagGames(), 1u);
  EXPECT_EQ(CountNonFlagGames(), 1u);
  EXPECT_EQ(CountModeGames(0) + CountModeGames(1) + CountModeGames(2), 1u);
  // The expected text equals the mean day (31 + 1) / 2 = 16 and the mean month (1 + 3) / 2 = 2,
  // each taken on its own.
  EXPECT_EQ(AverageDateText(), "16.02.2005");
  EXPECT_EQ(AverageHourText(), "09:05:00");
  // 10:00:00 and 11:00:01 are 36000 and 39601 seconds into the day. Their mean, 37800,5, truncates
  // to 37800, which is 10:30:00, so the hour text is averaged as a whole time, not field by field.
  SetHistory({At(Game(0, 20, 0), 1, 1, 2005, 10, 0, 0), At(Game(0, 20, 0), 1, 1, 2005, 11, 0, 1)});
  EXPECT_EQ(AverageHourText(), "10:30:00");
}

TEST_F(StatisticsQueriesTest, FavouriteMode) {
  struct Case {
    std::vector<uint8_t> modes;
    std::string want;
  } cases[] = {
      {{1, 1}, Caption(kCapInt0187)},
      {{0, 2, 1, 0, 2}, Caption(kCapBeg0186) + "-" + Caption(kCapExp0188)},
      {{0, 1}, Caption(kCapBeg0186) + "-" + Caption(kCapInt0187)},
      {{2, 1, 3, 3, 3}, Caption(kCapInt0187) + "-" + Caption(kCapExp0188)},
      {{0, 1, 2, 5}, Caption(kCapAll)},
      {{3}, Caption(kCapAll)},
      {{0, 0, 2}, Caption(kCapBeg0186)},
      {{2}, Caption(kCapExp0188)},
  };
  // A single highest count names one level and a two-way tie joins two names with "-". A three-way
  // tie, including all counts at zero, gives the all caption. Modes 3 and 5 are not counted.
  for (const Case& c : cases) {
    std::vector<THistoryEntry> games;
    for (uint8_t m : c.modes) games.push_back(Game(m, 20, 0));
    SetHistory(games);
    EXPECT_EQ(FavouriteModeText(), c.want) << c.modes.size();
  }
}

TEST_F(StatisticsQueriesTest, NextRankFindersWithAndWithoutTies) {
  // Two 12,00 entries tie, and 13,50 is the only larger time.
  SetHistory({Game(0, 12, 0), Game(0, 12, 0), Game(0, 13, 50)});
  uint16_t s;
  uint8_t h;
  // NextDistinctTime returns the oldest entry strictly above the given time: from 0,00 that is
  // index 0, from 12,00 it is index 2. Past the largest it returns kHistoryCapacity and resets the
  // out time to 999,99.
  EXPECT_EQ(NextDistinctTime(0, 0, 0, s, h), 0u);
  EXPECT_EQ(NextDistinctTime(0, 12, 0, s, h), 2u);
  EXPECT_EQ(NextDistinctTime(0, 13, 50, s, h), kHistoryCapacity);
  EXPECT_EQ(std::pair(s, h), std::pair(uint16_t{999}, uint8_t{99}));

  // With every entry available, FindBestTime still returns the oldest of the tie, while
  // NextTimeWithTies takes the newest.
  TopListAvailable.fill(1);
  EXPECT_EQ(FindBestTime(0, s, h), 0u);
  EXPECT_EQ(NextTimeWithTies(0, 0, 0, s, h), 1u);  // newest of equal times first
  // Equal times are allowed here: with index 0 taken off, index 1 still answers for 12,00, and
  // once both are off the search moves on to 13,50.
  TopListAvailable[0] = 0;
  EXPECT_EQ(NextTimeWithTies(0, 12, 0, s, h), 1u);
  TopListAvailable[1] = 0;
  EXPECT_EQ(NextTimeWithTies(0, 12, 0, s, h), 2u);
  EXPECT_EQ(std::pair(s, h), std::pair(uint16_t{13}, uint8_t{50}));
}

}  // namespace
}  // namespace qv
