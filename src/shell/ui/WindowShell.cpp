/*
 * Builds a placeholder window: constructing it sets the caller's created flag, gives the window
 * its object name and title, and leaves it hidden.
 */
#include "shell/ui/WindowShell.h"

#include <QWindow>

namespace qv {

TWindowShell::TWindowShell(const char* name, uint8_t* createdFlag)
    : QWidget(nullptr, Qt::Tool), TToolWindow(static_cast<QWidget&>(*this)) {
  if (createdFlag != nullptr) *createdFlag = 1;
  setObjectName(name);
  setWindowTitle(name);
  hide();
}

}  // namespace qv
