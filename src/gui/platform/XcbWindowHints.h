#pragma once
// The start state a top-level window asks the X11 window manager for.

class QWidget;

namespace qv {

// Makes the window's next mapping a normal one, not an iconic one. The
// window manager reads the start state from the window's WM_HINTS when the
// window is mapped; a minimise by the program leaves it at "iconic", and a
// restore through the window manager does not set it back, so a hidden
// window would come back minimised. Does nothing off X11 or before the
// window has a native window.
void StartNormalOnNextShow(QWidget& window);

}  // namespace qv
