#pragma once
// Placing the program's top-level windows by their outer (frame) sizes.
// The window manager frames a window only after it is first shown, so
// until then the frame is estimated from an already framed window (the main
// window's), and the window is placed once more with its real frame as soon
// as it has one.

#include "base/WindowGeometry.h"

class QWidget;

namespace qv {

// The window's outer rectangle: its geometry grown by its frame margins (the
// current ones, else those it had when last shown); before it was ever
// framed, by those of `reference`.
TWindowRect OuterRect(const QWidget* window, const QWidget* reference = nullptr);
// Whether the window manager has put a frame around the window.
bool IsFramed(const QWidget* window);

// Puts the window's frame (its outer top-left corner) at (left, top).
void MoveFrameTo(QWidget* window, int left, int top);

// Centres the window over `owner` (outer sizes, fraction dropped, kept on
// the primary screen); again with its real frame once it is framed.
void PlaceOver(QWidget* window, const QWidget* owner);

// Keeps the window on the primary screen by its frame; again once it is framed.
void KeepFrameOnScreen(QWidget* window);

// Keeps a secondary window above its owner (the window manager's transient
// parent: no Qt parent, so the owner's disabling never reaches it). Called
// whenever the window shows: its native window exists from then on, and the
// owner's is made when it does not exist yet.
void KeepAbove(QWidget* window, QWidget* owner);

// The opening of a secondary window over the main window: placed, the main
// window disabled, then shown, raised and activated. The window's own close
// handler enables the main window again.
void ShowOverMainWindow(QWidget* window, QWidget* mainWindow);

}  // namespace qv
