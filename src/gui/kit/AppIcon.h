#pragma once
// The program's own art beyond the board's pictures: the application icon
// (drawn for any size, so the desktop gets sharp icons in every hicolor
// size, and as SVG for the scalable size), its pressed form for the about box's logo, and the about box's two
// pictures.

#include <QByteArray>
#include <QIcon>
#include <QImage>

namespace qv {

// The icon at size x size pixels: a raised board cell holding a mine;
// `pressed` draws the cell sunken, as a pressed button.
QImage DrawAppIcon(int size, bool pressed = false);
// The same icon as the text of an SVG file whose canvas is size x size.
QByteArray AppIconSvg(int size);
// The icon in the sizes the window manager shows (16, 32 and 48 pixels),
// for the windows' title bars.
QIcon AppIcon();
// The about box's picture (70 x 96): a corner of a board in play.
QImage DrawAboutPicture();
// The about box's small picture (24 x 16): a flag on its cell.
QImage DrawAboutBadge();

}  // namespace qv
