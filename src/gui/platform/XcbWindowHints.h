#pragma once
// What a top-level window tells the X11 window manager about itself: its
// start state and the window it belongs to.

class QWidget;

namespace qv {

// Makes the window's next mapping a normal one, not an iconic one. The
// window manager reads the start state from the window's WM_HINTS when the
// window is mapped; a minimise by the program leaves it at "iconic", and a
// restore through the window manager does not set it back, so a hidden
// window would come back minimised. Does nothing off X11 or before the
// window has a native window.
void StartNormalOnNextShow(QWidget& window);

// Tells the X11 window manager again that `window` belongs to `owner`
// (WM_TRANSIENT_FOR): Qt writes it only when it maps the window, so a shown
// window would keep naming an owner's native window that has since been made
// anew, or one the window manager did not know yet. Does nothing off X11 or
// while either window has no native window.
void SetTransientFor(QWidget& window, const QWidget& owner);

}  // namespace qv
