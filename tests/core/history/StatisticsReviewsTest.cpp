// Review, activity and entire pages, the pies and the page outline.
#include "history/StatisticsPages.h"

#include "base/FCap.h"
#include "core/history/HistoryTestSupport.h"
#include "support/Fakes.h"

namespace qv {
namespace {

using test::Game;
using test::SetHistory;
using Texts = std::vector<std::string>;

class StatisticsReviewsTest : public test::CoreTest {};

// Overwrites the stored 3BV/s, so a test can set a rate that the clock and 3BV would not give.
THistoryEntry WithRate(THistoryEntry e, uint8_t whole, uint8_t hundredths) {
  e.BBBVSWhole = whole;
  e.BBBVSHundredths = hundredths;
  return e;
}

// Builds a game with 30 3BV whose clock is seconds, while hour and minute give the time of day it
// was played.
THistoryEntry At(uint8_t mode, uint8_t day, uint8_t month, uint8_t hour, uint8_t minute, uint16_t seconds) {
  THistoryEntry e = Game(mode, seconds, 0, 30, day);
  e.Month = month;
  e.Hour = hour;
  e.Minute = minute;
  return e;
}

TEST_F(StatisticsReviewsTest, ReviewsOfTwoGamesInOneSecond) {
  // 3BV/s: 31 / 11,47 = 2,70 and 32 / 11,98 = 2,67.
  SetHistory({Game(0, 12, 47, 31), Game(0, 12, 98, 32), Game(1, 50, 0)});
  // Rows group games by whole clock seconds, so 12,47 and 12,98 share row 12. Mean time 25,45 / 2
  // = 12,725 truncates to 12,72, and mean 3BV/s (2,70 + 2,67) / 2 = 2,685 truncates to 2,68. The
  // mode 1 game is on no row.
  const TStatGrid times = BuildTimesReviewPage(0);
  EXPECT_EQ(times.ColWidths(), (std::vector<int>{54, 54, 54, 80, 80, 80, 62, 62, 62}));
  EXPECT_EQ(times.Row(0), (Texts{"Time", "Total", "Avg", "3BV/s Min", "3BV/s Avg", "3BV/s Max", "3BV Min",
                                 "3BV Avg", "3BV Max"}));
  ASSERT_EQ(times.RowCount(), 2);
  EXPECT_EQ(times.Row(1), (Texts{"12", "2", "12,72", "2,67", "2,68", "2,70", "31", "31,50", "32"}));

  // Rows group by tenths of 3BV/s with the higher rate first, so 2,70 is row 1 and 2,67 is row 2.
  const TStatGrid rates = Build3bvsReviewPage(0);
  ASSERT_EQ(rates.RowCount(), 3);
  EXPECT_EQ(rates.Row(1), (Texts{"2,7", "1", "2,70", "12,47", "12,47", "12,47", "31", "31,00", "31"}));
  EXPECT_EQ(rates.Row(2)[0], "2,6");

  // One row per 3BV value, ascending, so 32 is the second data row.
  const TStatGrid bbbv = Build3BVReviewPage(0);
  EXPECT_EQ(bbbv.ColCount(), 8);
  EXPECT_EQ(bbbv.Row(0), (Texts{"3BV", "Total", "Time Min", "Time Avg", "Time Max", "3BV/s Min", "3BV/s Avg",
                                "3BV/s Max"}));
  ASSERT_EQ(bbbv.RowCount(), 3);
  EXPECT_EQ(bbbv.Row(2), (Texts{"32", "1", "12,98", "12,98", "12,98", "2,67", "2,67", "2,67"}));
}

TEST_F(StatisticsReviewsTest, ReviewRangesLeaveOutGamesBeyondTheirEnds) {
  THistoryEntry slow = Game(0, 1000, 0, 999);
  SetHistory({WithRate(Game(0, 5, 0, 0), 100, 0), WithRate(Game(0, 5, 0, 1000), 100, 10), slow,
              WithRate(Game(0, 999, 0, 1), 0, 9)});
  // Times: 5 s twice and 999 s; 1000 s is left out.
  const TStatGrid times = BuildTimesReviewPage(0);
  ASSERT_EQ(times.RowCount(), 3);
  // Cell takes the column first, then the row.
  EXPECT_EQ(times.Cell(0, 1), "5");
  EXPECT_EQ(times.Cell(0, 2), "999");
  // 3BV/s: 100,00 is the top row, 100,10 and 0,09 are on none.
  const TStatGrid rates = Build3bvsReviewPage(0);
  EXPECT_EQ(rates.Cell(0, 1), "100,0");
  EXPECT_EQ(rates.Cell(1, 1), "1");
  // 3BV: 0 and 1000 are left out.
  const TStatGrid bbbv = Build3BVReviewPage(0);
  ASSERT_EQ(bbbv.RowCount(), 3);
  EXPECT_EQ(bbbv.Cell(0, 1), "1");
  EXPECT_EQ(bbbv.Cell(0, 2), "999");
}

TEST_F(StatisticsReviewsTest, SmallestValuesStartAtThePagesStartValues) {
  // Won within the first hundredths: 3BV per second far above 99,99; a 3BV above 999.
  SetHistory({WithRate(Game(0, 1, 2, 3), 150, 0), WithRate(Game(0, 1, 1, 1200), 200, 0)});
  const TStatGrid times = BuildTimesReviewPage(0);
  ASSERT_EQ(times.RowCount(), 2);
  // Clocks 1,02 and 1,01 share row 1, with mean 2,03 / 2 truncated to 1,01. The 3BV/s minimum
  // stays at 99,99 because neither 150 nor 200 is below it, while the 3BV maximum keeps 1200.
  EXPECT_EQ(times.Row(1), (Texts{"1", "2", "1,01", "99,99", "175,00", "200,00", "3", "601,50", "1200"}));
  // On the 3BV Review the smallest 3BV per second starts at 999,99.
  const TStatGrid bbbv = Build3BVReviewPage(0);
  ASSERT_EQ(bbbv.RowCount(), 2);
  // Only the 3BV 3 game gets a row here, and its 150,00 beats the 999,99 start value.
  EXPECT_EQ(bbbv.Row(1), (Texts{"3", "1", "1,02", "1,02", "1,02", "150,00", "150,00", "150,00"}));
  // A clock of 999,99 or more still shows as the smallest time only up to 999,99.
  SetHistory({WithRate(Game(0, 1000, 50, 31), 0, 50)});
  // Column 3 is Time Min, and a clock of 1000,50 does not beat the 999,99 start value.
  EXPECT_EQ(Build3bvsReviewPage(0).Row(1)[3], "999,99");
}

TEST_F(StatisticsReviewsTest, EmptyHistoryAndEmptyLevelShowHeadersOnly) {
  // Both an empty history and one holding only an expert game leave levels 0 and 1 without games.
  for (bool empty : {true, false}) {
    SetHistory(empty ? std::vector<THistoryEntry>{} : std::vector<THistoryEntry>{Game(2, 30, 0)});
    EXPECT_EQ(BuildTimesReviewPage(0).RowCount(), 1);
    EXPECT_EQ(Build3bvsReviewPage(1).RowCount(), 1);
    EXPECT_EQ(Build3BVReviewPage(0).RowCount(), 1);
  }
  EXPECT_EQ(BuildEntirePage().RowCount(), 4);  // header, averages, an empty row, the one game
  SetHistory({});
  EXPECT_EQ(BuildEntirePage().RowCount(), 1);
}

TEST_F(StatisticsReviewsTest, ActivityOfAnEmptyHistory) {
  SetHistory({});
  const TStatGrid g = BuildActivityPage();  // local time: Friday 15 March 2024, 14:30
  // The grid has a header, 24 hour rows and a totals row. Column 5 is shared: a Day label and
  // seven weekdays, a blank row, then a Month label and twelve months. The current weekday and
  // month are marked with "*".
  ASSERT_EQ(g.RowCount(), 26);
  EXPECT_EQ(g.ColWidths(), (std::vector<int>{50, 60, 70, 86, 16, 50, 60, 70, 86}));
  EXPECT_EQ(g.Row(0),
            (Texts{"Hour", "Games", "Percents", "Total Time", "", "\\", "Games", "Percents", "Total Time"}));
  Texts col5;
  for (int r = 1; r < 23; ++r) col5.push_back(g.Cell(5, r));
  EXPECT_EQ(col5, (Texts{"Day", "Mon",  "Tue", "Wed", "Thi", "Fri*", "Sat", "Sun", "",    "Month", "Jan",
                         "Feb", "Mar*", "Apr", "May", "Jun", "Jul",  "Aug", "Sep", "Oct", "Nov",   "Dec"}));
  EXPECT_EQ(g.Row(25), (Texts{"Total", "", "", "", "", "", "", "", ""}));
  // With no games even the hour labels are blank, the current hour's row included.
  EXPECT_EQ(g.Cell(0, 1), "");
  EXPECT_EQ(g.Cell(0, 15), "");
}

TEST_F(StatisticsReviewsTest, ActivityCountsHoursWeekdaysAndMonths) {
  // 3 July 2005 was a Sunday, 4 July a Monday.
  SetHistory({At(0, 3, 7, 23, 59, 10), At(1, 3, 7, 0, 0, 20), At(2, 4, 7, 0, 30, 3600)});
  const TStatGrid g = BuildActivityPage();
  // Row 1 is hour 00: two of three games give 66,66, the percentage truncated, and 20 + 3600 =
  // 3620 s shows as 1:00:20.
  EXPECT_EQ(g.Row(1), (Texts{"00", "2", "66,66", "1:00:20", "", "Day", "", "", ""}));
  EXPECT_EQ(g.Row(24), (Texts{"23", "1", "33,33", "0:00:10", "", "", "", "", ""}));
  // Hour labels appear once any game exists, and the current hour gets "*" even when it has no
  // games.
  EXPECT_EQ(g.Cell(0, 15), "14*");  // the current hour, without games
  EXPECT_EQ(g.Cell(1, 15), "");
  // The weekday and month columns run beside the hour rows, so Mon shares row 2 with hour 01.
  EXPECT_EQ(g.Row(2), (Texts{"01", "", "", "", "", "Mon", "1", "33,33", "1:00:00"}));
  EXPECT_EQ(g.Row(8), (Texts{"07", "", "", "", "", "Sun", "2", "66,66", "0:00:30"}));
  EXPECT_EQ(g.Row(17), (Texts{"16", "", "", "", "", "Jul", "3", "100,00", "1:00:30"}));
  EXPECT_EQ(g.Row(25), (Texts{"Total", "3", "", "1:00:30", "", "", "", "", ""}));
}

TEST_F(StatisticsReviewsTest, ActivityCountsImpossibleHoursAndMonthsInTotalsOnly) {
  // One game claims hour 24, the other month 13. Both count in the total, but neither is placed
  // for the impossible field.
  SetHistory({At(0, 3, 7, 24, 0, 10), At(0, 3, 13, 10, 0, 10)});
  const TStatGrid g = BuildActivityPage();
  EXPECT_EQ(g.Cell(1, 25), "2");
  // Row r holds hour r - 1, so the month-13 game, played at 10, counts here.
  EXPECT_EQ(g.Cell(1, 11), "1");  // hour 10
  // Row 17 is July, counting only the hour-24 game, because the other names month 13.
  EXPECT_EQ(g.Cell(6, 17), "1");  // July
  for (int r = 11; r <= 22; ++r) {
    if (r != 17) {
      EXPECT_EQ(g.Cell(6, r), "") << r;
    }
  }
}

TEST_F(StatisticsReviewsTest, EntireListNewestFirstUnderTheAverages) {
  std::vector<THistoryEntry> games;
  // Game i = 1..5 gets mode i % 3, clock 10 + i, 3BV 30, day i and style i % 2.
  for (uint8_t i = 1; i <= 5; ++i) games.push_back(Game(i % 3, 10 + i, 0, 30, i, i % 2));
  games[4].Style = 0;  // styles 1, 0, 1, 0, 0
  SetHistory(games);
  TStatGrid g = BuildEntirePage();
  // Header, the averages row, a blank row and the five games.
  ASSERT_EQ(g.RowCount(), 8);
  EXPECT_EQ(g.Row(0), (Texts{"#", "Date", "Hour", "Mode", "Style", "Time", "3BV", "3BV/s"}));
  EXPECT_EQ(g.Cell(0, 1), "Avg");
  // Three non-flag against two flag games set the averages row's style, while its Time cell stays
  // empty.
  EXPECT_EQ(g.Cell(4, 1), "Non-Flag");
  EXPECT_EQ(g.Cell(5, 1), "");
  EXPECT_EQ(g.Row(2), Texts(8));
  // Newest game first. 3BV/s uses the clock less one second: 30 / 14 = 2,14 here, and 30 / 10 =
  // 3,00 for game 1.
  EXPECT_EQ(g.Row(3), (Texts{"5", "05.07.2005", "14:05:09", "Exp", "Non-Flag", "15,00", "30", "2,14"}));
  EXPECT_EQ(g.Row(7), (Texts{"1", "01.07.2005", "14:05:09", "Int", "Flag", "11,00", "30", "3,00"}));

  games[4].Style = 1;
  games.pop_back();
  SetHistory(games);  // 2 and 2
  // Two flag and two non-flag games tie, giving "Both".
  EXPECT_EQ(BuildEntirePage().Cell(4, 1), "Both");
}

TEST_F(StatisticsReviewsTest, EntireListEndsAtAGameOfUnknownLevel) {
  THistoryEntry bad = Game(0, 12, 0, 30, 2);
  bad.Mode = 7;
  SetHistory({Game(0, 11, 0, 30, 1), bad, Game(1, 13, 0, 30, 3)});
  const TStatGrid g = BuildEntirePage();
  // The rows are header, averages, blank, the mode-1 game, the mode-7 game and a closing blank
  // row. The listing stops there, so game 1 never appears.
  ASSERT_EQ(g.RowCount(), 6);
  EXPECT_EQ(g.Cell(3, 3), "Int");
  EXPECT_EQ(g.Row(4), (Texts{"2", "02.07.2005", "14:05:09", "ERROR", "", "", "", ""}));
  EXPECT_EQ(g.Row(5), Texts(8));
}

TEST_F(StatisticsReviewsTest, PiesShowTheTrueCounts) {
  std::vector<THistoryEntry> games;
  // Eight beginner games alternate style, four of each; three expert games all have style 1.
  for (int i = 0; i < 8; ++i) games.push_back(Game(0, 20, 0, 30, 3, i % 2));
  for (int i = 0; i < 3; ++i) games.push_back(Game(2, 20, 0, 30, 3, 1));
  SetHistory(games);
  EXPECT_EQ(BuildStatisticsPie(7),
            (std::vector<TPieSlice>{{"Flag-style", 4, kPieBlue}, {"NF-style", 4, kPieOrange}}));
  // No intermediate game was played, so this pie has no slices.
  EXPECT_TRUE(BuildStatisticsPie(14).empty());
  // The expert pie drops its empty non-flag slice.
  EXPECT_EQ(BuildStatisticsPie(21), (std::vector<TPieSlice>{{"Flag-style", 3, kPieBlue}}));
  // Node 22 counts across all levels: 4 + 3 flag and 4 non-flag.
  EXPECT_EQ(BuildStatisticsPie(22),
            (std::vector<TPieSlice>{{"Flag-style", 7, kPieBlue}, {"NF-style", 4, kPieOrange}}));
  // Levels without games are left out, so there is no intermediate slice.
  EXPECT_EQ(BuildStatisticsPie(23), (std::vector<TPieSlice>{{"Beg", 8, kPieBlue}, {"Exp", 3, kPieOrange}}));
  // Node 1 is a grid page and yields no pie.
  EXPECT_TRUE(BuildStatisticsPie(1).empty());
}

TEST_F(StatisticsReviewsTest, OutlineNamesPagesAndBuildsTheirGrids) {
  SetHistory({Game(1, 20, 0)});
  struct Case {
    int node;
    std::string outline, title;
    TStatPanel panel;
    int cols;
  };
  const Case cases[] = {
      {1, "Beginner", "Beginner Review", TStatPanel::Grid, 7},
      {10, "Top 3BV/s", "Intermediate Top 3BV/s", TStatPanel::Grid, 7},
      {13, "3BV Review", "Intermediate 3BV Review", TStatPanel::Grid, 8},
      {18, "Times Review", "Expert Times Review", TStatPanel::Grid, 9},
      {21, "Style Chart", "Expert Style Chart", TStatPanel::StylePie, 1},
      {23, "Games Chart", "Overall Games Chart", TStatPanel::GamesPie, 1},
      {24, "Activity", "Total Activity", TStatPanel::Grid, 9},
      {25, "Entire", "Entire Statistics (debug info)", TStatPanel::Grid, 8},
      {26, "Setup", "Setup", TStatPanel::Setup, 1},
      {27, "Search", "Search     ", TStatPanel::Search, 1},
  };
  // For each node the outline text, the title, the panel kind and the grid's column count must
  // match. Pie, setup and search nodes build a one-column grid.
  for (const Case& c : cases) {
    EXPECT_EQ(StatisticsOutlineText(c.node), c.outline) << c.node;
    EXPECT_EQ(StatisticsPageTitle(c.node), c.title) << c.node;
    EXPECT_EQ(StatisticsPageDef(c.node).panel, c.panel) << c.node;
    EXPECT_EQ(BuildStatisticsGrid(c.node).ColCount(), c.cols) << c.node;
  }
  // Level nodes 1, 8 and 15 are each followed by their own pages, which point back to them, while
  // level nodes and node 22 hang from root 0.
  EXPECT_EQ(StatisticsParentNode(12), 8);
  EXPECT_EQ(StatisticsParentNode(7), 1);
  EXPECT_EQ(StatisticsParentNode(15), 0);
  EXPECT_EQ(StatisticsParentNode(22), 0);
  EXPECT_EQ(StatisticsLevelNode(0), 1);
  EXPECT_EQ(StatisticsLevelNode(1), 8);
  EXPECT_EQ(StatisticsLevelNode(2), 15);
  EXPECT_EQ(kStatPageCount, 27);
  EXPECT_EQ(kSetupPage, 26);
  EXPECT_EQ(kSearchPage, 27);
  // Intermediate summary counts the one intermediate game.
  EXPECT_EQ(BuildStatisticsGrid(8).Cell(1, 1), "1");
  // With no beginner game the summary shows "0", not an empty cell.
  EXPECT_EQ(BuildStatisticsGrid(1).Cell(1, 1), "0");
  // Titles are read from the captions on each call, so changing a caption changes the title.
  SetCaption(kCapBeginnerReview, "Anfänger");
  EXPECT_EQ(StatisticsPageTitle(1), "Anfänger");
}

}  // namespace
}  // namespace qv
