/*
 * Computes each control rectangle of the main window from the board size in cells, in its parent's
 * coordinates, plus the client size. pBox is set first because pMain, pInfo and the name label are
 * derived from it, and the timer and face positions come from pInfo's width.
 */
#include "shell/MainLayout.h"

namespace qv {
namespace {
constexpr int kCell = 16;
constexpr int kBoxBevel = 3;  // pBox's bevel on each side of the board
constexpr int kMargin = 9;    // pMain's margin around pInfo and pBox
constexpr int kInfoHeight = 37;
constexpr int kBoxTop = 52;
constexpr int kLedPanelWidth = 41;
constexpr int kLedPanelHeight = 25;
constexpr int kPanelGap = 12;  // between pMain and the player panel's bottom
}  // namespace

TMainLayout ComputeMainLayout(int width, int height, bool showIDText) {
  TMainLayout l;
  // For a 9 x 9 board, pBox is {9, 52, 150, 150}: 144 pixels of cells plus a 3-pixel bevel on each
  // side. pMain is then {0, 0, 168, 211}.
  l.pBox = {kMargin, kBoxTop, width * kCell + 2 * kBoxBevel, height * kCell + 2 * kBoxBevel};
  l.pMain = {0, 0, l.pBox.left + l.pBox.width + kMargin, l.pBox.top + l.pBox.height + kMargin};
  l.pInfo = {kMargin, kMargin, l.pBox.width, kInfoHeight};
  l.box = {kBoxBevel, kBoxBevel, width * kCell, height * kCell};
  l.pBombs = {6, 6, kLedPanelWidth, kLedPanelHeight};
  l.iBombs = {1, 1, kLedWidth, kLedHeight};
  // With pInfo 150 wide, the timer panel's left is 150 - 8 - 41 = 101, and the face's left below
  // is 75 - 13 = 62.
  l.pTimer = {l.pInfo.width - 8 - kLedPanelWidth, 6, kLedPanelWidth, kLedPanelHeight};
  l.iTimer = {1, 1, kLedWidth, kLedHeight};
  l.bNewGame = {l.pInfo.width / 2 - 13, 5, kFaceSize, 27};
  l.NameLabel = {6, l.pMain.height + 6, l.pBox.width + 6, kNameLabelHeight};
  l.clientWidth = l.pMain.width;
  // With showIDText, a 9 x 9 board's client height is 211 + 12 + 16 = 239, and the name label's
  // top is 211 + 6 = 217.
  l.clientHeight = l.pMain.height + (showIDText ? kPanelGap + kNameLabelHeight : 0);
  return l;
}

TWindowRect KeepWindowOnScreen(TWindowRect w, TScreenSize screen) {
  return KeptOnScreen(w, screen);
}

}  // namespace qv
