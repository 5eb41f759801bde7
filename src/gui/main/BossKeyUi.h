#pragma once
// The boss key (menu command, in-window shortcut and the system-wide hot key
// Alt+F2), the three screenshot commands and the Mouse Setup menu of the
// main window.

#include <optional>

#include "shell/Screenshot.h"

namespace qv {

class TMain;

// Creates the hot-key component "bossBtn" (owned by the main window), the
// boss key's window operations, and wires BossKeyBtn, the screenshot
// commands and MouseCPL; shows the pointer speed on the Mouse Speed item.
void InstallBossKeyAndScreenshots(TMain& main);

// The screen area (left, top) .. (right, bottom) as a picture; nothing when
// the screen cannot be read.
std::optional<TRgbImage> CaptureScreenRect(int left, int top, int right, int bottom);

}  // namespace qv
