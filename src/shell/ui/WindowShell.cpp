#include "shell/ui/WindowShell.h"

#include <QWindow>

namespace qv {

TWindowShell::TWindowShell(const char* name, uint8_t* createdFlag) : QWidget(nullptr, Qt::Tool) {
  if (createdFlag != nullptr) *createdFlag = 1;
  setObjectName(name);
  setWindowTitle(name);
  hide();
}

void TWindowShell::setMainWindow(QWidget* mainWindow) {
  if (mainWindow == nullptr) return;
  winId();
  if (windowHandle() != nullptr && mainWindow->windowHandle() != nullptr)
    windowHandle()->setTransientParent(mainWindow->windowHandle());
}

}  // namespace qv
