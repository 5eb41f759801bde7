// Level summaries and the two top lists of each level.
#include <memory>
#include <vector>

#include "base/DateTime.h"
#include "base/Decimal.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "history/HistoryFile.h"
#include "history/StatisticsPages.h"
#include "history/StatisticsQueries.h"

namespace qv {
namespace {

std::string StyleText(const THistoryEntry& e) {
  return Caption(e.Style != 0 ? kCapFlag0198 : kCapNonFlag);
}

// Date, Hour, 3BV, 3BV/s and Time of a game into columns 2 to 6 of a summary row.
void WriteSummaryGame(TStatGrid& g, int row, const THistoryEntry& e) {
  g.Set(2, row, FormatDate(e.Day, e.Month, e.Year));
  g.Set(3, row, FormatClock(e.Hour, e.Minute, e.Second));
  g.Set(4, row, DecimalText(e.BBBV));
  g.Set(5, row, FormatGameTime(e.BBBVSWhole, e.BBBVSHundredths));
  g.Set(6, row, FormatGameTime(e.Seconds, e.Hundredths));
}

// Everything a level summary shows, from one pass over the list. The rules
// are those of the level queries: a record replaces the start value only when
// strictly better, so among equal values the oldest game stands; a time is
// compared as seconds x 256 + hundredths, a rate as whole x 256 + hundredths.
struct TLevelFigures {
  uint32_t games = 0, flag = 0, nonFlag = 0;
  uint64_t totalHundredths = 0;
  uint64_t sumSeconds = 0, sumHundredths = 0, sumRateWhole = 0, sumRateHundredths = 0, sum3BV = 0;
  uint32_t bestTime = 999u << 8 | 99, worstTime = 0, bestRate = 0, worstRate = 99u << 8 | 99;
  uint32_t min3BV = 999, max3BV = 0;
  uint32_t iBestTime = kHistoryCapacity, iWorstTime = kHistoryCapacity, iBestRate = kHistoryCapacity,
           iWorstRate = kHistoryCapacity, iMin3BV = kHistoryCapacity, iMax3BV = kHistoryCapacity;

  static void Take(bool better, uint32_t v, uint32_t& value, uint32_t& index, uint32_t i) {
    if (better) {
      value = v;
      index = i;
    }
  }

