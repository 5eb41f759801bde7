#pragma once
// The main window's layout for a board size: where the information strip,
// the LED displays, the face, the board and the player panel sit, and the
// client size they need. Pure arithmetic, shared by the window and its tests.

#include "base/Screen.h"
#include "base/WindowGeometry.h"

namespace qv {

inline constexpr int kLedWidth = 39;  // three 13 x 23 glyphs
inline constexpr int kLedHeight = 23;
inline constexpr int kLedGlyphWidth = 13;
inline constexpr int kFaceSize = 26;
inline constexpr int kNameLabelHeight = 16;
inline constexpr int kBoardImageSize = 480;  // 30 x 30 cells of 16 pixels

// Every rectangle is relative to its parent control: pInfo and pBox sit in
// pMain, pBombs, bNewGame and pTimer in pInfo, iBombs in pBombs, iTimer in
// pTimer, box in pBox; pMain and NameLabel sit in the client area.
struct TMainLayout {
  TWindowRect pMain, pInfo, pBombs, iBombs, bNewGame, pTimer, iTimer, pBox, box, NameLabel;
  int clientWidth = 0;
  int clientHeight = 0;
  bool operator==(const TMainLayout&) const = default;
};

// The layout of a board of `width` x `height` cells; the player panel adds
// its height and a gap below the board when `showIDText` is set.
TMainLayout ComputeMainLayout(int width, int height, bool showIDText);

// Moves a window back onto the screen: a negative left becomes 0, a left
// beyond (screen width - window width) becomes that value; the same for top.
TWindowRect KeepWindowOnScreen(TWindowRect window, TScreenSize screen);

}  // namespace qv
