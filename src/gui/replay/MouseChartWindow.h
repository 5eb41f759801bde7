#pragma once
// Draws the mouse-path chart on the board image and wires the main menu's
// chart command.

#include <QImage>

#include "replay/MouseChart.h"

namespace qv {

class IMainWindow;

// The darkened picture of cell state `index` for board skin `skin`: the
// cells whose column + row is even get one shade, the odd ones a darker one.
const QImage& DarkenedCellPicture(int skin, int index, bool evenCell);

// Draws `chart` on `image`: fills it black, lays the background of the
// boardWidth x boardHeight cells of DisplayBoard (the darkened pictures are
// copied pixel by pixel when `blockCopy`, else through a painter), then the
// lines and the dots.
void DrawMouseChart(QImage& image, const TMouseChart& chart, int boardWidth, int boardHeight, bool blockCopy);

// The Draw Mouse Chart command: when allowed, draws the chart of the
// current recording on the main window's board image and repaints it.
void ShowMousePathCommand(IMainWindow& main);

}  // namespace qv
