#pragma once
// The boss key (menu command, in-window shortcut and the system-wide hot key
// Alt+F2), the three screenshot commands and the Mouse Setup menu of the
// main window.

#include <functional>
#include <optional>

#include "shell/BossKey.h"
#include "shell/Screenshot.h"

class QWidget;

namespace qv {

class TMain;

// The secondary window the boss key hides, when it has been created;
// nullptr otherwise (nothing is built to be hidden).
using TBossWindowLookup = std::function<QWidget*(TBossWindow)>;

// Creates the hot-key component "bossBtn" (owned by the main window) and the
// boss key's window operations; shows the pointer speed on the Mouse Speed
// item. The boss key hides the windows windowOf gives (none without it).
void InstallBossKeyAndScreenshots(TMain& main, TBossWindowLookup windowOf = {});

// A screenshot command: the main window (JPG, BMP) or the whole screen.
void ScreenshotCommand(TMain& main, TScreenshotKind kind);
// The Open Mouse Control Panel command: stops the game and starts the
// desktop's mouse settings; empty when the desktop has none (the command
// stays disabled).
std::function<void()> MouseSettingsCommand();

// The screen area (left, top) .. (right, bottom) as a picture; nothing when
// the screen cannot be read.
std::optional<TRgbImage> CaptureScreenRect(int left, int top, int right, int bottom);

}  // namespace qv
