#include "history/StatisticsPages.h"

#include <array>

#include "base/DateTime.h"
#include "base/Decimal.h"
#include "base/FCap.h"
#include "history/StatisticsQueries.h"

namespace qv {

void TStatGrid::SetSize(int cols, int rows) {
  cols_ = cols < 1 ? 1 : cols;
  rows_ = rows < 1 ? 1 : rows;
  source_ = nullptr;
  generatedFrom_ = rows_;
  colWidths_.clear();
  cells_.assign(static_cast<size_t>(cols_) * static_cast<size_t>(rows_), std::string());
}

int TStatGrid::StoredRows() const {
  return source_ && generatedFrom_ < rows_ ? generatedFrom_ : rows_;
}

size_t TStatGrid::Index(int col, int row) const {
  return static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col);
}

void TStatGrid::SetRowCount(int rows) {
  rows_ = rows < 1 ? 1 : rows;
  if (!source_) generatedFrom_ = rows_;
  cells_.resize(Index(0, StoredRows()));
}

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

std::string TotalTimeText(uint64_t hundredths) {
  const uint64_t t = hundredths / 100;
  std::string text = DecimalText(t / 3600);
  text += ':';
  AppendDecimal(text, t % 3600 / 60, 2);
  text += ':';
  AppendDecimal(text, t % 60, 2);
  return text;
}

std::vector<TPieSlice> BuildStylePie(uint8_t level) {
  const uint32_t flag = level > 2 ? CountFlagGames() : CountModeFlagGames(level);
  const uint32_t nonFlag = level > 2 ? CountNonFlagGames() : CountModeNonFlagGames(level);
  std::vector<TPieSlice> slices;
  if (flag != 0) slices.push_back({Caption(kCapFlagStyle), flag, kPieBlue});
  if (nonFlag != 0) slices.push_back({Caption(kCapNFStyle), nonFlag, kPieOrange});
  return slices;
}

std::string LevelCaption(uint8_t level) {
  static constexpr std::array<int, 3> kKeys = {kCapBeg0186, kCapInt0187, kCapExp0188};
  return Caption(kKeys.at(level));
}

std::vector<TPieSlice> BuildGamesPie() {
  static constexpr std::array<uint32_t, 3> kColors = {kPieBlue, kPieTeal, kPieOrange};
  std::vector<TPieSlice> slices;
  for (uint8_t level = 0; level < 3; ++level) {
    const uint32_t games = CountModeGames(level);
    if (games != 0) slices.push_back({LevelCaption(level), games, kColors[level]});
  }
  return slices;
}

const TStatPageDef& StatisticsPageDef(int node) {
  return kStatPages[static_cast<size_t>(node < 1 || node > kStatPageCount ? kSetupPage - 1 : node - 1)];
}

std::string StatisticsOutlineText(int node) {
  return Caption(StatisticsPageDef(node).outlineKey);
}

std::string StatisticsPageTitle(int node) {
  std::string title = Caption(StatisticsPageDef(node).titleKey);
  if (StatisticsPageDef(node).panel == TStatPanel::Search) title += "     ";
  return title;
}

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

TStatGrid BuildStatisticsGrid(int node) {
  const TStatPageDef& def = StatisticsPageDef(node);
  return def.grid != nullptr ? def.grid(def.level) : TStatGrid();
}

std::vector<TPieSlice> BuildStatisticsPie(int node) {
  const TStatPageDef& def = StatisticsPageDef(node);
  return def.pie != nullptr ? def.pie(def.level) : std::vector<TPieSlice>();
}

}  // namespace qv
