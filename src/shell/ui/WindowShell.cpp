#include "shell/ui/WindowShell.h"
#include "shell/ui/WindowPlacement.h"

#include <QWindow>

namespace qv {

TWindowShell::TWindowShell(const char* name, uint8_t* createdFlag) : QWidget(nullptr, Qt::Tool) {
  if (createdFlag != nullptr) *createdFlag = 1;
  setObjectName(name);
  setWindowTitle(name);
  hide();
}

void TWindowShell::SetMainWindow(QWidget* mainWindow) {
  if (mainWindow == nullptr) return;
  winId();
  KeepAbove(this, mainWindow);
}

}  // namespace qv
