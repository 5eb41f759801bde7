#pragma once
// Windows that size to their texts: a window lays itself out again whenever
// its captions change (a language switch), growing past the size it was
// designed with when its texts need more room and never shrinking below it.

#include <QSize>

class QAbstractItemView;
class QTreeView;
class QWidget;

namespace qv {

// Lays the window's layout out again and gives it the size its texts need,
// at least `minimum`. A fixed-size window stays fixed at the new size; a
// resizable one only grows (a size the player chose is kept when larger).
void FitWindowToTexts(QWidget& window, QSize minimum, bool fixed);

// The width a list needs to show its longest entry whole, at least `minimum`
// (frame and margins included).
int ListWidthForTexts(const QAbstractItemView& list, int minimum);

// The width an outline needs to show every item whole at its depth (the
// items under collapsed ones too), at least `minimum`: frame, indentation
// and room for the vertical scroll bar that a long outline shows.
int OutlineWidthForTexts(const QTreeView& outline, int minimum);

}  // namespace qv
