/*
 * Centres the main window on the available area of its screen, falling back to the primary screen,
 * and records the new corner in the options.
 */
#include "gui/platform/WindowCentring.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "base/Options.h"
#include "base/WindowGeometry.h"

namespace qv {

void JustifyByCenter(QWidget& mainWindow) {
  QScreen* screen = mainWindow.screen() != nullptr ? mainWindow.screen() : QGuiApplication::primaryScreen();
  // With no screen at all, the window and the stored place stay as they were.
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QRect outer = mainWindow.frameGeometry();
  const TCentredPlace place =
      CentredWindowPlace(area.x(), area.y(), area.width(), area.height(), outer.width(), outer.height());
  // move() places the frame's corner on a top-level window.
  mainWindow.move(place.left, place.top);
  Options.posMainX = place.left;
  Options.posMainY = place.top;
}

}  // namespace qv
