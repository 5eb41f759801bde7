/*
 * Paints a two-column text grid by itself. Each setter stores its value and asks for a repaint
 * only when the value really changes. A text change repaints just its own cell, while a change of
 * size repaints the whole widget. The paint event walks only the rows that the dirty rectangle
 * touches. Any column index other than 0 maps to the second column.
 */
#include "gui/counters/CountersGridView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace qv {
namespace {

const QColor kSilver(192, 192, 192);

}  // namespace

TCountersGridView::TCountersGridView(QWidget* parent) : QWidget(parent) {
  // Opaque painting is allowed because paintEvent fills the whole dirty rectangle with the base
  // colour before it draws anything.
  setAttribute(Qt::WA_OpaquePaintEvent);
  SetRowCount(1);
}

void TCountersGridView::SetRowCount(int rows) {
  // A negative count becomes zero, which leaves an empty grid.
  rows = std::max(rows, 0);
  if (rows == RowCount()) return;
  rows_.resize(static_cast<size_t>(rows));
  update();
}

void TCountersGridView::SetColumnWidth(int column, int width) {
  int& held = columnWidths_[Column(column)];
  if (held == width) return;
  held = width;
  update();
}

void TCountersGridView::SetRowHeight(int height) {
  if (height == rowHeight_) return;
  rowHeight_ = height;
  update();
}

QString TCountersGridView::Text(int row, int column) const {
  if (row < 0 || row >= RowCount()) return {};
  return rows_[static_cast<size_t>(row)][Column(column)];
}

void TCountersGridView::SetText(int row, int column, const QString& text) {
  if (row < 0 || row >= RowCount()) return;
  QString& held = rows_[static_cast<size_t>(row)][Column(column)];
  if (held == text) return;
  held = text;
  update(CellRect(row, column));
}

QRect TCountersGridView::CellRect(int row, int column) const {
  // Width and height each lose one pixel to the grid lines. With the default sizes, row 2 of
  // column 1 is at x 64, y 34, and is 63 by 16 pixels.
  return {ColumnLeft(column), row * rowHeight_, ColumnWidth(column) - 1, rowHeight_ - 1};
}

// Each cell on the base colour with its text cut to the cell and ended with
// an ellipsis, kept clear of the cell's edges by the style's item margin; a
// silver line right of every cell and below every row; the base colour
// beyond the last row or column.
void TCountersGridView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect dirty = event->rect();
  painter.fillRect(dirty, palette().base());
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  // A zero row height counts as 1, so the division cannot fail. With height 17 and a dirty band
  // from y 20 to y 50, only rows 1 and 2 are painted.
  const int first = std::max(dirty.top() / std::max(rowHeight_, 1), 0);
  const int last = std::min(dirty.bottom() / std::max(rowHeight_, 1), RowCount() - 1);
  if (last < first) return;
  painter.setPen(palette().color(QPalette::Text));
  for (int row = first; row <= last; ++row)
    for (int column = 0; column < 2; ++column) {
      const QRect cell = CellRect(row, column);
      const QString& held = rows_[static_cast<size_t>(row)][Column(column)];
      if (held.isEmpty() || !cell.intersects(dirty)) continue;
      const QRect room = cell.adjusted(margin, 0, -margin, 0);
      painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                       fontMetrics().elidedText(held, Qt::ElideRight, room.width()));
    }
  painter.setPen(kSilver);
  for (int row = first; row <= last; ++row) {
    const int y = (row + 1) * rowHeight_ - 1;
    // Each row line runs under both columns, up to the last pixel of the second column.
    painter.drawLine(0, y, columnWidths_[0] + columnWidths_[1] - 1, y);
  }
  for (int column = 0; column < 2; ++column) {
    const int x = ColumnLeft(column) + ColumnWidth(column) - 1;
    painter.drawLine(x, first * rowHeight_, x, (last + 1) * rowHeight_ - 1);
  }
}

}  // namespace qv
