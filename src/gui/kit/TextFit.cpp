#include "gui/kit/TextFit.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeView>
#include <QWidget>

namespace qv {

namespace {

// The width a control's text needs; 0 for controls without one or whose
// width is set by the window (fixed, or wrapping its text).
int TextWidth(const QWidget& w) {
  if (w.maximumWidth() < QWIDGETSIZE_MAX) return 0;
  if (const auto* label = qobject_cast<const QLabel*>(&w))
    return label->wordWrap() || label->text().isEmpty() ? 0 : label->sizeHint().width();
  if (const auto* push = qobject_cast<const QPushButton*>(&w)) {
    QString text = push->text();
    text.remove('&');
    if (text.isEmpty()) return 0;
    const int margin = push->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push);
    return push->fontMetrics().horizontalAdvance(text) + 2 * margin + 4;
  }
  // Check boxes and radio buttons: the indicator, its gap and the text.
  if (const auto* button = qobject_cast<const QAbstractButton*>(&w)) {
    if (button->text().isEmpty()) return 0;
    const bool radio = qobject_cast<const QRadioButton*>(button) != nullptr;
    const QStyle* style = button->style();
    const int indicator = style->pixelMetric(
        radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, button);
    const int gap = style->pixelMetric(
        radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
    return std::max(button->sizeHint().width(),
                    indicator + gap + button->fontMetrics().horizontalAdvance(button->text()) + 4);
  }
  return 0;
}

// Every label and button keeps at least the width of its text, so the
// layouts can squeeze other things but never cut a text.
// The minimum a control was built with is kept aside the first time, so a
// shorter text in another language gives the designed width back.
void HoldTextWidths(QWidget& window) {
  constexpr const char* kDesigned = "qvDesignedMinimumWidth";
  for (QWidget* w : window.findChildren<QWidget*>()) {
    const int width = TextWidth(*w);
    if (width <= 0) continue;
    if (!w->property(kDesigned).isValid()) w->setProperty(kDesigned, w->minimumWidth());
    w->setMinimumWidth(std::max(width, w->property(kDesigned).toInt()));
  }
}

// The widest item under `parent` with the room its depth takes.
int WidestItem(const QTreeView& tree, const QModelIndex& parent, int indent) {
  const QAbstractItemModel* model = tree.model();
  int widest = 0;
  for (int row = 0; row < model->rowCount(parent); ++row) {
    const QModelIndex index = model->index(row, 0, parent);
    widest = std::max(widest, indent + tree.sizeHintForIndex(index).width());
    widest = std::max(widest, WidestItem(tree, index, indent + tree.indentation()));
  }
  return widest;
}

}  // namespace

void FitWindowToTexts(QWidget& window, QSize minimum, bool fixed) {
  HoldTextWidths(window);
  // Hidden parts (the other pages of a stack) keep their old size hints
  // until their layouts are told that the texts changed.
  for (QLayout* layout : window.findChildren<QLayout*>()) layout->invalidate();
  // A layout keeps the size hints of its widgets (a main window's of its
  // central widget) until the widget says its geometry changed.
  for (QWidget* w : window.findChildren<QWidget*>()) w->updateGeometry();
  if (QLayout* layout = window.layout()) layout->activate();
  const QSize needed = window.minimumSizeHint().expandedTo(minimum);
  if (fixed) {
    window.setFixedSize(needed);
    return;
  }
  window.setMinimumSize(needed);
  // A window never sized yet takes its size hint when it first shows (its
  // default size before that means nothing).
  if (window.testAttribute(Qt::WA_Resized)) window.resize(window.size().expandedTo(needed));
}

int ListWidthForTexts(const QAbstractItemView& list, int minimum) {
  const QAbstractItemModel* model = list.model();
  int widest = 0;
  for (int row = 0; model != nullptr && row < model->rowCount(); ++row)
    widest = std::max(widest, list.sizeHintForIndex(model->index(row, 0)).width());
  const int frame = 2 * list.frameWidth();
  return std::max(minimum, widest + frame + 4);
}

int OutlineWidthForTexts(const QTreeView& outline, int minimum) {
  if (outline.model() == nullptr) return minimum;
  const int indent = outline.rootIsDecorated() ? outline.indentation() : 0;
  const int scrollBar = outline.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &outline);
  const int widest = WidestItem(outline, QModelIndex(), indent);
  return std::max(minimum, widest + 2 * outline.frameWidth() + scrollBar + 4);
}

}  // namespace qv
