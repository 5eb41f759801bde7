#pragma once
// The pages of the statistics window as plain data: each grid page is a
// table of texts (row 0 the column captions) with its column widths, each
// pie page a list of slices. The window only shows what these builders give;
// the HTML export writes the same tables.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/CaptionKeys.h"
#include "history/HistoryFile.h"

namespace qv {

// Rows x columns of cell texts. Long lists (the top lists, the entire list)
// keep their game rows as a snapshot and make a row's texts when asked, so a
// page of 262,144 games builds in a few milliseconds.
class TStatGrid {
 public:
  // Texts of the rows from StoredRows() on: (column, row) -> text.
  using TRowSource = std::function<std::string(int col, int row)>;

  // cols x rows empty cells (at least one row); widths and row source dropped.
  void SetSize(int cols, int rows);
  // Changes the number of rows; kept rows keep their texts.
  void SetRowCount(int rows);
  void SetColWidths(std::vector<int> widths) { colWidths_ = std::move(widths); }
  // Writes a stored cell; cells outside the grid or generated are left alone.
  void Set(int col, int row, std::string text);
  // Appends text to a stored cell.
  void Append(int col, int row, const std::string& text);
  // Rows from firstRow to the last row come from source. Set it before
  // SetRowCount, so that the generated rows never hold stored cells.
  void SetGeneratedRows(int firstRow, TRowSource source);

  int ColCount() const { return cols_; }
  int RowCount() const { return rows_; }
  // The first row that comes from the row source (RowCount when none).
  int StoredRows() const;
  const std::vector<int>& ColWidths() const { return colWidths_; }
  // The text of a cell; empty outside the grid.
  std::string Cell(int col, int row) const;
  // Every text of a row, for tests and exports.
  std::vector<std::string> Row(int row) const;

 private:
  size_t Index(int col, int row) const;

