#pragma once
// The main window's pictures, drawn pixel by pixel by our own code: the 17
// cell pictures of each board skin, the 12 LED glyphs of each digit skin and
// the five faces. All are 32-bit RGB images made once and kept.

#include <QImage>

#include <cstddef>

#include "base/MainView.h"

namespace qv {

inline constexpr int kCellPictureCount = 17;  // one per cell state
inline constexpr int kLedGlyphCount = 12;     // blank, minus, 0..9

// Picture `index` of a kept set, drawn by `make` the first time it is asked
// for (on the GUI thread): start-up draws only what its windows show.
template <class Pictures, class Make>
const QImage& DrawnOnce(Pictures& pictures, size_t index, Make make) {
  QImage& picture = pictures[index];
  if (picture.isNull()) picture = make();
  return picture;
}

// Cell picture `index` (a cell state) of board skin 0 or 1; any other skin
// number draws with skin 0.
const QImage& CellPicture(int skin, int index);
// LED glyph `index` of digit skin 0 or 1 (13 x 23); any other skin number
// draws with skin 0.
const QImage& LedGlyph(int skin, int index);
// Face picture (26 x 26); an unknown face gives the normal one.
const QImage& FacePicture(TFace face);

// The fill colours of the probability hint and the timer's decimal point.
inline constexpr QRgb kHintGreen = 0xff00ff00;
inline constexpr QRgb kHintYellow = 0xffffff00;
inline constexpr QRgb kHintRed = 0xffff0000;
inline constexpr QRgb kTimerPointRed = 0xffff0000;

// Our small label font (4 x 6 pixels a letter, 1 pixel apart) for the corner
// labels: writes `text` with its top-left letter cell at (x, y), setting only
// the letters' pixels (the background shows through). Letters outside
// "ACEHMOSTU" are left blank.
void DrawLabelText(QImage& image, int x, int y, const char* text, QRgb colour);

}  // namespace qv
