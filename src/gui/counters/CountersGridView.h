#pragma once
// The counters window's string grid: two columns of one-line texts on the
// base colour, each cell followed by a silver grid line on its right and
// below it. It paints its cells itself: a counters window is rebuilt on every
// clock tick and is shown at start-up, and a model-view table costs several
// times as much to build, lay out and paint for the same picture.

#include <QString>
#include <QWidget>

#include <array>
#include <vector>

namespace qv {

class TCountersGridView : public QWidget {
  Q_OBJECT
 public:
  explicit TCountersGridView(QWidget* parent);

  int RowCount() const { return static_cast<int>(rows_.size()); }
  void SetRowCount(int rows);
  // A column's width in pixels, its grid line included.
  int ColumnWidth(int column) const { return columnWidths_[Column(column)]; }
  void SetColumnWidth(int column, int width);
  // A row's height in pixels, its grid line included.
  int RowHeight() const { return rowHeight_; }
  void SetRowHeight(int height);
  QString Text(int row, int column) const;
  void SetText(int row, int column, const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static size_t Column(int column) { return column == 0 ? 0 : 1; }
  QRect CellRect(int row, int column) const;  // the cell without its grid lines
  int ColumnLeft(int column) const { return column == 0 ? 0 : columnWidths_[0]; }

  std::vector<std::array<QString, 2>> rows_;  // caption, value
  int columnWidths_[2] = {64, 64};
  int rowHeight_ = 17;
};

}  // namespace qv
