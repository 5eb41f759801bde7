/*
 * Draws a recorded mouse chart onto the board canvas image. The image is first filled black, then
 * the visible cells get a background, either grey squares in a chessboard pattern or darkened cell
 * pictures, and finally the chart's lines and small filled dots are painted in their own colours.
 * Darkened pictures are made on first use and kept per skin, cell parity and cell state. The menu
 * command checks MouseChartAllowed, draws the current chart on the main window's board image and
 * asks the canvas to repaint.
 */
#include "gui/replay/MouseChartWindow.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cstring>

#include "base/Options.h"
#include "engine/GameState.h"
#include "gui/kit/BoardCanvas.h"
#include "gui/kit/Pictures.h"
#include "gui/main/MainWindow.h"

namespace qv {
namespace {

// Cells are square, kCell pixels on each side, so cell (x, y) starts at pixel (x * kCell, y *
// kCell).
constexpr int kCell = 16;
constexpr QRgb kChessGrey = 0xff808080;

// Each channel scaled by numerator / 8.
QImage Darkened(const QImage& picture, int numerator) {
  // RGB32 lets each scanline be read and written as an array of QRgb.
  QImage out = picture.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb p = line[x];
      // Integer division floors: with numerator 3 a channel of 200 becomes 600 / 8 = 75, and with
      // 4 it becomes 100.
      line[x] = qRgb(qRed(p) * numerator / 8, qGreen(p) * numerator / 8, qBlue(p) * numerator / 8);
    }
  }
  return out;
}

QColor ToQColor(TChartColour c) {
  return QColor(c.R, c.G, c.B);
}

void CopyCell(QImage& image, const QImage& picture, int x, int y) {
  // One cell row is 16 pixels of 4 bytes, which is 64 bytes, so cell column 2 starts at byte 128
  // of the image row; the picture must be at least 16 x 16 and 32-bit.
  const size_t rowBytes = kCell * sizeof(QRgb);
  for (int r = 0; r < kCell; ++r)
    std::memcpy(image.scanLine(y * kCell + r) + x * rowBytes, picture.constScanLine(r), rowBytes);
}

void DrawBackground(QImage& image, TChartBackground background, int w, int h, bool blockCopy) {
  if (background == TChartBackground::Chessboard) {
    QPainter painter(&image);
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y)
        if ((x + y) % 2 == 1) painter.fillRect(x * kCell, y * kCell, kCell, kCell, QColor(kChessGrey));
    return;
  }
  // Any other background leaves the plain black fill.
  if (background != TChartBackground::DarkenedCells) return;
  blockCopy = blockCopy && image.depth() == 32;  // the copy moves 32-bit pixels
  QPainter painter;
  // The painter is opened only on the painter path, so a block copy touches the scanlines with no
  // painter active.
  if (!blockCopy) painter.begin(&image);
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) {
      const QImage& picture = DarkenedCellPicture(Options.skinNumber, DisplayBoard(x, y), (x + y) % 2 == 0);
      if (blockCopy)
        CopyCell(image, picture, x, y);
      else
        painter.drawImage(x * kCell, y * kCell, picture);
    }
}

}  // namespace

const QImage& DarkenedCellPicture(int skin, int index, bool evenCell) {
  // [skin][even][state], made on first use.
  static std::array<std::array<std::array<QImage, kCellPictureCount>, 2>, 2> cache;
  // Any skin other than 1 shares slot 0, and an out-of-range index falls back to picture 0, so the
  // cache index never leaves its bounds.
  const int s = skin == 1 ? 1 : 0;
  const int i = index >= 0 && index < kCellPictureCount ? index : 0;
  return DrawnOnce(cache[static_cast<size_t>(s)][evenCell ? 1 : 0], static_cast<size_t>(i),
                   [&] { return Darkened(CellPicture(s, i), evenCell ? 4 : 3); });
}

void DrawMouseChart(QImage& image, const TMouseChart& chart, int boardWidth, int boardHeight,
                    bool blockCopy) {
  // Cells outside the image are never drawn.
  const int w = std::min(boardWidth, image.width() / kCell);
  // Example: a 30 x 16 board on a 320 x 256 image gives w = min(30, 20) = 20 and h = min(16, 16) =
  // 16.
  const int h = std::min(boardHeight, image.height() / kCell);
  image.fill(Qt::black);
  DrawBackground(image, chart.Background, w, h, blockCopy);
  QPainter painter(&image);
  // Lines and dots are drawn with 1-pixel pens and no antialiasing, so they stay hard-edged
  // pixels.
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const TChartLine& l : chart.Lines) {
    painter.setPen(QPen(ToQColor(l.Colour), 1));
    painter.drawLine(l.X1, l.Y1, l.X2, l.Y2);
  }
  for (const TChartDot& d : chart.Dots) {
    painter.setPen(QPen(ToQColor(d.Colour), 1));
    painter.setBrush(QBrush(ToQColor(d.Colour), Qt::SolidPattern));
    // The 4 x 4 rectangle from (X - 2, Y - 2) centres the dot on the chart point (X, Y).
    painter.drawEllipse(QRect(d.X - 2, d.Y - 2, 4, 4));
  }
}

void ShowMousePathCommand(IMainWindow& main) {
  if (!MouseChartAllowed()) return;
  TBoardCanvas& board = main.Board();
  // Options.doBitBlt chooses between the block copy and the painter path for the darkened
  // background.
  DrawMouseChart(board.Image(), BuildCurrentMouseChart(), BoardWidth(), BoardHeight(), Options.doBitBlt);
  board.update();
}

}  // namespace qv
