#pragma once
// The search over the history: the filters of the search page, the games
// that pass them with their average row, the sort by one column, and the
// "Index of Speed" forecast made from the listed games. The window only
// holds the filter controls and shows the result grid built here.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Seams.h"
#include "history/HistoryFile.h"

namespace qv {

class TStatGrid;

// The filters of a search, as the search page's filter panel holds them.
struct TSearchCriteria {
  bool beginner = false, intermediate = false, expert = false, flag = false, nonFlag = false;
  bool byDate = false;
  uint8_t fromDay = 0, fromMonth = 0, toDay = 0, toMonth = 0;
  uint16_t fromYear = 0, toYear = 0;
  bool byHour = false;
  uint8_t fromHour = 0, fromMinute = 0, fromSecond = 0, toHour = 0, toMinute = 0, toSecond = 0;
  bool byTime = false;  // clock time: seconds and hundredths
  uint16_t fromSeconds = 0, toSeconds = 0;
  uint8_t fromHundredths = 0, toHundredths = 0;
  bool by3bvs = false;  // whole and hundredths
  uint16_t from3bvsWhole = 0, to3bvsWhole = 0;
  uint8_t from3bvsHundredths = 0, to3bvsHundredths = 0;
  bool by3BV = false;
  uint32_t from3BV = 0, to3BV = 0;
  // The position of the sort list's entry (see SearchSortText); -1 when the
  // rows are in list order.
  int sortPosition = 0;
};

// A key that orders dates: year x 365 + year div 4 + the days of the months
// before (February always 28) + day. 29 February and 1 March of a leap year
// get the same number.
uint32_t DayNumber(uint8_t day, uint8_t month, uint16_t year);
uint32_t SecondOfDay(uint8_t second, uint8_t minute, uint8_t hour);

// The default filters: every level and style, the games of today (the date
// of now) at any time of day, the other ranges at their widest, sorted by
// "Time"; only the date filter is switched on.
TSearchCriteria DefaultSearchCriteria(const TSystemTime& now);

// Whether a game passes every switched-on filter (all bounds inclusive).
bool SearchPasses(const TSearchCriteria& criteria, const THistoryEntry& e);

// The columns of the result grid, as the sort list names them.
enum class TSearchSort : uint8_t { Time, Rate, Bbbv, Mode, Style };
struct TSearchOrder {
  TSearchSort column = TSearchSort::Time;
  bool inverse = false;
  bool operator==(const TSearchOrder&) const = default;
};
// The sort list's entries: "Time", "3BV/s", "3BV", "Mode" and "Style" (by
// their captions, so in the current language), each followed by the same
// with " inverse". An entry's position is what chooses the order, never its
// text.
inline constexpr int kSearchSortCount = 10;
// The text of the entry at a position; empty for any other position.
std::string SearchSortText(int position);
// The order of the entry at a position: column position div 2, descending
// when it is odd; any other position sorts by time ascending.
TSearchOrder SearchOrderAt(int position);

// The games found, in row order, as a snapshot of their entries.
struct TSearchResult {
  std::vector<THistoryEntry> games;
  // Texts of the average row, columns 1 to 7 (empty without games).
  std::array<std::string, 8> averages;
};

// Every game of the list that passes, in list order, with the average row.
TSearchResult RunSearch(const TSearchCriteria& criteria);
// The average row of games (column 0 "Avg"; time and 3BV/s and 3BV to four
// decimals, truncated).
std::array<std::string, 8> SearchAverages(const std::vector<THistoryEntry>& games);
// Sorts the games by one column, keeping the order of equal rows. A game of
// an unknown level sorts by mode with nothing: no row passes it.
void SortSearchResult(TSearchResult& result, TSearchOrder order);

// The result grid: the header row, the average row, then one row per game
// numbered from 1 (the numbers stay in place whatever the order); the
// header row alone when nothing was found.
TStatGrid SearchResultGrid(std::shared_ptr<const TSearchResult> result);
// The cleared grid: the header row.
TStatGrid EmptySearchGrid();

// The forecast from the first games of a result. excludeText is what the
// user typed for the percentage of games to leave out; the outcome is the
// text to show and, when the forecast worked, the text for the clipboard.
struct TIndexOfSpeedOutcome {
  std::string message;
  std::string clipboard;  // empty unless the forecast was made
};
TIndexOfSpeedOutcome IndexOfSpeed(const std::vector<THistoryEntry>& games, const std::string& excludeText);
// The question's texts.
inline constexpr const char* kIndexOfSpeedTitle = "Request";
inline constexpr const char* kIndexOfSpeedPrompt = "Exclude percents of games [0..99]:";
inline constexpr const char* kIndexOfSpeedDefault = "25";
inline constexpr const char* kIndexOfSpeedNoData = "No data for calculations.";

// A real number as the forecast writes it: up to 8 significant digits, a
// comma, no trailing zeros, an exponent for very large or small values.
std::string GeneralFloatText(long double value);

}  // namespace qv
