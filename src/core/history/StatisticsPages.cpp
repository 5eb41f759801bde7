/*
 * Turns a statistics outline node into its page. A fixed table gives each node its captions and
 * panel kind, and nodes 1 to 21 form three blocks of seven pages, one block per level.
 * BuildStatisticsGrid and BuildStatisticsPie then build the grid or the pie slices from the
 * history queries. TStatGrid keeps its first rows as stored strings and can produce later rows on
 * demand from a row source, so a page of many games stores only its heading rows.
 */
#include "history/StatisticsPages.h"

#include <array>
#include <utility>

#include "base/DateTime.h"
#include "base/Decimal.h"
#include "base/FCap.h"
#include "history/StatisticsQueries.h"

namespace qv {

// Clears any row source, so every row is stored until SetGeneratedRows is called; sizes below 1
// become 1.
void TStatGrid::SetSize(int cols, int rows) {
  cols_ = cols < 1 ? 1 : cols;
  rows_ = rows < 1 ? 1 : rows;
  source_ = nullptr;
  generatedFrom_ = rows_;
  colWidths_.clear();
  cells_.assign(static_cast<size_t>(cols_) * static_cast<size_t>(rows_), std::string());
}

// Rows from generatedFrom_ on come from source_, but only once the row count passes
// generatedFrom_; until then every row is stored.
int TStatGrid::StoredRows() const {
  return source_ && generatedFrom_ < rows_ ? generatedFrom_ : rows_;
}

size_t TStatGrid::Index(int col, int row) const {
  return static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col);
}

// Keeps a set source's start row, so SetGeneratedRows may come before SetRowCount: with SetSize(8,
// 1), SetGeneratedRows(3, …) and SetRowCount(n + 3), rows 0..2 are stored and rows 3..n + 2 are
// generated.
void TStatGrid::SetRowCount(int rows) {
  rows_ = rows < 1 ? 1 : rows;
  if (!source_) generatedFrom_ = rows_;
  cells_.resize(Index(0, StoredRows()));
}

// Writes outside the grid or into a generated row are dropped without notice; Append below follows
// the same rule.
void TStatGrid::Set(int col, int row, std::string text) {
  if (col >= 0 && col < cols_ && row >= 0 && row < StoredRows()) cells_[Index(col, row)] = std::move(text);
}

void TStatGrid::Append(int col, int row, const std::string& text) {
  if (col >= 0 && col < cols_ && row >= 0 && row < StoredRows()) cells_[Index(col, row)] += text;
}

void TStatGrid::SetGeneratedRows(int firstRow, TRowSource source) {
  generatedFrom_ = firstRow < 0 ? 0 : firstRow;
  source_ = std::move(source);
  cells_.resize(Index(0, StoredRows()));
}

// Out-of-range cells are empty; each read of a generated row calls source_ again, and nothing is
// cached.
std::string TStatGrid::Cell(int col, int row) const {
  if (col < 0 || col >= cols_ || row < 0 || row >= rows_) return {};
  if (row >= StoredRows()) return source_(col, row);
  return cells_[Index(col, row)];
}

std::vector<std::string> TStatGrid::Row(int row) const {
  std::vector<std::string> texts;
  texts.reserve(static_cast<size_t>(cols_));
  for (int c = 0; c < cols_; ++c) texts.push_back(Cell(c, row));
  return texts;
}

// Truncates to whole seconds and does not wrap hours at 24: 372,550 hundredths is 3725 s, giving
// "1:02:05".
std::string TotalTimeText(uint64_t hundredths) {
  const uint64_t t = hundredths / 100;
  std::string text = DecimalText(t / 3600);
  text += ':';
  AppendDecimal(text, t % 3600 / 60, 2);
  text += ':';
  AppendDecimal(text, t % 60, 2);
  return text;
}

// A level above 2 counts the games of every level. A style with no games gets no slice, so the
// result is empty when there are no games.
std::vector<TPieSlice> BuildStylePie(uint8_t level) {
  const uint32_t flag = level > 2 ? CountFlagGames() : CountModeFlagGames(level);
  const uint32_t nonFlag = level > 2 ? CountNonFlagGames() : CountModeNonFlagGames(level);
  std::vector<TPieSlice> slices;
  if (flag != 0) slices.push_back({Caption(kCapFlagStyle), flag, kPieBlue});
  if (nonFlag != 0) slices.push_back({Caption(kCapNFStyle), nonFlag, kPieOrange});
  return slices;
}

// std::array::at throws std::out_of_range for a level above 2, which is why GameRowCell checks
// Mode <= 2 before calling this.
std::string LevelCaption(uint8_t level) {
  static constexpr std::array<int, 3> kKeys = {kCapBeg0186, kCapInt0187, kCapExp0188};
  return Caption(kKeys.at(level));
}

// Levels with no games are left out, but each slice keeps the colour of its level, not of its
// position.
std::vector<TPieSlice> BuildGamesPie() {
  static constexpr std::array<uint32_t, 3> kColors = {kPieBlue, kPieTeal, kPieOrange};
  std::vector<TPieSlice> slices;
  for (uint8_t level = 0; level < 3; ++level) {
    const uint32_t games = CountModeGames(level);
    if (games != 0) slices.push_back({LevelCaption(level), games, kColors[level]});
  }
  return slices;
}

