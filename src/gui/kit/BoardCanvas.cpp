/*
 * Bridges the engine's board and the Qt window. TImageView keeps a persistent RGB32 image that
 * only grows and shows it one to one, and TBoardCanvas draws board cells, the probability hint and
 * the corner labels into that image. PaintCells compares DisplayBoard with PaintedBoard so that
 * only changed cells are redrawn, then copies DisplayBoard into PaintedBoard. Mouse events are
 * turned into canvas pixels and engine buttons and passed to the engine's box handlers. Any
 * drawing that indexes the image calls Cover first, so the pixels it writes exist.
 */
#include "gui/kit/BoardCanvas.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Options.h"
#include "engine/CheatAids.h"
#include "engine/GameState.h"
#include "engine/GameTexts.h"
#include "engine/GameTimer.h"
#include "engine/MouseMoves.h"
#include "gui/kit/Pictures.h"

namespace qv {
namespace {

constexpr QRgb kEmpty = 0xffc0c0c0;
// The 12-pixel hint square sits 2 pixels inside its 16-pixel cell, leaving 2 pixels on each side
// (2 + 12 + 2 = 16).
constexpr int kHintInset = 2;
constexpr int kHintSize = 12;

// Flooring rather than truncating maps a fractional position to the pixel that contains it, so
// -0.5 gives -1 instead of 0.
QPoint CanvasPoint(const QMouseEvent* event) {
  const QPointF p = event->position();
  return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}

// Buttons other than left, right and middle return false, and the callers then drop the event.
bool BoardButton(Qt::MouseButton button, TMouseButton& out) {
  switch (button) {
    case Qt::LeftButton:
      out = mbLeft;
      return true;
    case Qt::RightButton:
      out = mbRight;
      return true;
    case Qt::MiddleButton:
      out = mbMiddle;
      return true;
    default:
      return false;
  }
}

}  // namespace

TImageView::TImageView(int imageWidth, int imageHeight, QWidget* parent)
    : QWidget(parent), image_(imageWidth, imageHeight, QImage::Format_RGB32) {
  image_.fill(kEmpty);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Only grows and never shrinks. Old rows are copied at the old width into the larger silver image,
// so 16 x 16 covered to 32 x 8 becomes 32 x 16 with the old pixels top left.
void TImageView::Cover(int width, int height) {
  if (image_.width() >= width && image_.height() >= height) return;
  QImage grown(std::max(width, image_.width()), std::max(height, image_.height()), QImage::Format_RGB32);
  grown.fill(kEmpty);
  if (!image_.isNull()) {
    const size_t rowBytes = static_cast<size_t>(image_.width()) * sizeof(QRgb);
    for (int y = 0; y < image_.height(); ++y)
      std::memcpy(grown.scanLine(y), image_.constScanLine(y), rowBytes);
  }
  image_ = std::move(grown);
}

void TImageView::paintEvent(QPaintEvent*) {
  // Covering first keeps the source rectangle inside the image after the widget has grown.
  Cover(width(), height());
  QPainter painter(this);
  // One canvas pixel per logical pixel; scaled without smoothing on dense screens.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(QRect(0, 0, width(), height()), image_, QRect(0, 0, width(), height()));
}

void TImageView::mousePressEvent(QMouseEvent* event) {
  if (onPress) onPress(event);
}

void TImageView::mouseReleaseEvent(QMouseEvent* event) {
  if (onRelease) onRelease(event);
}

// The canvas starts empty and grows with the boards shown.
TBoardCanvas::TBoardCanvas(QWidget* parent) : TImageView(0, 0, parent) {
  setObjectName("box");
  // Every pointer move is recorded for the replay: no merging of moves.
  QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
  // Without tracking, moves would arrive only while a button is held.
  setMouseTracking(true);
}

QImage& TBoardCanvas::Image() {
  Cover(BoardWidth() * 16, BoardHeight() * 16);
  return image_;
}

void TBoardCanvas::BlitCell(uchar* bits, qsizetype stride, int x, int y, int picture) {
  const QImage& src = CellPicture(Options.skinNumber, picture);
  const size_t rowBytes = 16 * sizeof(QRgb);
  // Cell (x, y) starts at pixel row y * 16 and byte x * 64; cell (2, 1) starts at row 16, byte
  // 128.
  uchar* dst = bits + (y * 16) * stride + x * rowBytes;
  const uchar* from = src.constBits();
  // Each of the 16 rows copies 64 bytes. The destination steps by the canvas stride and the source
  // by the picture's own line length, which may differ.
  for (int r = 0; r < 16; ++r, dst += stride, from += src.bytesPerLine()) std::memcpy(dst, from, rowBytes);
}

int TBoardCanvas::PaintCells(bool all) {
  const int w = BoardWidth(), h = BoardHeight();
  Cover(w * 16, h * 16);
  int drawn = 0;
  if (Options.doBitBlt) {
    // bits() is non-const and may copy shared data, so it is taken once before the loops.
    uchar* bits = image_.bits();  // detaches once, not per row
    const qsizetype stride = image_.bytesPerLine();
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y)
        if (all || DisplayBoard(x, y) != PaintedBoard(x, y)) {
          BlitCell(bits, stride, x, y, DisplayBoard(x, y));
          ++drawn;
        }
  } else {
    QPainter painter(&image_);
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y)
        if (all || DisplayBoard(x, y) != PaintedBoard(x, y)) {
          painter.drawImage(x * 16, y * 16, CellPicture(Options.skinNumber, DisplayBoard(x, y)));
          ++drawn;
        }
  }
  // Every cell is marked as painted, so the next call with all false draws only new changes.
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) PaintedBoard(x, y) = DisplayBoard(x, y);
  return drawn;
}

