#include "gui/kit/AppIcon.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

#include "engine/GameState.h"
#include "gui/kit/Pictures.h"

namespace qv {
namespace {

const QColor kSilver(192, 192, 192);
const QColor kShadow(128, 128, 128);

// A mine: a black ball with eight spikes and a white glint, centred at c.
void DrawMine(QPainter& p, QPointF c, double r) {
  p.setPen(QPen(Qt::black, std::max(1.0, r * 0.22), Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < 8; ++i) {
    const double a = i * M_PI / 4;
    const double inner = r * 0.5, outer = r * (i % 2 == 0 ? 1.35 : 1.15);
    p.drawLine(c + QPointF(std::cos(a) * inner, std::sin(a) * inner),
               c + QPointF(std::cos(a) * outer, std::sin(a) * outer));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawEllipse(c, r, r);
  p.setBrush(Qt::white);
  p.drawEllipse(c + QPointF(-r * 0.35, -r * 0.35), r * 0.25, r * 0.25);
}

// A bevelled square: light edges top and left, dark ones bottom and right
// (swapped when sunken).
void DrawBevel(QPainter& p, const QRectF& r, double width, bool sunken) {
  const QColor light = sunken ? kShadow : Qt::white;
  const QColor dark = sunken ? Qt::white : kShadow;
  p.setPen(Qt::NoPen);
  p.setBrush(kSilver);
  p.drawRect(r);
  QPainterPath topLeft;
  topLeft.moveTo(r.topLeft());
  topLeft.lineTo(r.topRight());
  topLeft.lineTo(r.topRight() + QPointF(-width, width));
  topLeft.lineTo(r.topLeft() + QPointF(width, width));
  topLeft.lineTo(r.bottomLeft() + QPointF(width, -width));
  topLeft.lineTo(r.bottomLeft());
  topLeft.closeSubpath();
  p.setBrush(light);
  p.drawPath(topLeft);
  QPainterPath bottomRight;
  bottomRight.moveTo(r.bottomRight());
  bottomRight.lineTo(r.topRight());
  bottomRight.lineTo(r.topRight() + QPointF(-width, width));
  bottomRight.lineTo(r.bottomRight() + QPointF(-width, -width));
  bottomRight.lineTo(r.bottomLeft() + QPointF(width, -width));
  bottomRight.lineTo(r.bottomLeft());
  bottomRight.closeSubpath();
  p.setBrush(dark);
  p.drawPath(bottomRight);
}

}  // namespace

QImage DrawAppIcon(int size, bool pressed) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, size > 16);
  const double s = size;
  const double margin = s / 16.0;
  const QRectF cell(margin, margin, s - 2 * margin, s - 2 * margin);
  DrawBevel(p, cell, std::max(1.0, s / 10.0), pressed);
  // A thin dark outline keeps the tile visible on light and dark panels.
  p.setPen(QPen(QColor(64, 64, 64), std::max(1.0, s / 64.0)));
  p.setBrush(Qt::NoBrush);
  p.drawRect(cell);
  const QPointF shift = pressed ? QPointF(s / 32.0, s / 32.0) : QPointF();
  DrawMine(p, cell.center() + shift, s * 0.2);
  return image;
}

QIcon AppIcon() {
  QIcon icon;
  // The window manager's title bar, task bar and switcher take these; every
  // size given here is converted and sent for each shown window, and the
  // desktop's larger icons come from the installed icon files.
  for (const int size : {16, 32, 48}) icon.addPixmap(QPixmap::fromImage(DrawAppIcon(size)));
  return icon;
}

QImage DrawAboutPicture() {
  // Four columns and five rows of the board's own cell pictures in a raised frame.
  static constexpr std::array<std::array<uint8_t, 4>, 5> kCells{{
      {cellOpen0, cellOpen1, cellClosed, cellClosed},
      {cellOpen1, cellOpen2, cellFlag, cellClosed},
      {cellOpen1, cellFlag, cellOpen3, cellClosed},
      {cellOpen1, cellOpen2, cellOpen2, cellQuestion},
      {cellOpen0, cellOpen0, cellOpen1, cellClosed},
  }};
  QImage image(70, 96, QImage::Format_RGB32);
  image.fill(kSilver);
  QPainter p(&image);
  DrawBevel(p, QRectF(0, 0, 70, 96), 3, false);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 4; ++x) p.drawImage(3 + x * 16, 8 + y * 16, CellPicture(0, kCells[y][x]));
  return image;
}

QImage DrawAboutBadge() {
  QImage image(24, 16, QImage::Format_RGB32);
  image.fill(kSilver);
  QPainter p(&image);
  p.drawImage(0, 0, CellPicture(0, cellFlag));
  p.drawImage(16, 0, CellPicture(0, cellOpen1), 0, 0, 8, 16);
  return image;
}

}  // namespace qv
