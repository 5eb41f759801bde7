/*
 * Implements the playback host as a label that shows an arrow pixmap over the board panel. Show,
 * place and hide move and raise the label. Pending events are served through
 * QCoreApplication::processEvents. Building the progress bar is handed to the callback that the
 * owner passes in.
 */
#include "gui/replay/PlaybackCursor.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPolygon>

#include <utility>

namespace qv {

QPixmap PlaybackArrowPicture() {
  QPixmap pixmap(TPlaybackCursor::kWidth, TPlaybackCursor::kHeight);
  // The pixmap starts transparent, so only the arrow itself covers the board.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // A classic pointer: a white arrow with a black outline, tip at (0, 0).
  const QPolygon arrow({{0, 0}, {0, 16}, {4, 12}, {7, 19}, {9, 18}, {6, 11}, {11, 11}});
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.drawPolygon(arrow);
  return pixmap;
}

TPlaybackCursor::TPlaybackCursor(QWidget* panel, std::function<void()> buildBar)
    : QLabel(panel), buildBar_(std::move(buildBar)) {
  setObjectName("Cur");
  // Clicks and moves pass through the arrow to the panel beneath it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setPixmap(PlaybackArrowPicture());
  resize(kWidth, kHeight);
  hide();
}

TPlaybackCursor::~TPlaybackCursor() {
  // Sets the playback host to none as the cursor goes away, so the host is no longer left pointing
  // at this object.
  SetPlaybackHost(nullptr);
}

void TPlaybackCursor::ShowCursor(int x, int y) {
  PlaceCursor(x, y);
  // Raising keeps the arrow above its sibling widgets on the panel, including the board.
  raise();
  show();
}

void TPlaybackCursor::PlaceCursor(int x, int y) {
  // Moving works while hidden as well, so PlaceCursor alone never makes the arrow appear.
  move(x + 2, y + 2);
}

void TPlaybackCursor::HideCursor() {
  hide();
}

void TPlaybackCursor::ProcessPendingEvents() {
  QCoreApplication::processEvents();
}

void TPlaybackCursor::BuildProgressBar() {
  // With no callback given, building the bar does nothing.
  if (buildBar_) buildBar_();
}

}  // namespace qv
