#pragma once
// The pages of the statistics window as plain data: each grid page is a
// table of texts (row 0 the column captions) with its column widths, each
// pie page a list of slices. The window only shows what these builders give;
// the HTML export writes the same tables.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// The window's page outline: 27 nodes numbered from 1 in display order.
enum class TStatPanel : uint8_t { Grid, StylePie, GamesPie, Setup, Search };
struct TStatPageDef {
  int outlineKey;  // caption of the outline node
  int parent;      // parent node, 0 for a top-level node
  TStatPanel panel;
  int titleKey;  // caption of the page title (Setup and Search: the node's own text)
};
constexpr int kStatPageCount = 27;
constexpr int kSetupPage = 26;
constexpr int kSearchPage = 27;

// The node's definition; node must lie in 1..kStatPageCount.
const TStatPageDef& StatisticsPageDef(int node);
// The outline text and the page title of a node (Search: its text and five blanks).
std::string StatisticsOutlineText(int node);
std::string StatisticsPageTitle(int node);
// The grid of a grid page; a single empty cell for any other node.
TStatGrid BuildStatisticsGrid(int node);
// The slices of a pie page; none for any other node.
std::vector<TPieSlice> BuildStatisticsPie(int node);

}  // namespace qv
