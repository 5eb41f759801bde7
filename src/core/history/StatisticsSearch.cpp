/*
 * Filters the history by search criteria, sorts the matches and turns them into the search page's
 * grid, and computes the Index of Speed forecast over them. RunSearch copies every entry that
 * passes SearchPasses, in history order, and fills the averages row through SearchAverages.
 * SortSearchResult then reorders the copy with a stable radix sort. SearchResultGrid shares the
 * result with the grid, whose game rows are produced on demand by GameRowCell. IndexOfSpeed reads
 * the leading share of the games in their current order and formats its numbers with
 * GeneralFloatText.
 */
#include "history/StatisticsSearch.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

#include "base/AsciiText.h"
#include "base/DateTime.h"
#include "base/Decimal.h"
#include "base/FCap.h"
#include "history/StatisticsPages.h"

namespace qv {
namespace {

// The days before each month in a year of 365 days; leap days are added per year in DayNumber, not
// per month.
constexpr std::array<uint32_t, 12> kDaysBefore = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr std::array<int, 8> kColumnWidths = {46, 84, 84, 64, 84, 84, 84, 84};
// Column 0 has no caption key; SearchGrid writes "#" there itself.
constexpr std::array<int, 8> kColumnKeys = {-1, 192, 193, 224, 210, 196, 194, 195};

uint32_t TimeValue(const THistoryEntry& e) {
  // Times and rates are compared here in hundredths (seconds * 100 + hundredths), not in the
  // shifted keys of the top lists, so they match the criteria bounds built in SearchPasses.
  return uint32_t{e.Seconds} * 100 + e.Hundredths;
}
uint32_t RateValue(const THistoryEntry& e) {
  return uint32_t{e.BBBVSWhole} * 100 + e.BBBVSHundredths;
}

// Both ends are inclusive; with from above to, nothing passes.
bool Within(uint32_t from, uint32_t value, uint32_t to) {
  return from <= value && value <= to;
}

// whole + four decimals of the mean of n values given as sums of whole parts
// and of fractions in ten-thousandths, truncated.
std::string MeanText(uint64_t whole, uint64_t tenThousandths, uint64_t n) {
  // For whole 7, tenThousandths 25000 and n 2: the carry gives whole 9 and fraction 5000, w is 4,
  // the remainder adds 10000, and 15000 / 2 is 7500, so "4,7500" (9,5 / 2). n must not be 0.
  whole += tenThousandths / 10000;
  tenThousandths %= 10000;
  const uint64_t w = whole / n;
  tenThousandths += (whole - w * n) * 10000;
  return DecimalText(w) + "," + DecimalText(tenThousandths / n % 10000, 4);
}

uint32_t SortKey(const THistoryEntry& e, TSearchSort column) {
  switch (column) {
    case TSearchSort::Rate:
      return RateValue(e);
    case TSearchSort::Bbbv:
      return e.BBBV;
    case TSearchSort::Mode:
      return e.Mode;
    case TSearchSort::Style:
      return e.Style != 0 ? 1 : 0;  // "Flag" sorts after "Non-Flag"
    case TSearchSort::Time:
      break;
  }
  return TimeValue(e);
}

// Stable sort of games[first, last) by key (least significant digit first).
void RadixSortRange(std::vector<THistoryEntry>& games, size_t first, size_t last, TSearchOrder order) {
  const size_t n = last - first;
  if (n < 2) return;
  std::vector<uint64_t> keyed(n), buffer(n);
  for (size_t i = 0; i < n; ++i) {
    uint64_t key = SortKey(games[first + i], order.column);
    // Keys fit in 32 bits, so subtracting from 0xFFFFFFFF reverses their order without wrapping.
    if (order.inverse) key = 0xFFFFFFFFull - key;
    // The key lies in bits 20..51 and the position in the low 20 bits, which holds up to 1,048,576
    // games.
    keyed[i] = key << 20 | i;  // the position keeps equal keys in order
  }
  // Passes at shifts 20, 33 and 46 with 13-bit digits cover bits 20..58, so the whole key is
  // sorted. The low position bits are never a digit; each pass is stable, so equal keys stay in
  // their first order.
  constexpr int kDigit = 13;
  constexpr uint64_t kMask = (1u << kDigit) - 1;
  // One extra slot lets the counts be stored one digit higher, so that the prefix sums give each
  // digit's first output slot.
  std::vector<uint32_t> start(kMask + 2);
  for (int shift = 20; shift < 52; shift += kDigit) {
    std::fill(start.begin(), start.end(), 0);
    for (uint64_t k : keyed) ++start[((k >> shift) & kMask) + 1];
    for (size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
    for (uint64_t k : keyed) buffer[start[(k >> shift) & kMask]++] = k;
    // After the three passes the sorted keys are back in keyed.
    keyed.swap(buffer);
  }
  std::vector<THistoryEntry> sorted(n);
  // The low 20 bits give the game's offset from first before sorting.
  for (size_t i = 0; i < n; ++i) sorted[i] = games[first + (keyed[i] & 0xFFFFF)];
  std::copy(sorted.begin(), sorted.end(), games.begin() + static_cast<ptrdiff_t>(first));
}

bool Finite(long double v) {
  return std::isfinite(v);
}

}  // namespace

uint32_t DayNumber(uint8_t day, uint8_t month, uint16_t year) {
  // A month above 12 counts a full year and month 0 counts none. For example day 1, month 3, year
  // 8 gives 2920 + 2 + 59 + 1 = 2982.
  const uint32_t before = month >= 1 && month <= 12 ? kDaysBefore[month - 1u] : (month > 12 ? 365u : 0u);
  return uint32_t{year} * 365u + year / 4u + before + day;
}

uint32_t SecondOfDay(uint8_t second, uint8_t minute, uint8_t hour) {
  // Seconds since midnight, 0..86399 for valid times.
  return second + 60u * minute + 3600u * hour;
}

TSearchCriteria DefaultSearchCriteria(const TSystemTime& now) {
  TSearchCriteria c;
  // Every level and style is allowed and the date range is the given day; byDate is the only range
  // switched on here.
  c.beginner = c.intermediate = c.expert = c.flag = c.nonFlag = true;
  c.fromDay = c.toDay = now.day;
  c.fromMonth = c.toMonth = now.month;
  c.fromYear = c.toYear = now.year;
  c.toHour = 23;
  c.toMinute = c.toSecond = 59;
  c.toSeconds = 999;
  c.toHundredths = 99;
  c.to3bvsWhole = 99;
  c.to3bvsHundredths = 99;
  c.from3BV = 1;
  c.to3BV = 379;
  c.sortPosition = 0;  // "Time"
  c.byDate = true;
  return c;
}

bool SearchPasses(const TSearchCriteria& c, const THistoryEntry& e) {
  // An entry whose Mode is above 2 is not excluded by any level switch.
  if ((!c.beginner && e.Mode == 0) || (!c.intermediate && e.Mode == 1) || (!c.expert && e.Mode == 2))
    return false;
  if ((!c.flag && e.Style != 0) || (!c.nonFlag && e.Style == 0)) return false;
  // Dates are compared as DayNumber values, so a from date after the to date lets nothing pass.
  if (c.byDate && !Within(DayNumber(c.fromDay, c.fromMonth, c.fromYear), DayNumber(e.Day, e.Month, e.Year),
                          DayNumber(c.toDay, c.toMonth, c.toYear)))
    return false;
  if (c.byHour &&
      !Within(SecondOfDay(c.fromSecond, c.fromMinute, c.fromHour), SecondOfDay(e.Second, e.Minute, e.Hour),
              SecondOfDay(c.toSecond, c.toMinute, c.toHour)))
    return false;
  if (c.byTime && !Within(uint32_t{c.fromSeconds} * 100 + c.fromHundredths, TimeValue(e),
                          uint32_t{c.toSeconds} * 100 + c.toHundredths))
    return false;
  if (c.by3bvs && !Within(uint32_t{c.from3bvsWhole} * 100 + c.from3bvsHundredths, RateValue(e),
                          uint32_t{c.to3bvsWhole} * 100 + c.to3bvsHundredths))
    return false;
  // The 3BV range applies only when by3BV is set; its bounds are inclusive.
  return !c.by3BV || Within(c.from3BV, e.BBBV, c.to3BV);
}

namespace {

// The columns in the sort list's order, with their captions.
constexpr std::array<std::pair<int, TSearchSort>, kSearchSortCount / 2> kSortColumns = {{
    {kCapTime0196, TSearchSort::Time},
    {kCap3BVS0195, TSearchSort::Rate},
    {kCap3BV0194, TSearchSort::Bbbv},
    {kCapMode0224, TSearchSort::Mode},
    {kCapStyle, TSearchSort::Style},
}};

bool IsSortPosition(int position) {
  return position >= 0 && position < kSearchSortCount;
}

}  // namespace

std::string SearchSortText(int position) {
  if (!IsSortPosition(position)) return {};
  // Positions pair up per column: even is the column's caption, odd the same caption with "
  // inverse". Position 3 is the second column, inverse.
  const std::string& name = Caption(kSortColumns[static_cast<size_t>(position / 2)].first);
  return position % 2 == 0 ? name : name + " inverse";
}

TSearchOrder SearchOrderAt(int position) {
  // An out-of-range position gives a default-constructed order.
  if (!IsSortPosition(position)) return {};
  return {kSortColumns[static_cast<size_t>(position / 2)].second, position % 2 != 0};
}

TSearchResult RunSearch(const TSearchCriteria& criteria) {
  TSearchResult result;
  const uint32_t end = HistoryEndIndex();
  // Entries are copied in history order up to HistoryEndIndex, so the result stays valid after the
  // history changes.
  for (uint32_t i = 0; i < end; ++i)
    if (SearchPasses(criteria, HistoryEntries[i])) result.games.push_back(HistoryEntries[i]);
  result.averages = SearchAverages(result.games);
  return result;
}

// Columns 1 to 4 stay empty; 5 is time, 6 is 3BV and 7 is 3BV/s. Without games only the caption is
// set.
std::array<std::string, 8> SearchAverages(const std::vector<THistoryEntry>& games) {
  std::array<std::string, 8> row;
  row[0] = Caption(kCapAvg);
  const uint64_t n = games.size();
  if (n == 0) return row;
  uint64_t seconds = 0, timeFraction = 0, rateWhole = 0, rateFraction = 0, bbbv = 0;
  for (const THistoryEntry& e : games) {
    seconds += e.Seconds;
    // Hundredths times 100 are ten-thousandths, the unit MeanText expects.
    timeFraction += uint64_t{e.Hundredths} * 100;
    rateWhole += e.BBBVSWhole;
    rateFraction += uint64_t{e.BBBVSHundredths} * 100;
    bbbv += e.BBBV;
  }
  row[5] = MeanText(seconds, timeFraction, n);
  row[6] = MeanText(bbbv, 0, n);
  row[7] = MeanText(rateWhole, rateFraction, n);
  return row;
}

void SortSearchResult(TSearchResult& result, TSearchOrder order) {
  std::vector<THistoryEntry>& games = result.games;
  // Only the Mode order keeps rows fixed in place; every other column sorts the whole list at
  // once.
  if (order.column != TSearchSort::Mode) return RadixSortRange(games, 0, games.size(), order);
  // A row of an unknown level is never exchanged: the rows sort between them.
  size_t first = 0;
  // Running to size() inclusive lets the last run be sorted at i == size(). Modes 2, 0, 5, 1, 0
  // sort as 0, 2, then 5 kept in place, then 0, 1.
  for (size_t i = 0; i <= games.size(); ++i) {
    if (i < games.size() && games[i].Mode <= 2) continue;
    RadixSortRange(games, first, i, order);
    first = i + 1;
  }
}

// The header row, and with two rows the average row's "Avg".
static TStatGrid SearchGrid(int rows) {
  // With one row the "Avg" write lands outside the grid and is left alone, which leaves only the
  // header.
  TStatGrid g;
  g.SetSize(8, rows);
  g.SetColWidths({kColumnWidths.begin(), kColumnWidths.end()});
  g.Set(0, 0, "#");
  for (int c = 1; c < 8; ++c) g.Set(c, 0, Caption(kColumnKeys[static_cast<size_t>(c)]));
  g.Set(0, 1, Caption(kCapAvg));
  return g;
}

TStatGrid EmptySearchGrid() {
  return SearchGrid(1);
}

TStatGrid SearchResultGrid(std::shared_ptr<const TSearchResult> result) {
  // A null result and a result without games both give the header alone.
  if (!result || result->games.empty()) return SearchGrid(1);
  TStatGrid g = SearchGrid(2);
  for (int c = 1; c < 8; ++c) g.Set(c, 1, result->averages[static_cast<size_t>(c)]);
  // The source is set before SetRowCount, as the grid requires. The lambda holds the shared
  // result, so the games outlive this call. Row 2 is game 0, numbered 1.
  g.SetGeneratedRows(2, [result](int col, int row) -> std::string {
    if (col == 0) return DecimalText(row - 1);
    return GameRowCell(result->games[static_cast<size_t>(row - 2)], col);
  });
  // Two rows above the games: the header and the averages.
  g.SetRowCount(static_cast<int>(result->games.size()) + 2);
  return g;
}

std::string GeneralFloatText(long double value) {
  if (!Finite(value)) return "ERROR";
  if (value == 0) return "0";
  char digits[40];
  const auto r = std::to_chars(digits, digits + sizeof digits, static_cast<double>(value),
                               std::chars_format::scientific, 7);
  const std::string sci(digits, r.ptr);  // "-d.ddddddde+XX"
  const size_t e = sci.find('e');
  const bool negative = sci[0] == '-';
  std::string mantissa = sci.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
  // What remains is the digits alone, the first being the digit before the point.
  mantissa.erase(1, 1);  // the point
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  int exponent = 0;
  // The '+' is skipped because from_chars does not accept a leading plus sign.
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);
  std::string text = negative ? "-" : "";
  if (exponent < -5 || exponent >= 8) {
    text += mantissa.substr(0, 1);
    if (mantissa.size() > 1) text += "," + mantissa.substr(1);
    return text + "E" + std::to_string(exponent);
  }
  // A negative exponent e needs -e - 1 zeros after "0,": exponent -4 with mantissa "12" gives
  // "0,00012".
  if (exponent < 0) return text + "0," + std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
  const size_t whole = static_cast<size_t>(exponent) + 1;
  // A mantissa shorter than the whole part is padded with zeros.
  if (mantissa.size() <= whole) return text + mantissa + std::string(whole - mantissa.size(), '0');
  return text + mantissa.substr(0, whole) + "," + mantissa.substr(whole);
}

namespace {

// Each game's index of speed: log 3BV over log of its time less a second;
// nothing when a game has no such index.
std::optional<std::vector<long double>> GameSpeedIndices(const std::vector<THistoryEntry>& games,
                                                         uint64_t m) {
  std::vector<long double> values;
  values.reserve(m);
  // Only the first m games are read, in the order the result was sorted, so the sort decides which
  // games are kept.
  for (uint64_t i = 0; i < m; ++i) {
    const THistoryEntry& e = games[i];
    const long double played = e.Seconds + e.Hundredths / 100.0L - 1;
    const long double below = std::log(played);
    const long double above = std::log(static_cast<long double>(e.BBBV));
    // The checks follow the logs: a time of 1,00 or less, a time of exactly 2,00 (log of 1 is 0)
    // or a 3BV of 0 voids the whole forecast.
    if (played <= 0 || below == 0 || e.BBBV == 0) return std::nullopt;
    values.push_back(above / below);
  }
  return values;
}

struct TSpeedForecast {
  long double mean, dispersion, index, speed250, time120, speed150, time30;
};

TSpeedForecast ForecastFrom(const std::vector<long double>& values) {
  const auto m = static_cast<long double>(values.size());
  long double sum = 0;
  for (long double v : values) sum += v;
  TSpeedForecast f{};
  f.mean = sum / m;
  long double squares = 0;
  for (long double v : values) squares += (v - f.mean) * (v - f.mean);
  // The sample variance divides by m - 1; a single game gives 0.
  const long double variance = values.size() > 1 ? squares / (m - 1) : 0;
  // The dispersion is the standard deviation relative to the mean.
  f.dispersion = std::sqrt(variance) / f.mean;
  f.index = f.mean + 3 * f.dispersion;
  // The speed is 250 raised to 1 - 1 / index: an index of 2 gives 250 / sqrt(250), about 15.81
  // 3BV/s, and a 120 time of about 7.59 seconds.
  f.speed250 = 250 / std::pow(250.0L, 1 / f.index);
  f.time120 = 120 / f.speed250;
  f.speed150 = 150 / std::pow(150.0L, 1 / f.index);
  f.time30 = 30 / f.speed150;
  return f;
}

bool AllFinite(const TSpeedForecast& f) {
  for (long double v : {f.mean, f.dispersion, f.index, f.speed250, f.time120, f.speed150, f.time30})
    if (!Finite(v)) return false;
  return true;
}

std::string ForecastText(const TSpeedForecast& f, uint64_t m, uint64_t n, uint64_t keep) {
  const auto g = GeneralFloatText;
  // Lines are separated with "\r\n".
  return "Results for " + DecimalText(m) + " of " + DecimalText(n) + " games (" + DecimalText(keep) +
         "%) are:\r\n" + "(for the best forecast inverted 3BV/s sorting needed)\r\n\r\n" + g(f.mean) +
         " units - average Index of Speed\r\n" + g(f.dispersion) + " units - dispersion of Index of Speed" +
         "\r\n-----\r\n" + "Expert mode forecasts:\r\n" + g(f.speed250) +
         " 3BV/s - speed forecast for 250 3BV" + "\r\n" + g(f.time120) + " sec - time forecast for 120 3BV" +
         "\r\n-----\r\n" + "Intermediate mode forecasts:\r\n" + g(f.speed150) +
         " 3BV/s - speed forecast for 150 3BV" + "\r\n" + g(f.time30) + " sec - time forecast for 30 3BV";
}

}  // namespace

TIndexOfSpeedOutcome IndexOfSpeed(const std::vector<THistoryEntry>& games, const std::string& excludeText) {
  if (games.empty()) return {kIndexOfSpeedNoData, {}};
  // The text is trimmed before parsing, so surrounding spaces are accepted.
  const std::optional<long long> exclude = ParseWholeNumber<long long>(Trim(excludeText));
  if (!exclude) return {"Integer value expected.", {}};
  if (*exclude < 0 || *exclude > 99) return {"Integer 0..99 value expected.", {}};
  const uint64_t keep = 100 - static_cast<uint64_t>(*exclude);
  const uint64_t n = games.size();
  // The kept count is truncated but never below 1. For example 7 games with 50 excluded keep 3,
  // and 1 game with 99 excluded keeps 1.
  const uint64_t m = std::max<uint64_t>(1, n * keep / 100);
  const auto values = GameSpeedIndices(games, m);
  if (!values) return {"ERROR", {}};
  const TSpeedForecast forecast = ForecastFrom(*values);
  if (!AllFinite(forecast)) return {"ERROR", {}};
  const std::string text = ForecastText(forecast, m, n, keep);
  // The first text is shown with the clipboard line added; the second is the forecast alone.
  return {text + "\r\n\r\ncopied to clipboard.", text};
}

}  // namespace qv
