#include "gui/kit/TextFit.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QLayout>
#include <QWidget>

namespace qv {

void FitWindowToTexts(QWidget& window, QSize minimum, bool fixed) {
  if (QLayout* layout = window.layout()) {
    layout->invalidate();
    layout->activate();
  }
  const QSize needed = window.sizeHint().expandedTo(window.minimumSizeHint()).expandedTo(minimum);
  if (fixed) {
    window.setFixedSize(needed);
    return;
  }
  window.setMinimumSize(needed);
  window.resize(window.size().expandedTo(needed));
}

int ListWidthForTexts(const QAbstractItemView& list, int minimum) {
  const QAbstractItemModel* model = list.model();
  int widest = 0;
  for (int row = 0; model != nullptr && row < model->rowCount(); ++row)
    widest = std::max(widest, list.sizeHintForIndex(model->index(row, 0)).width());
  const int frame = 2 * list.frameWidth();
  return std::max(minimum, widest + frame + 4);
}

}  // namespace qv
