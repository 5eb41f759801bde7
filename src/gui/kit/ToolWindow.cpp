#include "gui/kit/ToolWindow.h"
#include "gui/kit/WindowPlacement.h"

#include <QEvent>

namespace qv {

TToolWindow::TToolWindow(QWidget& window) : window_(window), showWatch_(*this) {
  window_.installEventFilter(&showWatch_);
}

bool TToolWindow::TShowWatch::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched == &tool_.window_) tool_.KeepAboveMainWindow();
  return false;
}

void TToolWindow::SetMainWindow(QWidget* mainWindow) {
  mainWindow_ = mainWindow;
  if (window_.isVisible()) KeepAboveMainWindow();
}

void TToolWindow::KeepAboveMainWindow() {
  KeepAbove(&window_, mainWindow_);
}

void TToolWindow::DisableMainWindow() {
  if (mainWindow_ != nullptr) mainWindow_->setEnabled(false);
}

void TToolWindow::ShowMainWindow() {
  if (mainWindow_ == nullptr) return;
  mainWindow_->setEnabled(true);
  mainWindow_->show();
}

}  // namespace qv