  int cols_ = 1;
  int rows_ = 1;
  int generatedFrom_ = 1;
  std::vector<std::string> cells_ = std::vector<std::string>(1);
  std::vector<int> colWidths_;
  TRowSource source_;
};

// Level pages (level 0 beginner, 1 intermediate, 2 expert).
TStatGrid BuildModeSummaryPage(uint8_t level);
// Top lists; doShowEquals decides between one row per distinct value and one
// row per game.
TStatGrid BuildTopTimePage(uint8_t level);
TStatGrid BuildTop3bvsPage(uint8_t level);
TStatGrid BuildTimesReviewPage(uint8_t level);
TStatGrid Build3bvsReviewPage(uint8_t level);
TStatGrid Build3BVReviewPage(uint8_t level);
// Pages over all games. The activity page marks the current hour, weekday
// and month (LocalNow is refreshed).
TStatGrid BuildActivityPage();
TStatGrid BuildEntirePage();

// "H:MM:SS" of a sum of clock times in hundredths (the hundredths dropped).
std::string TotalTimeText(uint64_t hundredths);

// The statistics' short name of a standard level (0 "Beg", 1 "Int", 2 "Exp");
// level must be 0..2.
std::string LevelCaption(uint8_t level);

// The text of a game's cell in the rows of the game lists (the entire list
// and the search result): 1 date, 2 hour, 3 mode (empty for no mode), 4
// style, 5 time, 6 3BV, 7 3BV/s; any other column is empty.
std::string GameRowCell(const THistoryEntry& e, int col);

// One slice of a pie: its label, its true count and its colour (0xRRGGBB).
struct TPieSlice {
  std::string label;
  uint32_t value = 0;
  uint32_t color = 0;
  bool operator==(const TPieSlice&) const = default;
};

constexpr uint32_t kPieBlue = 0x3A6EA5;
constexpr uint32_t kPieTeal = 0x367C89;
constexpr uint32_t kPieOrange = 0xEF9E0A;

// Flagging and non-flagging games of a level, or of every level when level > 2.
std::vector<TPieSlice> BuildStylePie(uint8_t level);
// Games per level.
std::vector<TPieSlice> BuildGamesPie();

// The window's page outline, one row per node in display order; nodes are
// numbered from 1. A page is one row: its outline text, whether it stands
// under the level node above it, its panel, its title and the builder that
// fills it. Every node number below is found in the table, never written.
enum class TStatPanel : uint8_t { Grid, StylePie, GamesPie, Setup, Search };
constexpr uint8_t kAllLevels = 3;
struct TStatPageDef {
  int outlineKey;  // caption of the outline node
  bool child;      // under the nearest top-level node above it
  TStatPanel panel;
  int titleKey;   // caption of the page title (Setup and Search: the node's own text)
  uint8_t level;  // the level the page shows, kAllLevels for pages over every game
  TStatGrid (*grid)(uint8_t level) = nullptr;              // grid pages
  std::vector<TPieSlice> (*pie)(uint8_t level) = nullptr;  // pie pages
  bool debugInfo = false;  // left out of the statistics file without debug information
};

inline constexpr auto kStatPages = [] {
  using P = TStatPanel;
  constexpr uint8_t kAll = kAllLevels;
  return std::to_array<TStatPageDef>({
      {kCapBeginner0062, false, P::Grid, kCapBeginnerReview, 0, BuildModeSummaryPage},
      {kCapTopTime, true, P::Grid, kCapBeginnerTopTime, 0, BuildTopTimePage},
      {kCapTop3BVS, true, P::Grid, kCapBeginnerTop3BVS, 0, BuildTop3bvsPage},
      {kCapTimesReview, true, P::Grid, kCapBeginnerTimesReview, 0, BuildTimesReviewPage},
      {kCap3BVSReview, true, P::Grid, kCapBeginner3BVSReview, 0, Build3bvsReviewPage},
      {kCap3BVReview, true, P::Grid, kCapBeginner3BVReview, 0, Build3BVReviewPage},
      {kCapStyleChart0068, true, P::StylePie, kCapBeginnerStyleChart, 0, nullptr, BuildStylePie},
      {kCapIntermediate0069, false, P::Grid, kCapIntermediateReview, 1, BuildModeSummaryPage},
      {kCapTopTime, true, P::Grid, kCapIntermediateTopTime, 1, BuildTopTimePage},
      {kCapTop3BVS, true, P::Grid, kCapIntermediateTop3BVS, 1, BuildTop3bvsPage},
      {kCapTimesReview, true, P::Grid, kCapIntermediateTimesReview, 1, BuildTimesReviewPage},
      {kCap3BVSReview, true, P::Grid, kCapIntermediate3BVSReview, 1, Build3bvsReviewPage},
      {kCap3BVReview, true, P::Grid, kCapIntermediate3BVReview, 1, Build3BVReviewPage},
      {kCapStyleChart0068, true, P::StylePie, kCapIntermediateStyleChart, 1, nullptr, BuildStylePie},
      {kCapExpert0070, false, P::Grid, kCapExpertReview, 2, BuildModeSummaryPage},
      {kCapTopTime, true, P::Grid, kCapExpertTopTime, 2, BuildTopTimePage},
      {kCapTop3BVS, true, P::Grid, kCapExpertTop3BVS, 2, BuildTop3bvsPage},
      {kCapTimesReview, true, P::Grid, kCapExpertTimesReview, 2, BuildTimesReviewPage},
      {kCap3BVSReview, true, P::Grid, kCapExpert3BVSReview, 2, Build3bvsReviewPage},
      {kCap3BVReview, true, P::Grid, kCapExpert3BVReview, 2, Build3BVReviewPage},
      {kCapStyleChart0068, true, P::StylePie, kCapExpertStyleChart, 2, nullptr, BuildStylePie},
      {kCapStyleChart0071, false, P::StylePie, kCapOverallStyleChart, kAll, nullptr, BuildStylePie},
      {kCapGamesChart, false, P::GamesPie, kCapOverallGamesChart, kAll, nullptr,
       [](uint8_t) { return BuildGamesPie(); }},
      {kCapActivity, false, P::Grid, kCapTotalActivity, kAll, [](uint8_t) { return BuildActivityPage(); }},
      {kCapEntire, false, P::Grid, kCapEntireStatisticsDebugInfo, kAll,
       [](uint8_t) { return BuildEntirePage(); }, nullptr, true},
      {kCapSetup, false, P::Setup, kCapSetup, kAll},
      {kCapSearch, false, P::Search, kCapSearch, kAll},
  });
}();

constexpr int kStatPageCount = static_cast<int>(kStatPages.size());

// The first node that shows `panel`; 0 when none does.
constexpr int StatisticsPanelNode(TStatPanel panel) {
  for (int node = 1; node <= kStatPageCount; ++node)
    if (kStatPages[static_cast<size_t>(node - 1)].panel == panel) return node;
  return 0;
}
constexpr int kSetupPage = StatisticsPanelNode(TStatPanel::Setup);
constexpr int kSearchPage = StatisticsPanelNode(TStatPanel::Search);

// The node of a level's summary, its first page (level 0 to 2).
constexpr int StatisticsLevelNode(uint8_t level) {
  for (int node = 1; node <= kStatPageCount; ++node)
    if (kStatPages[static_cast<size_t>(node - 1)].level == level) return node;
  return 0;
}
// The node a node stands under; 0 for a top-level node.
constexpr int StatisticsParentNode(int node) {
  if (node < 1 || node > kStatPageCount || !kStatPages[static_cast<size_t>(node - 1)].child) return 0;
  while (node > 1 && kStatPages[static_cast<size_t>(node - 1)].child) --node;
  return node;
}

// The node's definition; a node outside 1..kStatPageCount gets the Setup
// page's, which builds nothing.
const TStatPageDef& StatisticsPageDef(int node);
// The outline text and the page title of a node (Search: its text and five blanks).
std::string StatisticsOutlineText(int node);
std::string StatisticsPageTitle(int node);
// The grid of a grid page; a single empty cell for any other node.
TStatGrid BuildStatisticsGrid(int node);
// The slices of a pie page; none for any other node.
std::vector<TPieSlice> BuildStatisticsPie(int node);

}  // namespace qv
