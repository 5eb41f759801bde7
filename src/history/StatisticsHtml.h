#pragma once
// The statistics pages as HTML 4.0 files: one grid page, the search results
// with their criteria, or every grid page in one file. Lines end in CR LF,
// every inserted text is escaped, and the files declare UTF-8.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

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
  std::string sortText;  // the sort list's text, e.g. "Time"
};

// text with &, <, > and " written as entities.
std::string HtmlEscape(std::string_view text);

// The criteria line's text (escaped), from "[Beg] " to the sort order.
std::string SearchCriteriaText(const TSearchCriteria& criteria);

// The file texts. The date line shows the local time now.
std::string GridHtml(const std::string& title, const TStatGrid& grid);
std::string SearchHtml(const TSearchCriteria& criteria, const TStatGrid& results);
// Every grid page of the outline, built afresh; the entire list only when asked.
std::string StatisticsHtml(bool withEntire);

// Write the texts above to a file, replacing it safely. A failure is logged
// and gives false; the caller tells the user.
bool ExportGridHtml(const std::filesystem::path& file, const std::string& title, const TStatGrid& grid);
bool ExportSearchHtml(const std::filesystem::path& file, const TSearchCriteria& criteria,
                      const TStatGrid& results);
bool ExportStatisticsHtml(const std::filesystem::path& file);
bool ExportStatisticsHtmlNoDebug(const std::filesystem::path& file);

}  // namespace qv
