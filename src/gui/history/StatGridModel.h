#pragma once
// A statistics page's table as a model for a table view: row 0 of the page
// is the view's column header, the other rows are the model's rows. The
// cells are made only when the view asks for them, so a page of 262,144
// games scrolls like a short one.

#include <QAbstractTableModel>
#include <QString>

#include "history/StatisticsPages.h"

class QLabel;
class QPushButton;
class QTableView;
class QVBoxLayout;
class QWidget;

namespace qv {

class TStatGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // Shows a new page (the whole view is reset).
  void SetGrid(TStatGrid grid);
  const TStatGrid& Grid() const { return grid_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  TStatGrid grid_;
};

// A table view set up for statistics pages: rows of 18 pixels, row
// selection, no row header, read only.
void SetUpStatGridView(QTableView* view, TStatGridModel* model);

// A page's column of controls. It adds no margins of its own (the window's
// layout keeps the pages off its edges), so the grid of a page gets the
// width the window can give: the eight columns of the Entire list fit
// beside the outline at the window's default width.
QVBoxLayout* PageLayout(QWidget* page);

// A page's bold title, a quarter larger than the window's font.
QLabel* TitleLabel(QWidget* parent, const char* name);
// A push button with its object name.
QPushButton* Button(QWidget* parent, const char* name, const QString& text = QString());
// Applies the page's column widths (columns without one keep the default 84).
void ApplyStatGridWidths(QTableView* view, const TStatGrid& grid);

}  // namespace qv
