// Pages over the games of every level: the activity by hour, weekday and
// month, and the entire list, newest first.
#include <array>
#include <memory>
#include <vector>

#include "base/DateTime.h"
#include "base/Decimal.h"
#include "base/FCap.h"
#include "history/HistoryFile.h"
#include "history/StatisticsPages.h"
#include "history/StatisticsQueries.h"

namespace qv {
namespace {

constexpr std::array<const char*, 7> kWeekdayLabels = {"Mon", "Tue", "Wed", "Thi", "Fri", "Sat", "Sun"};
constexpr std::array<const char*, 12> kMonthLabels = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Games and their clock time in hundredths. 32 and 64 bits: a full list
// passes the 16-bit count and the 32-bit time of a small counter.
struct TGroup {
  uint32_t games = 0;
  uint64_t hundredths = 0;
  void Add(const THistoryEntry& e) {
    ++games;
    hundredths += uint64_t{e.Seconds} * 100 + e.Hundredths;
  }
};

// k of n games in percent, truncated to hundredths: "33,33".
std::string PercentText(uint32_t k, uint32_t n) {
  const uint64_t p = uint64_t{k} * 10000 / n;
  std::string text = DecimalText(p / 100);
  text += ',';
  AppendDecimal(text, p % 100, 2);
  return text;
}

void WriteGroup(TStatGrid& g, int col, int row, const TGroup& group, uint32_t all) {
  if (group.games == 0) return;
  g.Set(col, row, DecimalText(group.games));
  g.Set(col + 1, row, PercentText(group.games, all));
  g.Set(col + 2, row, TotalTimeText(group.hundredths));
}

void WriteActivityLabels(TStatGrid& g) {
  const int keys[9] = {193, 222, 221, 223, -1, -1, 222, 221, 223};
  for (int c = 0; c < 9; ++c)
    if (keys[c] >= 0) g.Set(c, 0, Caption(keys[c]));
  g.Set(5, 0, "\\");
  g.Set(5, 1, Caption(kCapDay));
  for (int w = 0; w < 7; ++w) g.Set(5, w + 2, kWeekdayLabels[static_cast<size_t>(w)]);
  g.Set(5, 10, Caption(kCapMonth));
  for (int m = 0; m < 12; ++m) g.Set(5, m + 11, kMonthLabels[static_cast<size_t>(m)]);
  g.Append(5, DayOfWeekSafe(LocalNow.year, LocalNow.month, LocalNow.day) + 2, "*");
  if (LocalNow.month >= 1 && LocalNow.month <= 12) g.Append(5, LocalNow.month + 10, "*");
  g.Set(0, 25, Caption(kCapTotal));
}

// Weekdays of the dates seen, so that a list of many games on few days
// computes each weekday about once.
class TWeekdayCache {
 public:
  int Of(const THistoryEntry& e) {
    const uint32_t key = uint32_t{e.Year} << 16 | uint32_t{e.Month} << 8 | e.Day;
    TSlot& slot = slots_[(key * 2654435761u) >> 18];
    if (slot.key != key) slot = {key, DayOfWeekSafe(e.Year, e.Month, e.Day)};
    return slot.weekday;
  }

 private:
  struct TSlot {
    uint32_t key = 0;  // no game has day 0
    int weekday = 0;
  };
  std::vector<TSlot> slots_ = std::vector<TSlot>(16384);
};

std::string ModeText(uint8_t mode) {
  return mode <= 2 ? LevelCaption(mode) : "ERROR";
}

// The text of a game row of the entire list; entry j of n stands in row n + 2 - j.
std::string EntireCell(const THistoryEntry& e, uint32_t number, int col) {
  if (col == 0) return DecimalText(number);
  if (col == 3) return ModeText(e.Mode);
  if (col > 3 && e.Mode > 2) return {};
  return GameRowCell(e, col);
}

void WriteEntireAverages(TStatGrid& g) {
  g.Set(0, 1, Caption(kCapAvg));
  g.Set(1, 1, AverageDateText());
  g.Set(2, 1, AverageHourText());
  g.Set(3, 1, FavouriteModeText());
  const uint32_t flag = CountFlagGames();
  const uint32_t nonFlag = CountNonFlagGames();
  g.Set(4, 1, Caption(flag > nonFlag ? kCapFlag0198 : flag < nonFlag ? kCapNonFlag : kCapBoth));
  uint8_t w = 0, h = 0;
  AverageAll3bvs(w, h);
  g.Set(7, 1, FormatGameTime(w, h));
}

}  // namespace

TStatGrid BuildActivityPage() {
  TStatGrid g;
  g.SetSize(9, 26);
  g.SetColWidths({50, 60, 70, 86, 16, 50, 60, 70, 86});
  NowLocalTime();
  WriteActivityLabels(g);
  if (HistoryEntries[0].Day == 0) return g;

  std::array<TGroup, 24> hours{};
  std::array<TGroup, 7> weekdays{};
  std::array<TGroup, 12> months{};
  TGroup all;
  TWeekdayCache weekday;
  const uint32_t end = HistoryEndIndex();
  for (uint32_t i = 0; i < end; ++i) {
    const THistoryEntry& e = HistoryEntries[i];
    all.Add(e);
    if (e.Hour < 24) hours[e.Hour].Add(e);
    weekdays[static_cast<size_t>(weekday.Of(e))].Add(e);
    if (e.Month >= 1 && e.Month <= 12) months[e.Month - 1u].Add(e);
  }
  g.Set(1, 25, DecimalText(all.games));
  g.Set(3, 25, TotalTimeText(all.hundredths));
  for (int h = 0; h < 24; ++h) {
    g.Set(0, h + 1, DecimalText(h, 2));
    WriteGroup(g, 1, h + 1, hours[static_cast<size_t>(h)], all.games);
  }
  if (LocalNow.hour < 24) g.Append(0, LocalNow.hour + 1, "*");
  for (int w = 0; w < 7; ++w) WriteGroup(g, 6, w + 2, weekdays[static_cast<size_t>(w)], all.games);
  for (int m = 0; m < 12; ++m) WriteGroup(g, 6, m + 11, months[static_cast<size_t>(m)], all.games);
  return g;
}

TStatGrid BuildEntirePage() {
  TStatGrid g;
  g.SetSize(8, 1);
  g.SetColWidths({46, 84, 84, 64, 84, 84, 84, 84});
  const int keys[8] = {-1, 192, 193, 224, 210, 196, 194, 195};
  g.Set(0, 0, "#");
  for (int c = 1; c < 8; ++c) g.Set(c, 0, Caption(keys[c]));
  const uint32_t n = HistoryEndIndex();
  if (n == 0) return g;
  // A game of an unknown level gets "ERROR" and ends the list: the rows of
  // the older games stay empty.
  uint32_t first = 0;
  for (uint32_t j = n; j-- > 0;) {
    if (HistoryEntries[j].Mode > 2) {
      first = j;
      break;
    }
  }
  auto games = std::make_shared<const std::vector<THistoryEntry>>(HistoryEntries.begin() + first,
                                                                  HistoryEntries.begin() + n);
  g.SetGeneratedRows(3, [games, n, first](int col, int row) -> std::string {
    const uint32_t j = n + 2 - static_cast<uint32_t>(row);
    if (j < first) return {};
    return EntireCell((*games)[j - first], j + 1, col);
  });
  g.SetRowCount(static_cast<int>(n) + 3);
  WriteEntireAverages(g);
  return g;
}

}  // namespace qv
