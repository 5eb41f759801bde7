#pragma once
// The main window's picture controls: TImageView shows part of a persistent
// image one to one (sharp on high-density screens), and TBoardCanvas is the
// board image `box`: a canvas of up to 480 x 480 pixels that the painters
// draw cells, the probability hint and the corner labels into, whose mouse
// presses, moves and releases go to the engine's board handlers in canvas
// pixels. The canvas covers the largest board shown so far, so a small board
// keeps a small picture in memory.

#include <QImage>
#include <QWidget>

#include <functional>

namespace qv {

class TImageView : public QWidget {
 public:
  TImageView(int imageWidth, int imageHeight, QWidget* parent);

  // The persistent picture; changes show after update().
  QImage& Image() { return image_; }
  const QImage& Image() const { return image_; }

  // Optional mouse callbacks (the face button and the LED panels).
  std::function<void(QMouseEvent*)> onPress, onRelease;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Grows the picture to at least width x height; new pixels are silver.
  void Cover(int width, int height);

  QImage image_;
};

class TBoardCanvas : public TImageView {
 public:
  explicit TBoardCanvas(QWidget* parent);

  // The canvas, covering at least the current board.
  QImage& Image();
  const QImage& Image() const { return image_; }

  // Draws the cells of the used part of the board that differ from
  // PaintedBoard (all of them when `all`), by copying the picture's pixels
  // (doBitBlt) or through a painter, then brings PaintedBoard up to date.
  // Returns the number of cells drawn.
  int PaintCells(bool all);
  // Whether some cell of the used part differs from PaintedBoard.
  static bool BoardNeedsRepaint();
  // The hint square for the cell under the screen point `globalPointer`.
  void DrawProbabilityHint(const QPoint& globalPointer);
  // "CHEAT" or "CUSTOM" in the four corners of the visible board, while an
  // unofficial game runs.
  void DrawWatermark();
  // Back to the empty canvas (every pixel silver).
  void Clear();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void BlitCell(uchar* bits, qsizetype stride, int x, int y, int picture);
};

}  // namespace qv