  void Add(uint32_t i, const THistoryEntry& e) {
    ++games;
    ++(e.Style != 0 ? flag : nonFlag);
    // 64 bits: a full list of slow games passes the 32-bit range.
    totalHundredths += uint64_t{e.Seconds} * 100 + e.Hundredths;
    sumSeconds += e.Seconds;
    sumHundredths += e.Hundredths;
    sumRateWhole += e.BBBVSWhole;
    sumRateHundredths += e.BBBVSHundredths;
    sum3BV += e.BBBV;
    const uint32_t time = uint32_t{e.Seconds} << 8 | e.Hundredths;
    const uint32_t rate = uint32_t{e.BBBVSWhole} << 8 | e.BBBVSHundredths;
    Take(time < bestTime, time, bestTime, iBestTime, i);
    Take(time > worstTime, time, worstTime, iWorstTime, i);
    Take(rate > bestRate, rate, bestRate, iBestRate, i);
    Take(rate < worstRate, rate, worstRate, iWorstRate, i);
    Take(e.BBBV < min3BV, e.BBBV, min3BV, iMin3BV, i);
    Take(e.BBBV > max3BV, e.BBBV, max3BV, iMax3BV, i);
  }
};

TLevelFigures LevelFigures(uint8_t level) {
  TLevelFigures f;
  const uint32_t end = HistoryEndIndex();
  for (uint32_t i = 0; i < end; ++i)
    if (HistoryEntries[i].Mode == level) f.Add(i, HistoryEntries[i]);
  return f;
}

std::string KeyText(uint32_t key) {
  return FormatGameTime(static_cast<uint16_t>(key >> 8), static_cast<uint8_t>(key & 0xFF));
}

// The mean of whole + hundredths / 100 over n games, truncated to hundredths.
std::string MeanText(uint64_t n, uint64_t sumWhole, uint64_t sumHundredths) {
  const uint64_t mean = n == 0 ? 0 : (sumWhole * 100 + sumHundredths) / n;
  return FormatGameTime(static_cast<uint16_t>(mean / 100), static_cast<uint8_t>(mean % 100));
}

void WriteCountRows(TStatGrid& g, const TLevelFigures& f) {
  g.Set(0, 1, Caption(kCapGamesTotal));
  g.Set(1, 1, DecimalText(f.games));
  g.Set(0, 2, Caption(kCapFlag0198));
  g.Set(1, 2, DecimalText(f.flag));
  g.Set(0, 3, Caption(kCapNonFlag));
  g.Set(1, 3, DecimalText(f.nonFlag));
  g.Set(0, 4, Caption(kCapFullTime));
  g.Set(1, 4, TotalTimeText(f.totalHundredths));
}

// A record row: caption, the record's value in column 1 and again in the
// value's own column (-1: none), the record game in columns 2 to 6.
void WriteRecordRow(TStatGrid& g, int row, int captionKey, const std::string& value, int valueCol,
                    uint32_t index) {
  g.Set(0, row, Caption(captionKey));
  g.Set(1, row, value);
  WriteSummaryGame(g, row, HistoryEntries[index]);
  if (valueCol >= 0) g.Set(valueCol, row, value);
}

// An average row: caption and the mean in column 1 and in the value's column.
void WriteAverageRow(TStatGrid& g, int row, int captionKey, const std::string& value, int valueCol) {
  g.Set(0, row, Caption(captionKey));
  g.Set(1, row, value);
  g.Set(valueCol, row, value);
}

void WriteRecordRows(TStatGrid& g, const TLevelFigures& f) {
  WriteRecordRow(g, 6, kCapBestTime, KeyText(f.bestTime), 6, f.iBestTime);
  WriteAverageRow(g, 7, kCapAvgTime, MeanText(f.games, f.sumSeconds, f.sumHundredths), 6);
  WriteRecordRow(g, 8, kCapWorstTime, KeyText(f.worstTime), 6, f.iWorstTime);
  WriteRecordRow(g, 10, kCapBest3BVS, KeyText(f.bestRate), -1, f.iBestRate);
  WriteAverageRow(g, 11, kCapAvg3BVS, MeanText(f.games, f.sumRateWhole, f.sumRateHundredths), 5);
  WriteRecordRow(g, 12, kCapWorst3BVS, KeyText(f.worstRate), 5, f.iWorstRate);
  WriteRecordRow(g, 14, kCapBest3BV, DecimalText(f.min3BV), -1, f.iMin3BV);
  WriteAverageRow(g, 15, kCapAvg3BV, MeanText(f.games, f.sum3BV, 0), 4);
  WriteRecordRow(g, 16, kCapWorst3BV, DecimalText(f.max3BV), -1, f.iMax3BV);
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
  if (rate ? !stop() : !(a == 999 && b == 99)) rows.push_back({HistoryEntries[i], a, b});
  while (!stop()) {
    if (rate) {
      uint8_t w = 0, h = 0;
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
  g.SetSize(7, 1);
  if (ties)
    g.SetColWidths({46, 84, 84, 84, 84, 84, 84});
  else
    g.SetColWidths({46, 54, 84, 70, 54, 54, 70});
  const int keys[7] = {0, rate ? 195 : 196, 192, 193, 194, rate ? 196 : 195, 210};
  g.Set(0, 0, "#");
  for (int c = 1; c < 7; ++c) g.Set(c, 0, Caption(keys[c]));
  auto rows = std::make_shared<const std::vector<TTopRow>>(CollectTopRows(level, rate, ties));
  g.SetGeneratedRows(1, [rows, rate](int col, int row) {
    return TopCell((*rows)[static_cast<size_t>(row - 1)], row, rate, col);
  });
  g.SetRowCount(1 + static_cast<int>(rows->size()));
  return g;
}

}  // namespace

TStatGrid BuildModeSummaryPage(uint8_t level) {
  TStatGrid g;
  g.SetSize(7, 17);
  g.SetColWidths({94, 84, 84, 70, 54, 54, 54});
  g.Set(0, 0, "\\");
  const int keys[6] = {191, 192, 193, 194, 195, 196};
  for (int c = 1; c < 7; ++c) g.Set(c, 0, Caption(keys[c - 1]));
  const TLevelFigures f = LevelFigures(level);
  WriteCountRows(g, f);
  WriteRecordRows(g, f);
  return g;
}

TStatGrid BuildTopTimePage(uint8_t level) {
  return BuildTopPage(level, false);
}

TStatGrid BuildTop3bvsPage(uint8_t level) {
  return BuildTopPage(level, true);
}

}  // namespace qv
