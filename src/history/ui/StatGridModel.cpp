/*
 * Shows a TStatGrid in a Qt table. Row 0 of the grid gives the horizontal header texts, and rows 1
 * onward become the model's rows, so model row r reads grid row r + 1. SetGrid swaps in a whole
 * new grid inside a model reset. SetUpStatGridView builds a read-only table around the model in
 * which one row is selected at a time, and ApplyStatGridWidths then sets each column's pixel width
 * from the grid.
 */
#include "history/ui/StatGridModel.h"

#include <QHeaderView>
#include <QTableView>

#include <utility>

namespace qv {
namespace {

// The byte count is passed explicitly, so exactly the string's bytes are converted as UTF-8 and an
// embedded zero byte does not cut the text short.
QString Q(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void TStatGridModel::SetGrid(TStatGrid grid) {
  // The reset brackets the swap so that attached views drop every index and ask for row and column
  // counts again, instead of reading the old grid.
  beginResetModel();
  grid_ = std::move(grid);
  endResetModel();
}

int TStatGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.RowCount() - 1;
}

int TStatGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.ColCount();
}

QVariant TStatGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) return Q(grid_.Cell(index.column(), index.row() + 1));
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

QVariant TStatGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) return Q(grid_.Cell(section, 0));
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

void SetUpStatGridView(QTableView* view, TStatGridModel* model) {
  view->setModel(model);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setWordWrap(false);
  view->setAlternatingRowColors(true);
  view->verticalHeader()->hide();
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->verticalHeader()->setDefaultSectionSize(18);
  view->verticalHeader()->setMinimumSectionSize(10);
  view->horizontalHeader()->setMinimumSectionSize(8);
  view->horizontalHeader()->setDefaultSectionSize(84);
  view->horizontalHeader()->setHighlightSections(false);
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void ApplyStatGridWidths(QTableView* view, const TStatGrid& grid) {
  const std::vector<int>& widths = grid.ColWidths();
  // Columns beyond the width list get 84 px, the same as the default section size set in
  // SetUpStatGridView.
  for (int c = 0; c < grid.ColCount(); ++c)
    view->setColumnWidth(c, c < static_cast<int>(widths.size()) ? widths[static_cast<size_t>(c)] : 84);
}

}  // namespace qv

#include "moc_StatGridModel.cpp"
