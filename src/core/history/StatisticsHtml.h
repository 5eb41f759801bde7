#pragma once
// The statistics pages as HTML 4.0 files: one grid page, the search results
// with their criteria, or every grid page in one file. Lines end in CR LF,
// every inserted text is escaped, and the files declare UTF-8.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/Error.h"
#include "history/StatisticsSearch.h"

namespace qv {

class TStatGrid;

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
// with its reason and gives false, error saying why; the caller tells the user.
bool ExportGridHtml(const std::filesystem::path& file, const std::string& title, const TStatGrid& grid,
                    TError* error = nullptr);
bool ExportSearchHtml(const std::filesystem::path& file, const TSearchCriteria& criteria,
                      const TStatGrid& results, TError* error = nullptr);
bool ExportStatisticsHtml(const std::filesystem::path& file, TError* error = nullptr);
bool ExportStatisticsHtmlNoDebug(const std::filesystem::path& file, TError* error = nullptr);

}  // namespace qv