bool TBoardCanvas::BoardNeedsRepaint() {
  for (int x = 0; x < BoardWidth(); ++x)
    for (int y = 0; y < BoardHeight(); ++y)
      if (DisplayBoard(x, y) != PaintedBoard(x, y)) return true;
  return false;
}

void TBoardCanvas::DrawProbabilityHint(const QPoint& globalPointer) {
  if (!Options.doShowProbabilities) return;
  const QPoint p = mapFromGlobal(globalPointer);
  // The check comes before the division because -5 / 16 is 0 in C++ and would wrongly select cell
  // 0.
  if (p.x() < 0 || p.y() < 0) return;
  const int cx = p.x() / 16, cy = p.y() / 16;
  if (cx >= kGridSize || cy >= kGridSize) return;
  QRgb colour;
  switch (ProbabilityHintColour(static_cast<uint8_t>(cx), static_cast<uint8_t>(cy))) {
    case THintColour::Green:
      colour = kHintGreen;
      break;
    case THintColour::Yellow:
      colour = kHintYellow;
      break;
    case THintColour::Red:
      colour = kHintRed;
      break;
    default:
      // A cell without a hint colour leaves the canvas untouched.
      return;
  }
  // Covers the hinted cell, since the loop writes into its rows.
  Cover((cx + 1) * 16, (cy + 1) * 16);
  for (int y = 0; y < kHintSize; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image_.scanLine(cy * 16 + kHintInset + y));
    std::fill_n(line + cx * 16 + kHintInset, kHintSize, colour);
  }
}

void TBoardCanvas::DrawWatermark() {
  if (!IsUnofficialGame() || !Timer().Enabled()) return;
  const bool custom = NoCheatOptions();
  const char* text = custom ? "CUSTOM" : "CHEAT";
  // The right-hand labels start d pixels from the right edge; on a 9-column board (w = 144),
  // "CHEAT" starts at x = 118.
  const int d = custom ? 32 : 26;
  const int w = BoardWidth() * 16, h = BoardHeight() * 16;
  Cover(w, h);
  // The letters sit two pixels below the top of their 10-pixel line.
  DrawLabelText(image_, 0, 2, text, 0xffffffff);
  DrawLabelText(image_, w - d, 2, text, 0xff808080);
  DrawLabelText(image_, 0, h - 10 + 2, text, 0xff808080);
  DrawLabelText(image_, w - d, h - 10 + 2, text, 0xff000000);
}

void TBoardCanvas::Clear() {
  image_.fill(kEmpty);
  // Resetting PaintedBoard makes the next PaintCells compare every cell against the unpainted
  // mark.
  PaintedBoard.Fill(kCellUnpainted);
}

void TBoardCanvas::mousePressEvent(QMouseEvent* event) {
  TMouseButton button;
  if (!BoardButton(event->button(), button)) return;
  const QPoint p = CanvasPoint(event);
  boxMouseDown(BoardImageSender, button, p.x(), p.y());
}

void TBoardCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt delivers the second click of a double click as a double-click event, not a press, so it is
  // forwarded to keep the engine seeing every press.
  mousePressEvent(event);
}

void TBoardCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = CanvasPoint(event);
  boxMouseMove(BoardImageSender, p.x(), p.y());
}

void TBoardCanvas::mouseReleaseEvent(QMouseEvent* event) {
  TMouseButton button;
  if (!BoardButton(event->button(), button)) return;
  const QPoint p = CanvasPoint(event);
  boxMouseUp(BoardImageSender, button, p.x(), p.y());
}

}  // namespace qv
