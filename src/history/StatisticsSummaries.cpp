// Level summaries and the two top lists of each level.
#include <memory>
#include <vector>

#include "history/HistoryFile.h"
#include "history/StatisticsPages.h"
#include "history/StatisticsQueries.h"
#include "shell/DateTime.h"
#include "shell/Decimal.h"
#include "shell/FCap.h"
#include "shell/Options.h"

namespace qv {
namespace {

std::string StyleText(const THistoryEntry& e) {
  // A nonzero Style shares caption 198 with the flag-games count row; zero shares 199 with the
  // non-flag row.
  return Caption(e.Style != 0 ? 198 : 199);
}

// Date, Hour, 3BV, 3BV/s and Time of a game into columns 2 to 6 of a summary row.
void WriteSummaryGame(TStatGrid& g, int row, const THistoryEntry& e) {
  g.Set(2, row, FormatDate(e.Day, e.Month, e.Year));
  g.Set(3, row, FormatClock(e.Hour, e.Minute, e.Second));
  g.Set(4, row, DecimalText(e.BBBV));
  g.Set(5, row, FormatGameTime(e.BBBVSWhole, e.BBBVSHundredths));
  g.Set(6, row, FormatGameTime(e.Seconds, e.Hundredths));
}

void WriteCountRows(TStatGrid& g, uint8_t level) {
  g.Set(0, 1, Caption(197));
  g.Set(1, 1, DecimalText(CountModeGames(level)));
  g.Set(0, 2, Caption(198));
  g.Set(1, 2, DecimalText(CountModeFlagGames(level)));
  g.Set(0, 3, Caption(199));
  g.Set(1, 3, DecimalText(CountModeNonFlagGames(level)));
  // A 64-bit sum: a full list of slow games passes the 32-bit range.
  uint64_t total = 0;
  // Only entries below HistoryEndIndex are summed, and games of other levels are skipped.
  const uint32_t end = HistoryEndIndex();
  for (uint32_t i = 0; i < end; ++i) {
    const THistoryEntry& e = HistoryEntries[i];
    // Example: 12.34 s adds 12 * 100 + 34 = 1234 hundredths.
    if (e.Mode == level) total += uint64_t{e.Seconds} * 100 + e.Hundredths;
  }
  g.Set(0, 4, Caption(200));
  g.Set(1, 4, TotalTimeText(total));
}

void WriteTimeRows(TStatGrid& g, uint8_t level) {
  uint16_t s = 0;
  uint8_t h = 0;
  // The finder returns the game's index and writes its time into s and h.
  uint32_t i = FindBestTime(level, s, h);
  g.Set(0, 6, Caption(201));
  g.Set(1, 6, FormatGameTime(s, h));
  WriteSummaryGame(g, 6, HistoryEntries[i]);
  // Column 6 is written again after WriteSummaryGame, with the finder's value.
  g.Set(6, 6, FormatGameTime(s, h));
  // The average overwrites s and h; its row has no game, so only columns 1 and 6 are set.
  AverageTime(level, s, h);
  g.Set(0, 7, Caption(202));
  g.Set(1, 7, FormatGameTime(s, h));
  g.Set(6, 7, FormatGameTime(s, h));
  i = FindWorstTime(level, s, h);
  g.Set(0, 8, Caption(203));
  g.Set(1, 8, FormatGameTime(s, h));
  WriteSummaryGame(g, 8, HistoryEntries[i]);
  g.Set(6, 8, FormatGameTime(s, h));
}

void WriteRateRows(TStatGrid& g, uint8_t level) {
  uint8_t w = 0, h = 0;
  uint32_t i = FindBest3bvs(level, w, h);
  g.Set(0, 10, Caption(204));
  g.Set(1, 10, FormatGameTime(w, h));
  WriteSummaryGame(g, 10, HistoryEntries[i]);
  Average3bvs(level, w, h);
  g.Set(0, 11, Caption(205));
  g.Set(1, 11, FormatGameTime(w, h));
  // The rate average goes under the 3BV/s column (5), not under Time.
  g.Set(5, 11, FormatGameTime(w, h));
  i = FindWorst3bvs(level, w, h);
  g.Set(0, 12, Caption(206));
  g.Set(1, 12, FormatGameTime(w, h));
  WriteSummaryGame(g, 12, HistoryEntries[i]);
  g.Set(5, 12, FormatGameTime(w, h));
}

void WriteBbbvRows(TStatGrid& g, uint8_t level) {
  uint16_t v = 0;
  uint8_t h = 0;
  // The minimum and maximum 3BV are whole counts shown plainly, while the average on row 15
  // carries hundredths.
  uint32_t i = FindMin3BV(level, v);
  g.Set(0, 14, Caption(207));
  g.Set(1, 14, DecimalText(v));
  WriteSummaryGame(g, 14, HistoryEntries[i]);
  Average3BV(level, v, h);
  g.Set(0, 15, Caption(208));
  g.Set(1, 15, FormatGameTime(v, h));
  g.Set(4, 15, FormatGameTime(v, h));
  i = FindMax3BV(level, v);
  g.Set(0, 16, Caption(209));
  g.Set(1, 16, DecimalText(v));
  WriteSummaryGame(g, 16, HistoryEntries[i]);
}

// One listed game of a top list: the query's value and a copy of the game.
struct TTopRow {
  THistoryEntry entry;
  uint16_t whole = 0;
  uint8_t hundredths = 0;
};

// The rows of a top list, best first, built from the next-rank queries: one
// row per distinct value, or with doShowEquals one row per game.
std::vector<TTopRow> CollectTopRows(uint8_t level, bool rate, bool ties) {
  std::vector<TTopRow> rows;
  if (ties) {
    const uint32_t end = HistoryEndIndex();
    for (uint32_t i = 0; i <= end; ++i) TopListAvailable[i] = 1;
  }
  uint16_t a = 0;
  uint8_t b = 0;
  // A rate list ends when a query gives 0,0; a time list ends once the whole seconds reach 999.
  auto stop = [&] { return rate ? (a == 0 && b == 0) : a == 999; };
  uint32_t i = 0;
  if (rate) {
    uint8_t w = 0;
    i = FindBest3bvs(level, w, b);
    a = w;
  } else {
    i = FindBestTime(level, a, b);
  }
  if (ties) TopListAvailable[i] = 0;
  // The best time is listed unless it is 999,99, the time finders' start value, which means no
  // game was found.
  if (rate ? !stop() : !(a == 999 && b == 99)) rows.push_back({HistoryEntries[i], a, b});
  while (!stop()) {
    if (rate) {
      uint8_t w = 0, h = 0;
      // The previous value is the starting point of the next query; the rate's whole part fits
      // uint8_t since it came from one.
      i = ties ? Next3bvsWithTies(level, uint8_t(a), b, w, h) : NextDistinct3bvs(level, uint8_t(a), b, w, h);
      a = w;
      b = h;
    } else {
      uint16_t s = 0;
      uint8_t h = 0;
      i = ties ? NextTimeWithTies(level, a, b, s, h) : NextDistinctTime(level, a, b, s, h);
      a = s;
      b = h;
    }
    if (ties) TopListAvailable[i] = 0;
    // The value that ends the list is never added as a row.
    if (!stop()) rows.push_back({HistoryEntries[i], a, b});
  }
  return rows;
}

// Cell texts of a top-list row: rank, value, Date, Hour, 3BV, the other
// value (3BV/s or Time), Style.
std::string TopCell(const TTopRow& r, int rank, bool rate, int col) {
  const THistoryEntry& e = r.entry;
  switch (col) {
    case 0:
      // The rank is the grid row, which starts at 1 under the header.
      return DecimalText(rank);
    case 1:
      return FormatGameTime(r.whole, r.hundredths);
    case 2:
      return FormatDate(e.Day, e.Month, e.Year);
    case 3:
      return FormatClock(e.Hour, e.Minute, e.Second);
    case 4:
      return DecimalText(e.BBBV);
    case 5:
      // Column 5 shows the measure the list is not ranked by.
      return rate ? FormatGameTime(e.Seconds, e.Hundredths) : FormatGameTime(e.BBBVSWhole, e.BBBVSHundredths);
    case 6:
      return StyleText(e);
    default:
      return {};
  }
}

TStatGrid BuildTopPage(uint8_t level, bool rate) {
  const bool ties = Options.doShowEquals;
  TStatGrid g;
  // One header row to start; the row count is set once the rows are collected.
  g.SetSize(7, 1);
  if (ties)
    g.SetColWidths({46, 84, 84, 84, 84, 84, 84});
  else
    g.SetColWidths({46, 54, 84, 70, 54, 54, 70});
  // keys[0] is unused because column 0 holds "#"; columns 1 and 5 swap the captions 195 and 196
  // between the two lists.
  const int keys[7] = {0, rate ? 195 : 196, 192, 193, 194, rate ? 196 : 195, 210};
  g.Set(0, 0, "#");
  for (int c = 1; c < 7; ++c) g.Set(c, 0, Caption(keys[c]));
  // The shared pointer keeps the rows alive inside the generator after this function returns.
  auto rows = std::make_shared<const std::vector<TTopRow>>(CollectTopRows(level, rate, ties));
  g.SetGeneratedRows(1, [rows, rate](int col, int row) {
    // Grid row 1 reads rows[0] and gets rank 1.
    return TopCell((*rows)[static_cast<size_t>(row - 1)], row, rate, col);
  });
  // One header row plus one row per listed game.
  g.SetRowCount(1 + static_cast<int>(rows->size()));
  return g;
}

}  // namespace

TStatGrid BuildModeSummaryPage(uint8_t level) {
  TStatGrid g;
  // Row 0 holds the headers, rows 1 to 4 the counts, 6 to 8 the times, 10 to 12 the rates and 14
  // to 16 the 3BV; rows 5, 9 and 13 stay empty.
  g.SetSize(7, 17);
  g.SetColWidths({94, 84, 84, 70, 54, 54, 54});
  g.Set(0, 0, "\\");
  const int keys[6] = {191, 192, 193, 194, 195, 196};
  // Column c takes keys[c - 1], so column 1 gets 191 and column 6 gets 196.
  for (int c = 1; c < 7; ++c) g.Set(c, 0, Caption(keys[c - 1]));
  WriteCountRows(g, level);
  WriteTimeRows(g, level);
  WriteRateRows(g, level);
  WriteBbbvRows(g, level);
  return g;
}

TStatGrid BuildTopTimePage(uint8_t level) {
  return BuildTopPage(level, false);
}

TStatGrid BuildTop3bvsPage(uint8_t level) {
  return BuildTopPage(level, true);
}

}  // namespace qv
