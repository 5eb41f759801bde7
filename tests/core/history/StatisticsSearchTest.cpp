/*
 * Tests the statistics search end to end. It covers the day numbers and seconds of the day that
 * order dates and clock times, each filter's inclusive bounds, the default criteria, RunSearch,
 * the result grid with four-decimal averages, stable sorting, the Index of Speed report and
 * GeneralFloatText. Criteria come from Everything with one change or from DefaultSearchCriteria.
 * RunSearch collects the passing history games into a TSearchResult, SortSearchResult reorders
 * those games in place, and SearchResultGrid renders them from a shared pointer.
 */
#include "history/StatisticsSearch.h"

#include <memory>
#include <string>
#include <vector>

#include "core/history/HistoryTestSupport.h"
#include "history/StatisticsPages.h"
#include "support/Fakes.h"

namespace qv {
namespace {

using test::At;
using test::Game;
using test::SetHistory;
using Texts = std::vector<std::string>;

// Only the filter under test is switched on; everything else lets all pass.
TSearchCriteria Everything() {
  TSearchCriteria c;
  // Level and style boxes drop games when unchecked, so all five start checked. The range switches
  // keep the values a default TSearchCriteria gives them.
  c.beginner = c.intermediate = c.expert = c.flag = c.nonFlag = true;
  return c;
}

class StatisticsSearchTest : public test::CoreTest {};

TEST_F(StatisticsSearchTest, DayNumbersAndSecondsOfTheDayOrderDatesAndTimes) {
  // DayNumber takes day, month, year, and day 1 of month 1 of year 0 is number 1.
  EXPECT_EQ(DayNumber(1, 1, 0), 1u);
  // 181 is the days before month 7 with a 28-day February: 31 + 28 + 31 + 30 + 31 + 30.
  EXPECT_EQ(DayNumber(3, 7, 2005), 2005u * 365 + 501 + 181 + 3);
  // February always has 28 days: 29 February and 1 March of a leap year are equal.
  EXPECT_EQ(DayNumber(29, 2, 2004), DayNumber(1, 3, 2004));
  EXPECT_LT(DayNumber(31, 12, 2004), DayNumber(1, 1, 2005));
  // SecondOfDay takes second, minute, hour: 9 + 5 * 60 + 14 * 3600 = 50709.
  EXPECT_EQ(SecondOfDay(9, 5, 14), 9u + 300 + 50400);
  EXPECT_EQ(SecondOfDay(59, 59, 23), 86399u);
}

TEST_F(StatisticsSearchTest, EachFilterKeepsItsInclusiveRange) {
  struct Case {
    const char* what;
    void (*set)(TSearchCriteria&);
    THistoryEntry game;
    bool found;
  };
  // A beginner flag game with a 10,00 s clock and 31 3BV. Its 3BV/s is taken on the clock less one
  // second.
  const THistoryEntry g = Game(0, 10, 0, 31);
  // Dates compare by DayNumber, so both January days fall below the from bound.
  const Case cases[] = {
      {"30 January before 1..10 February",
       [](TSearchCriteria& c) {
         c.byDate = true;
         c.fromDay = 1, c.fromMonth = 2, c.fromYear = 2005, c.toDay = 10, c.toMonth = 2, c.toYear = 2005;
       },
       At(g, 30, 1, 2005), false},
      {"31 January before 1..10 February",
       [](TSearchCriteria& c) {
         c.byDate = true;
         c.fromDay = 1, c.fromMonth = 2, c.fromYear = 2005, c.toDay = 10, c.toMonth = 2, c.toYear = 2005;
       },
       At(g, 31, 1, 2005), false},
      {"first day",
       [](TSearchCriteria& c) {
         c.byDate = true, c.fromDay = 1, c.fromMonth = 2, c.fromYear = 2005, c.toDay = 10, c.toMonth = 2,
         c.toYear = 2005;
       },
       At(g, 1, 2, 2005), true},
      {"last day",
       [](TSearchCriteria& c) {
         c.byDate = true, c.fromDay = 1, c.fromMonth = 2, c.fromYear = 2005, c.toDay = 10, c.toMonth = 2,
         c.toYear = 2005;
       },
       At(g, 10, 2, 2005), true},
      {"1 March counts as 29 February",
       [](TSearchCriteria& c) {
         c.byDate = true, c.fromDay = 1, c.fromMonth = 2, c.fromYear = 2004, c.toDay = 29, c.toMonth = 2,
         c.toYear = 2004;
       },
       At(g, 1, 3, 2004), true},
      {"from above to: nothing",
       [](TSearchCriteria& c) {
         // A from bound after the to bound is not swapped, so the range is empty.
         c.byDate = true, c.fromDay = 2, c.fromMonth = 2, c.fromYear = 2005, c.toDay = 1, c.toMonth = 2,
         c.toYear = 2005;
       },
       At(g, 1, 2, 2005), false},
      {"23:59:59 at the top of the day",
       [](TSearchCriteria& c) { c.byHour = true, c.toHour = 23, c.toMinute = 59, c.toSecond = 59; },
       At(g, 1, 1, 2005, 23, 59, 59), true},
      {"one second after the hour range",
       [](TSearchCriteria& c) {
         // Hours compare by SecondOfDay: 11:00:00 is 39600, one past 10:59:59.
         c.byHour = true, c.fromHour = 10, c.toHour = 10, c.toMinute = 59, c.toSecond = 59;
       },
       At(g, 1, 1, 2005, 11, 0, 0), false},
      {"midnight at the bottom", [](TSearchCriteria& c) { c.byHour = true, c.toHour = 0; },
       At(g, 1, 1, 2005, 0, 0, 0), true},
      {"a clock of 10,00 in 10,00..10,00",
       [](TSearchCriteria& c) { c.byTime = true, c.fromSeconds = 10, c.toSeconds = 10; }, g, true},
      {"10,01 above 10,00", [](TSearchCriteria& c) { c.byTime = true, c.fromSeconds = 10, c.toSeconds = 10; },
       Game(0, 10, 1), false},
      {"3BV per second bounds",
       [](TSearchCriteria& c) {
         c.by3bvs = true, c.from3bvsWhole = 3, c.from3bvsHundredths = 44, c.to3bvsWhole = 3,
         c.to3bvsHundredths = 44;
       },
       g, true},  // 31 / 9 = 3,44
      {"3BV below the range", [](TSearchCriteria& c) { c.by3BV = true, c.from3BV = 32, c.to3BV = 379; }, g,
       false},
      {"3BV at the bound", [](TSearchCriteria& c) { c.by3BV = true, c.from3BV = 31, c.to3BV = 31; }, g, true},
      {"beginner unchecked", [](TSearchCriteria& c) { c.beginner = false; }, g, false},
      {"flagging unchecked", [](TSearchCriteria& c) { c.flag = false; }, g, false},
      {"non-flagging unchecked keeps a flagging game", [](TSearchCriteria& c) { c.nonFlag = false; }, g,
       true},
  };
  for (const Case& c : cases) {
    TSearchCriteria criteria = Everything();
    c.set(criteria);
    EXPECT_EQ(SearchPasses(criteria, c.game), c.found) << c.what;
  }
}

TEST_F(StatisticsSearchTest, DefaultFiltersFindTodaysGamesOfEveryKind) {
  // now is passed in, so the defaults do not depend on the real clock.
  const TSystemTime now{2005, 7, 3, 0, 14, 5, 9, 0};
  const TSearchCriteria c = DefaultSearchCriteria(now);
  EXPECT_TRUE(c.beginner && c.intermediate && c.expert && c.flag && c.nonFlag && c.byDate);
  EXPECT_FALSE(c.byHour || c.byTime || c.by3bvs || c.by3BV);
  EXPECT_EQ(SearchSortText(c.sortPosition), "Time");
  EXPECT_EQ(c.to3BV, 379u);
  // Only the date filter is on. The two games on day 3 of month 7, at its first and last second,
  // pass; those a day before and after do not.
  SetHistory({At(Game(0, 10, 0), 3, 7, 2005, 0, 0, 0), At(Game(1, 40, 0, 120, 3, 0), 3, 7, 2005, 23, 59, 59),
              At(Game(2, 90, 0), 2, 7, 2005), At(Game(2, 90, 0), 4, 7, 2005)});
  const TSearchResult r = RunSearch(c);
  ASSERT_EQ(r.games.size(), 2u);
  EXPECT_EQ(r.games[1].Mode, 1);
  // With every level box unchecked nothing is found: the grid keeps its header only.
  TSearchCriteria none = c;
  none.beginner = none.intermediate = none.expert = false;
  // SearchResultGrid takes the result through a shared pointer.
  const auto empty = std::make_shared<TSearchResult>(RunSearch(none));
  EXPECT_EQ(SearchResultGrid(empty).RowCount(), 1);
}

TEST_F(StatisticsSearchTest, ResultGridRowsAndAveragesToFourDecimals) {
  // Rates on the clock less one second: 31 / 11,47 = 2,70, 32 / 14 = 2,28, 32 / 8,03 = 3,98.
  SetHistory({Game(0, 12, 47, 31), Game(1, 15, 0, 32, 3, 0), Game(2, 9, 3, 32)});
  auto r = std::make_shared<TSearchResult>(RunSearch(Everything()));
  const TStatGrid g = SearchResultGrid(r);
  ASSERT_EQ(g.RowCount(), 5);
  EXPECT_EQ(g.ColWidths(), (std::vector<int>{46, 84, 84, 64, 84, 84, 84, 84}));
  EXPECT_EQ(g.Row(0), (Texts{"#", "Date", "Hour", "Mode", "Style", "Time", "3BV", "3BV/s"}));
  // (12,47 + 15,00 + 9,03) / 3 = 12,1666...; 31, 32, 32 give 31,6666.
  EXPECT_EQ(g.Row(1), (Texts{"Avg", "", "", "", "", "12,1666", "31,6666", g.Row(1)[7]}));
  EXPECT_EQ(g.Row(2), (Texts{"1", "03.07.2005", "14:05:09", "Beg", "Flag", "12,47", "31", "2,70"}));
  EXPECT_EQ(g.Row(3)[3], "Int");
  EXPECT_EQ(g.Row(3)[4], "Non-Flag");
  // (2,70 + 2,28 + 3,98) / 3
  EXPECT_EQ(g.Row(1)[7], "2,9866");
}

TEST_F(StatisticsSearchTest, SortsKeepEqualRowsInOrderAndNumbersInPlace) {
  // Times 12,00 (a), 11,00 (b), 12,00 (c), 11,00 (d); levels Exp, Beg, Int, Beg.
  SetHistory(
      {Game(2, 12, 0, 40, 1), Game(0, 11, 0, 30, 2, 0), Game(1, 12, 0, 50, 3), Game(0, 11, 0, 30, 4, 0)});
  auto r = std::make_shared<TSearchResult>(RunSearch(Everything()));
  // Lists each game's day in the current result order, the day serving as the game's label.
  const auto days = [&] {
    std::vector<int> d;
    for (const THistoryEntry& e : r->games) d.push_back(e.Day);
    return d;
  };
  struct Case {
    int position;
    const char* text;
    std::vector<int> days;
  };
  const Case cases[] = {
      {0, "Time", {2, 4, 1, 3}},        {1, "Time inverse", {1, 3, 2, 4}},  {4, "3BV", {2, 4, 1, 3}},
      {5, "3BV inverse", {3, 1, 2, 4}}, {6, "Mode", {2, 4, 3, 1}},          {7, "Mode inverse", {1, 3, 2, 4}},
      {8, "Style", {2, 4, 1, 3}},       {9, "Style inverse", {1, 3, 2, 4}}, {10, "", {2, 4, 1, 3}},
      {-1, "", {2, 4, 1, 3}},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh, unsorted result in history order.
    r = std::make_shared<TSearchResult>(RunSearch(Everything()));
    EXPECT_EQ(SearchSortText(c.position), c.text);
    // Equal keys keep history order: b before d at 11,00, a before c at 12,00. The style order
    // puts non-flag games first.
    SortSearchResult(*r, SearchOrderAt(c.position));
    EXPECT_EQ(days(), c.days) << c.position;
    const TStatGrid g = SearchResultGrid(r);
    // The # column counts 1 to 4 down the rows whatever the order, so numbers stay with positions,
    // not games.
    EXPECT_EQ(g.Cell(0, 2), "1");
    EXPECT_EQ(g.Cell(0, 5), "4");
  }
  // A game of an unknown level is passed by no row.
  THistoryEntry odd = Game(0, 1, 0, 1, 5);
  odd.Mode = 7;
  SetHistory({Game(2, 9, 0, 1, 1), odd, Game(1, 9, 0, 1, 2), Game(0, 9, 0, 1, 3)});
  r = std::make_shared<TSearchResult>(RunSearch(Everything()));
  SortSearchResult(*r, SearchOrderAt(6));
  EXPECT_EQ(days(), (std::vector<int>{1, 5, 3, 2}));
  // The mode-7 game, second after sorting, shows an empty Mode cell.
  EXPECT_EQ(SearchResultGrid(r).Cell(3, 3), "");
}

TEST_F(StatisticsSearchTest, IndexOfSpeedForecastText) {
  std::vector<THistoryEntry> games = {Game(2, 12, 47, 31), Game(2, 15, 0, 40)};
  // The typed text is a whole percentage from 0 to 99: "0" keeps both games, while "50" and "99"
  // keep one. Surrounding spaces are accepted.
  const TIndexOfSpeedOutcome o = IndexOfSpeed(games, "0");
  const std::string expected =
      "Results for 2 of 2 games (100%) are:\r\n(for the best forecast inverted 3BV/s sorting needed)\r\n\r\n"
      "1,4026633 units - average Index of Speed\r\n0,0049014169 units - dispersion of Index of "
      "Speed\r\n-----\r\n"
      "Expert mode forecasts:\r\n5,0829229 3BV/s - speed forecast for 250 3BV\r\n23,608464 sec - time "
      "forecast "
      "for 120 3BV\r\n-----\r\nIntermediate mode forecasts:\r\n4,3730702 3BV/s - speed forecast for 150 "
      "3BV\r\n"
      "6,8601689 sec - time forecast for 30 3BV";
  EXPECT_EQ(o.clipboard, expected);
  // The message is the clipboard text followed by a note.
  EXPECT_EQ(o.message, expected + "\r\n\r\ncopied to clipboard.");

  struct Case {
    std::string typed;
    std::string start;
  };
  const Case cases[] = {
      {"abc", "Integer value expected."},       {"2.5", "Integer value expected."},
      {"100", "Integer 0..99 value expected."}, {"-1", "Integer 0..99 value expected."},
      {" 50 ", "Results for 1 of 2"},           {"99", "Results for 1 of 2"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IndexOfSpeed(games, c.typed).message.rfind(c.start, 0), 0u) << c.typed;
  // Rejected input puts nothing on the clipboard.
  EXPECT_TRUE(IndexOfSpeed(games, "abc").clipboard.empty());
  EXPECT_EQ(IndexOfSpeed({}, "25").message, "No data for calculations.");
  // ln (2,00 - 1) = 0: the forecast fails.
  EXPECT_EQ(IndexOfSpeed({Game(2, 2, 0, 31)}, "0").message, "ERROR");
}

TEST_F(StatisticsSearchTest, GeneralFloatTexts) {
  // Comma decimal separator, eight significant digits with rounding, and trailing zeros dropped,
  // so 2,0 prints as "2".
  EXPECT_EQ(GeneralFloatText(1.40752468L), "1,4075247");
  EXPECT_EQ(GeneralFloatText(0.00490141687L), "0,0049014169");
  EXPECT_EQ(GeneralFloatText(2.0L), "2");
  // Very large and very small values switch to an exponent after E, with no plus sign and no
  // padded digits.
  EXPECT_EQ(GeneralFloatText(123456789.0L), "1,2345679E8");
  EXPECT_EQ(GeneralFloatText(0.0000001L), "1E-7");
  EXPECT_EQ(GeneralFloatText(-2.5L), "-2,5");
}

}  // namespace
}  // namespace qv
