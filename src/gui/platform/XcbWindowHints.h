#pragma once
// What a top-level window tells the X11 window manager about itself (its
// start state, the window it belongs to and whether it can be minimised),
// and whether the window manager may still be handling a click.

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

// Tells the X11 window manager that the window has no minimise of its own:
// _NET_WM_WINDOW_TYPE_TOOLBAR (a palette that stays with the window it
// belongs to) is put before the types the toolkit gave it. The toolkit's
// Motif hints already leave the minimise out, but some window managers
// (openbox) keep offering it then; they honour the type, and show no
// minimise box, gray the window menu's item and refuse a taskbar's request.
// The window still goes down with its owner. Read when the window is
// mapped, so it is written before; does nothing off X11 or before the
// window has a native window.
void OfferNoMinimise(QWidget& window);

// Whether a pointer button is held anywhere on the display, also on a
// window's frame, where the window manager takes the press; false off X11.
bool PointerButtonHeld();

}  // namespace qv
