/*
 * Checks the grids the statistics pages build from the history list: the level summary, the time
 * and 3BV/s top lists, the total time text, and TStatGrid's stored and generated rows. Each test
 * fills HistoryEntries through SetHistory, builds a page, and reads cells as Cell(column, row).
 * The cells are compared with fixed strings, with the level queries, or with the naive reference
 * finders run over the same list. Options.doShowEquals chooses whether top lists give equal values
 * a row each.
 */
#include "history/StatisticsPages.h"

#include <random>

#include "base/DateTime.h"
#include "base/Options.h"
#include "core/history/HistoryTestSupport.h"
#include "core/history/NaiveQueries.h"
#include "history/StatisticsQueries.h"
#include "support/Fakes.h"

namespace qv {
namespace {

using test::Game;
using test::SetHistory;
using Rows = std::vector<std::vector<std::string>>;

class StatisticsPagesTest : public test::CoreTest {};

// Columns 1 to 6 of a summary row.
std::vector<std::string> Values(const TStatGrid& g, int row) {
  // Column 0 holds the row's label, so dropping it leaves the six value columns.
  std::vector<std::string> v = g.Row(row);
  return {v.begin() + 1, v.end()};
}

// The only game is of level 1, so level 0's summary shows the start values: best time 999,99,
// worst rate 99,99, zeros elsewhere, and empty game columns where no game is named.
TEST_F(StatisticsPagesTest, SummaryOfLevelWithoutGamesShowsStartValues) {
  SetHistory({Game(1, 20, 0)});
  const TStatGrid g = BuildModeSummaryPage(0);
  ASSERT_EQ(g.ColCount(), 7);
  ASSERT_EQ(g.RowCount(), 17);
  EXPECT_EQ(g.ColWidths(), (std::vector<int>{94, 84, 84, 70, 54, 54, 54}));
  EXPECT_EQ(g.Row(0), (std::vector<std::string>{"\\", "Value", "Date", "Hour", "3BV", "3BV/s", "Time"}));
  const std::string z = "00.00.0", c = "00:00:00";
  const std::vector<std::pair<int, std::vector<std::string>>> expected = {
      {1, {"0", "", "", "", "", ""}},
      {2, {"0", "", "", "", "", ""}},
      {3, {"0", "", "", "", "", ""}},
      {4, {"0:00:00", "", "", "", "", ""}},
      {5, {"", "", "", "", "", ""}},
      {6, {"999,99", z, c, "0", "0,00", "999,99"}},
      {7, {"0,00", "", "", "", "", "0,00"}},
      {8, {"0,00", z, c, "0", "0,00", "0,00"}},
      {10, {"0,00", z, c, "0", "0,00", "0,00"}},
      {11, {"0,00", "", "", "", "0,00", ""}},
      {12, {"99,99", z, c, "0", "99,99", "0,00"}},
      {13, {"", "", "", "", "", ""}},
      {14, {"999", z, c, "0", "0,00", "0,00"}},
      {15, {"0,00", "", "", "0,00", "", ""}},
      {16, {"0", z, c, "0", "0,00", "0,00"}},
  };
  for (const auto& [row, values] : expected) EXPECT_EQ(Values(g, row), values) << "row " << row;
  // Labels are checked as exact text, including the two spaces in the best time's label.
  EXPECT_EQ(g.Cell(0, 6), "Best  Time");
  EXPECT_EQ(g.Cell(0, 16), "Worst 3BV");
}

TEST_F(StatisticsPagesTest, SummaryPicksTheRecordGamesAndExactAverages) {
  // Days tell the games apart: 3 = slow low-3BV game, 4 = fast high-3BV game.
  SetHistory({Game(0, 20, 75, 31, 3, 0), Game(2, 5, 0), Game(0, 10, 50, 32, 4, 1)});
  const TStatGrid g = BuildModeSummaryPage(0);
  // The level-2 game is not counted; rows 2 and 3 each give one, matching the two games' different
  // styles.
  EXPECT_EQ(Values(g, 1)[0], "2");
  EXPECT_EQ(Values(g, 2)[0], "1");
  EXPECT_EQ(Values(g, 3)[0], "1");
  EXPECT_EQ(Values(g, 4)[0], "0:00:31");  // 3125 hundredths, the 25 dropped
  EXPECT_EQ(Values(g, 6),
            (std::vector<std::string>{"10,50", "04.07.2005", "14:05:09", "32", "3,36", "10,50"}));
  EXPECT_EQ(Values(g, 7)[0], "15,62");  // (1050 + 2075) / 2 = 1562,5
  EXPECT_EQ(g.Cell(2, 8), "03.07.2005");
  EXPECT_EQ(g.Cell(2, 10), "04.07.2005");
  EXPECT_EQ(g.Cell(2, 12), "03.07.2005");
  EXPECT_EQ(Values(g, 14)[0], "31");
  EXPECT_EQ(g.Cell(2, 14), "03.07.2005");
  // The average 3BV of 31 and 32 is 31,50, shown both as the value and in the 3BV column.
  EXPECT_EQ(Values(g, 15), (std::vector<std::string>{"31,50", "", "", "31,50", "", ""}));
  EXPECT_EQ(Values(g, 16)[0], "32");

  // Averages keep two decimals: (10 + 10 + 11) / 3 = 10,333..., shown as 10,33.
  SetHistory({Game(0, 20, 0, 10), Game(0, 20, 0, 10), Game(0, 20, 0, 11)});
  EXPECT_EQ(BuildModeSummaryPage(0).Cell(1, 15), "10,33");
}

// The summary's figures equal the level queries, edge values included.
TEST_F(StatisticsPagesTest, SummaryEqualsTheLevelQueries) {
  // The fixed seed makes the 600 games the same on every run; random levels, times and 3BV values
  // make the three summaries differ.
  std::mt19937 rng(11);
  std::vector<THistoryEntry> games;
  for (int i = 0; i < 600; ++i) {
    THistoryEntry e = Game(static_cast<uint8_t>(rng() % 3), static_cast<uint16_t>(1 + rng() % 12),
                           static_cast<uint8_t>(rng() % 3 * 40), static_cast<uint16_t>(rng() % 6 * 250),
                           static_cast<uint8_t>(1 + i % 28), static_cast<uint8_t>(rng() % 2));
    if (rng() % 9 == 0) {  // the best time's start value
      e.Seconds = 999;
      e.Hundredths = 99;
    }
    if (rng() % 9 == 0) {  // around the worst rate's start value
      e.BBBVSWhole = static_cast<uint8_t>(99 + rng() % 3);
    }
    e.Hour = static_cast<uint8_t>(i % 24);
    games.push_back(e);
  }
  SetHistory(games);
  for (uint8_t level = 0; level < 3; ++level) {
    const TStatGrid g = BuildModeSummaryPage(level);
    // game(i) gives the date and time of day of entry i as the summary's date and hour columns
    // show them. Comparing the joined strings checks both the value and which game was picked.
    auto game = [&](uint32_t i) {
      const THistoryEntry& e = HistoryEntries[i];
      return FormatDate(e.Day, e.Month, e.Year) + FormatClock(e.Hour, e.Minute, e.Second);
    };
    auto shown = [&](int row) { return g.Cell(2, row) + g.Cell(3, row); };
    uint16_t s, v;
    uint8_t h, w;
    EXPECT_EQ(g.Cell(1, 1), std::to_string(CountModeGames(level)));
    EXPECT_EQ(g.Cell(1, 2), std::to_string(CountModeFlagGames(level)));
    uint32_t i = FindBestTime(level, s, h);
    EXPECT_EQ(g.Cell(1, 6) + shown(6), FormatGameTime(s, h) + game(i));
    AverageTime(level, s, h);
    EXPECT_EQ(g.Cell(1, 7), FormatGameTime(s, h));
    i = FindWorstTime(level, s, h);
    EXPECT_EQ(g.Cell(1, 8) + shown(8), FormatGameTime(s, h) + game(i));
    i = FindBest3bvs(level, w, h);
    // Rates are also shown through FormatGameTime, with whole and hundredths in place of seconds
    // and hundredths.
    EXPECT_EQ(g.Cell(1, 10) + shown(10), FormatGameTime(w, h) + game(i));
    Average3bvs(level, w, h);
    EXPECT_EQ(g.Cell(1, 11), FormatGameTime(w, h));
    i = FindWorst3bvs(level, w, h);
    EXPECT_EQ(g.Cell(1, 12) + shown(12), FormatGameTime(w, h) + game(i));
    i = FindMin3BV(level, v);
    EXPECT_EQ(g.Cell(1, 14) + shown(14), std::to_string(v) + game(i));
    // The average 3BV comes back as a whole part and hundredths and is formatted the same way.
    Average3BV(level, v, h);
    EXPECT_EQ(g.Cell(1, 15), FormatGameTime(v, h));
    i = FindMax3BV(level, v);
    EXPECT_EQ(g.Cell(1, 16) + shown(16), std::to_string(v) + game(i));
  }
}

// 262,144 × 99,999 = 26,214,137,856 hundredths, past 2^32 = 4,294,967,296. In seconds, 72817 hours
// make 262,141,200, leaving 178 = 2:58.
TEST_F(StatisticsPagesTest, FullTimeOfAFullListPassesThirtyTwoBits) {
  ClearHistoryEntries();
  for (uint32_t i = 0; i < kHistoryCapacity; ++i) HistoryEntries[i] = Game(0, 999, 99);
  NoteHistoryChanged();
  // 262,144 x 99,999 hundredths = 262,141,378 seconds.
  EXPECT_EQ(BuildModeSummaryPage(0).Cell(1, 4), "72817:02:58");
}

// The argument is in hundredths, and the hundredths are dropped. 372599 is 3725 seconds, or
// 1:02:05; 10000000 is 100000 seconds, or 27:46:40.
TEST(TotalTimeText, HoursMinutesSeconds) {
  EXPECT_EQ(TotalTimeText(5999), "0:00:59");
  EXPECT_EQ(TotalTimeText(372599), "1:02:05");
  EXPECT_EQ(TotalTimeText(10000000), "27:46:40");
}

// The rows of a top list: value and the date of the listed game.
std::vector<std::pair<std::string, std::string>> TopRows(const TStatGrid& g) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (int r = 1; r < g.RowCount(); ++r) rows.emplace_back(g.Cell(1, r), g.Cell(2, r));
  return rows;
}

TEST_F(StatisticsPagesTest, TopTimeListWithAndWithoutEquals) {
  // Two level-0 games share 10,50 and differ in day; the level-1 game at 9,00 is faster but must
  // not appear on level 0's list.
  SetHistory({Game(0, 10, 50, 30, 1), Game(0, 12, 0, 30, 2), Game(0, 10, 50, 30, 3), Game(1, 9, 0, 30, 4)});
  // Without equals each distinct time takes one row, and the first game of a tie stands for it.
  Options.doShowEquals = false;
  TStatGrid g = BuildTopTimePage(0);
  EXPECT_EQ(g.ColWidths(), (std::vector<int>{46, 54, 84, 70, 54, 54, 70}));
  EXPECT_EQ(g.Row(0), (std::vector<std::string>{"#", "Time", "Date", "Hour", "3BV", "3BV/s", "Style"}));
  EXPECT_EQ(TopRows(g), (std::vector<std::pair<std::string, std::string>>{{"10,50", "01.07.2005"},
                                                                          {"12,00", "02.07.2005"}}));
  EXPECT_EQ(g.Row(2),
            (std::vector<std::string>{"2", "12,00", "02.07.2005", "14:05:09", "30", "2,72", "Flag"}));

  Options.doShowEquals = true;
  g = BuildTopTimePage(0);
  // With equals every value column is 84 wide, the day-3 game gets a row of its own, and ranks
  // stay consecutive.
  EXPECT_EQ(g.ColWidths(), (std::vector<int>{46, 84, 84, 84, 84, 84, 84}));
  EXPECT_EQ(TopRows(g), (std::vector<std::pair<std::string, std::string>>{
                            {"10,50", "01.07.2005"}, {"10,50", "03.07.2005"}, {"12,00", "02.07.2005"}}));
  EXPECT_EQ(g.Cell(0, 3), "3");
}

// Only a level-2 game exists, so levels 0 and 1 show just the header and level 2 one row under it,
// with and without equals.
TEST_F(StatisticsPagesTest, TopListsOfLevelWithoutGamesHaveHeaderOnly) {
  SetHistory({Game(2, 50, 0)});
  for (bool equals : {false, true}) {
    Options.doShowEquals = equals;
    EXPECT_EQ(BuildTopTimePage(0).RowCount(), 1);
    EXPECT_EQ(BuildTop3bvsPage(1).RowCount(), 1);
    EXPECT_EQ(BuildTopTimePage(2).RowCount(), 2);
  }
}

TEST_F(StatisticsPagesTest, TopListsNeverShowStopValues) {
  THistoryEntry slow = Game(0, 999, 50, 30, 1);
  THistoryEntry zeroRate = Game(0, 20, 0, 30, 2);
  zeroRate.BBBVSWhole = 0;
  zeroRate.BBBVSHundredths = 0;
  // The two 999-second games hold the time list's stop second, and zeroRate holds the rate stop
  // value 0,00.
  SetHistory({slow, zeroRate, Game(0, 999, 98, 30, 3)});
  for (bool equals : {false, true}) {
    Options.doShowEquals = equals;
    // Only a best time of 999 seconds fills row 1; no later row reaches 999.
    EXPECT_EQ(TopRows(BuildTopTimePage(0)),
              (std::vector<std::pair<std::string, std::string>>{{"20,00", "02.07.2005"}}));
    // Both slow games have 0,03; the 0,00 game is left out.
    EXPECT_EQ(BuildTop3bvsPage(0).RowCount(), equals ? 3 : 2);
  }
  // On its own, the 999,50 game is still listed: the first row is tested only against the exact
  // start value 999,99, not against 999 seconds.
  SetHistory({slow});
  EXPECT_EQ(TopRows(BuildTopTimePage(0)),
            (std::vector<std::pair<std::string, std::string>>{{"999,50", "01.07.2005"}}));
}

// Many games with many equal values in every level.
void RandomHistory(uint32_t n, uint32_t seed) {
  // Times of 2 to 31 seconds in quarter steps and 3BV from 1 to 40 give many equal values. Minute
  // and hour taken from the index make tied rows mostly differ in the hour column, so a wrong
  // choice among ties shows up.
  std::mt19937 rng(seed);
  std::vector<THistoryEntry> games;
  for (uint32_t i = 0; i < n; ++i) {
    THistoryEntry e = Game(static_cast<uint8_t>(rng() % 3), static_cast<uint16_t>(2 + rng() % 30),
                           static_cast<uint8_t>(rng() % 4 * 25), static_cast<uint16_t>(1 + rng() % 40),
                           static_cast<uint8_t>(1 + rng() % 28), static_cast<uint8_t>(rng() % 2));
    e.Minute = static_cast<uint8_t>(i % 60);
    e.Hour = static_cast<uint8_t>(i / 60 % 24);
    games.push_back(e);
  }
  SetHistory(games);
}

// For each option, level and list kind, the page needs one row per reference row plus the header.
// Each row must match in rank, value, hour and date, so the order chosen among equal values must
// match too.
TEST_F(StatisticsPagesTest, TopListsEqualThePlainReference) {
  RandomHistory(3000, 7);
  for (bool equals : {false, true}) {
    Options.doShowEquals = equals;
    for (uint8_t level = 0; level < 3; ++level) {
      for (bool rate : {false, true}) {
        const TStatGrid g = rate ? BuildTop3bvsPage(level) : BuildTopTimePage(level);
        const auto ref = naive::TopList<naive::Reference>(level, rate, equals);
        ASSERT_EQ(g.RowCount(), static_cast<int>(ref.size()) + 1) << int(level) << rate << equals;
        for (size_t r = 0; r < ref.size(); ++r) {
          const THistoryEntry& e = HistoryEntries[ref[r].index];
          const int row = static_cast<int>(r) + 1;
          ASSERT_EQ(g.Cell(0, row), std::to_string(row));
          ASSERT_EQ(g.Cell(1, row), FormatGameTime(uint16_t(ref[r].value.a), uint8_t(ref[r].value.b)));
          ASSERT_EQ(g.Cell(3, row), FormatClock(e.Hour, e.Minute, e.Second)) << "row " << row;
          ASSERT_EQ(g.Cell(2, row), FormatDate(e.Day, e.Month, e.Year)) << "row " << row;
        }
      }
    }
  }
}

// Pages built before SetHistory replaced the list still show the old games, so what a built page
// shows does not change when the list does.
TEST_F(StatisticsPagesTest, PageKeepsTheHistoryOfItsBuild) {
  SetHistory({Game(0, 10, 0, 30, 1), Game(0, 11, 0, 30, 2)});
  Options.doShowEquals = true;
  const TStatGrid top = BuildTopTimePage(0);
  const TStatGrid entire = BuildEntirePage();
  SetHistory({Game(1, 10, 0, 30, 9)});
  EXPECT_EQ(top.Cell(2, 2), "02.07.2005");
  EXPECT_EQ(entire.Cell(1, 3), "02.07.2005");
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Rows below 3 are stored; from row 3 on, cells come from the generator.
TEST(StatGrid, StoredAndGeneratedRows) {
  TStatGrid g;
  g.SetSize(2, 1);
  g.SetGeneratedRows(3, [](int col, int row) { return std::to_string(col) + ":" + std::to_string(row); });
  // SetSize(2, 1) leaves a single row, so row 2 does not exist yet and this write is dropped.
  g.Set(0, 2, "lost");  // not a row yet
  g.SetRowCount(5);
  g.Set(0, 2, "kept");
  g.Set(1, 3, "generated rows are not written");
  g.Set(2, 0, "outside");
  // Rows 0 to 2 are stored, while rows 3 and 4 come from the generator, which writes to them do
  // not change.
  EXPECT_EQ(g.StoredRows(), 3);
  EXPECT_EQ(g.Row(2), (std::vector<std::string>{"kept", ""}));
  EXPECT_EQ(g.Row(3), (std::vector<std::string>{"0:3", "1:3"}));
  EXPECT_EQ(g.Cell(1, 4), "1:4");
  // Row 5 is past the row count of 5, so it reads as empty.
  EXPECT_EQ(g.Cell(0, 5), "");
  // Shrinking to two rows drops stored row 2, so its "kept" text is gone.
  g.SetRowCount(2);
  EXPECT_EQ(g.Row(1), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(g.Cell(0, 2), "");
}

}  // namespace
}  // namespace qv
