#pragma once
// Centring a window on its screen: the screen's available area (without
// panels) and the window's outer size, frame included.

class QWidget;

namespace qv {

// Moves the main window to the centre of its screen's available area and
// stores the new place in posMainX and posMainY (a window larger than the
// area gets a negative edge, which is stored as it is).
void JustifyByCenter(QWidget& mainWindow);

}  // namespace qv