namespace {

using P = TStatPanel;
// Entry i describes node i + 1: outline caption, a field holding 1, 8 or 15 on a level's sub-pages
// (the node of that level's summary page) and 0 elsewhere, panel kind, and title caption.
constexpr std::array<TStatPageDef, kStatPageCount> kPages = {{
    {kCapBeginner0062, 0, P::Grid, kCapBeginnerReview},
    {kCapTopTime, 1, P::Grid, kCapBeginnerTopTime},
    {kCapTop3BVS, 1, P::Grid, kCapBeginnerTop3BVS},
    {kCapTimesReview, 1, P::Grid, kCapBeginnerTimesReview},
    {kCap3BVSReview, 1, P::Grid, kCapBeginner3BVSReview},
    {kCap3BVReview, 1, P::Grid, kCapBeginner3BVReview},
    {kCapStyleChart0068, 1, P::StylePie, kCapBeginnerStyleChart},
    {kCapIntermediate0069, 0, P::Grid, kCapIntermediateReview},
    {kCapTopTime, 8, P::Grid, kCapIntermediateTopTime},
    {kCapTop3BVS, 8, P::Grid, kCapIntermediateTop3BVS},
    {kCapTimesReview, 8, P::Grid, kCapIntermediateTimesReview},
    {kCap3BVSReview, 8, P::Grid, kCapIntermediate3BVSReview},
    {kCap3BVReview, 8, P::Grid, kCapIntermediate3BVReview},
    {kCapStyleChart0068, 8, P::StylePie, kCapIntermediateStyleChart},
    {kCapExpert0070, 0, P::Grid, kCapExpertReview},
    {kCapTopTime, 15, P::Grid, kCapExpertTopTime},
    {kCapTop3BVS, 15, P::Grid, kCapExpertTop3BVS},
    {kCapTimesReview, 15, P::Grid, kCapExpertTimesReview},
    {kCap3BVSReview, 15, P::Grid, kCapExpert3BVSReview},
    {kCap3BVReview, 15, P::Grid, kCapExpert3BVReview},
    {kCapStyleChart0068, 15, P::StylePie, kCapExpertStyleChart},
    {kCapStyleChart0071, 0, P::StylePie, kCapOverallStyleChart},
    {kCapGamesChart, 0, P::GamesPie, kCapOverallGamesChart},
    {kCapActivity, 0, P::Grid, kCapTotalActivity},
    {kCapEntire, 0, P::Grid, kCapEntireStatisticsDebugInfo},
    {kCapSetup, 0, P::Setup, kCapSetup},
    {kCapSearch, 0, P::Search, kCapSearch},
}};

// Level and page within the level (0 summary .. 6 style pie) of nodes 1 to 21.
std::pair<uint8_t, int> LevelPage(int node) {
  // Node 9, for example, gives (1, 1): the intermediate level's top-time page.
  return {static_cast<uint8_t>((node - 1) / 7), (node - 1) % 7};
}

}  // namespace

const TStatPageDef& StatisticsPageDef(int node) {
  // Node numbers outside 1..kStatPageCount fall back to entry kSetupPage - 1 instead of indexing
  // past the table.
  return kPages[static_cast<size_t>(node < 1 || node > kStatPageCount ? kSetupPage - 1 : node - 1)];
}

std::string StatisticsOutlineText(int node) {
  return Caption(StatisticsPageDef(node).outlineKey);
}

std::string StatisticsPageTitle(int node) {
  std::string title = Caption(StatisticsPageDef(node).titleKey);
  if (node == kSearchPage) title += "     ";
  return title;
}

// Columns 1 to 7 of a game row. Column 0, any other column and the level cell of an unknown level
// give an empty text.
std::string GameRowCell(const THistoryEntry& e, int col) {
  switch (col) {
    case 1:
      return FormatDate(e.Day, e.Month, e.Year);
    case 2:
      return FormatClock(e.Hour, e.Minute, e.Second);
    case 3:
      return e.Mode <= 2 ? LevelCaption(e.Mode) : std::string();
    case 4:
      return Caption(e.Style != 0 ? kCapFlag0198 : kCapNonFlag);
    case 5:
      return FormatGameTime(e.Seconds, e.Hundredths);
    case 6:
      return DecimalText(e.BBBV);
    case 7:
      return FormatGameTime(e.BBBVSWhole, e.BBBVSHundredths);
    default:
      return {};
  }
}

// Nodes 24 and 25 match table entries 23 and 24, the activity and entire pages. Page 6 of a level,
// nodes 22 and 23, and every other node get an empty default grid.
TStatGrid BuildStatisticsGrid(int node) {
  if (node == 24) return BuildActivityPage();
  if (node == 25) return BuildEntirePage();
  if (node >= 1 && node <= 21) {
    const auto [level, page] = LevelPage(node);
    switch (page) {
      case 0:
        return BuildModeSummaryPage(level);
      case 1:
        return BuildTopTimePage(level);
      case 2:
        return BuildTop3bvsPage(level);
      case 3:
        return BuildTimesReviewPage(level);
      case 4:
        return Build3bvsReviewPage(level);
      case 5:
        return Build3BVReviewPage(level);
      default:
        break;
    }
  }
  return TStatGrid();
}

std::vector<TPieSlice> BuildStatisticsPie(int node) {
  // Page 6 of each level (nodes 7, 14, 21) is its style pie; node 22 passes level 3 to count the
  // games of every level.
  if (node >= 1 && node <= 21 && LevelPage(node).second == 6) return BuildStylePie(LevelPage(node).first);
  if (node == 22) return BuildStylePie(3);
  if (node == 23) return BuildGamesPie();
  return {};
}

}  // namespace qv
