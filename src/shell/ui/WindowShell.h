#pragma once
// A secondary window whose contents are not built yet: a hidden top-level
// tool window without a Qt parent that carries the window's name and sets
// its created flag, so that code testing the flag finds the window created.

#include <QWidget>

#include <cstdint>

#include "shell/ui/ToolWindow.h"

namespace qv {

class TWindowShell : public QWidget, public TToolWindow {
  Q_OBJECT
 public:
  // Sets *createdFlag to 1 first, as every secondary window's creation does.
  TWindowShell(const char* name, uint8_t* createdFlag);
};

}  // namespace qv
