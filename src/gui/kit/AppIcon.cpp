#include "gui/kit/AppIcon.h"

#include <QPainter>
#include <QPolygonF>
#include <QStringList>

#include <array>
#include <cmath>

#include "engine/GameState.h"
#include "gui/kit/Pictures.h"

namespace qv {
namespace {

const QColor kSilver(192, 192, 192);
const QColor kShadow(128, 128, 128);
const QColor kOutline(64, 64, 64);

// What the icon is drawn with: a painter on an image, or the text of an SVG
// file. Both get the same figures, so every size and the scalable icon agree.
class IIconCanvas {
 public:
  virtual ~IIconCanvas() = default;
  virtual void Polygon(const QPolygonF& points, const QColor& fill) = 0;
  virtual void Disc(QPointF centre, double radius, const QColor& fill) = 0;
  // A line with round ends.
  virtual void Line(QPointF from, QPointF to, double width, const QColor& colour) = 0;
  // A rectangle's border, centred on its edges.
  virtual void Frame(const QRectF& rect, double width, const QColor& colour) = 0;
};

class PainterCanvas : public IIconCanvas {
 public:
  explicit PainterCanvas(QPainter& p) : p_(p) {}
  void Polygon(const QPolygonF& points, const QColor& fill) override {
    p_.setPen(Qt::NoPen);
    p_.setBrush(fill);
    p_.drawPolygon(points);
  }
  void Disc(QPointF centre, double radius, const QColor& fill) override {
    p_.setPen(Qt::NoPen);
    p_.setBrush(fill);
    p_.drawEllipse(centre, radius, radius);
  }
  void Line(QPointF from, QPointF to, double width, const QColor& colour) override {
    p_.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p_.drawLine(from, to);
  }
  void Frame(const QRectF& rect, double width, const QColor& colour) override {
    p_.setPen(QPen(colour, width));
    p_.setBrush(Qt::NoBrush);
    p_.drawRect(rect);
  }

 private:
  QPainter& p_;
};

// Numbers in SVG: the C locale's decimal point, whatever the user's locale.
QString Num(double v) {
  return QString::number(v, 'g', 6);
}

class SvgCanvas : public IIconCanvas {
 public:
  explicit SvgCanvas(int size) {
    text_ =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n")
            .arg(size);
  }
  void Polygon(const QPolygonF& points, const QColor& fill) override {
    QStringList pairs;
    for (const QPointF& pt : points) pairs << Num(pt.x()) + ',' + Num(pt.y());
    text_ += QStringLiteral("  <polygon points=\"%1\" fill=\"%2\"/>\n").arg(pairs.join(' '), fill.name());
  }
  void Disc(QPointF centre, double radius, const QColor& fill) override {
    text_ += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\"/>\n")
                 .arg(Num(centre.x()), Num(centre.y()), Num(radius), fill.name());
  }
  void Line(QPointF from, QPointF to, double width, const QColor& colour) override {
    text_ += QStringLiteral(
                 "  <line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\" "
                 "stroke-linecap=\"round\"/>\n")
                 .arg(Num(from.x()), Num(from.y()), Num(to.x()), Num(to.y()), colour.name(), Num(width));
  }
  void Frame(const QRectF& rect, double width, const QColor& colour) override {
    text_ += QStringLiteral(
                 "  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"none\" stroke=\"%5\" "
                 "stroke-width=\"%6\"/>\n")
                 .arg(Num(rect.x()), Num(rect.y()), Num(rect.width()), Num(rect.height()), colour.name(),
                      Num(width));
  }
  QByteArray Finished() const { return (text_ + QStringLiteral("</svg>\n")).toUtf8(); }

 private:
  QString text_;
};

// A mine: a black ball with eight spikes and a white glint, centred at c.
void DrawMine(IIconCanvas& canvas, QPointF c, double r) {
  for (int i = 0; i < 8; ++i) {
    const double a = i * M_PI / 4;
    const double inner = r * 0.5, outer = r * (i % 2 == 0 ? 1.35 : 1.15);
    canvas.Line(c + QPointF(std::cos(a) * inner, std::sin(a) * inner),
                c + QPointF(std::cos(a) * outer, std::sin(a) * outer), std::max(1.0, r * 0.22), Qt::black);
  }
  canvas.Disc(c, r, Qt::black);
  canvas.Disc(c + QPointF(-r * 0.35, -r * 0.35), r * 0.25, Qt::white);
}

// A bevelled square: light edges top and left, dark ones bottom and right
// (swapped when sunken).
void DrawBevel(IIconCanvas& canvas, const QRectF& r, double width, bool sunken) {
  const QPointF in(width, width), inUp(width, -width), inDown(-width, width);
  canvas.Polygon(QPolygonF({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}), kSilver);
  canvas.Polygon(QPolygonF({r.topLeft(), r.topRight(), r.topRight() + inDown, r.topLeft() + in,
                            r.bottomLeft() + inUp, r.bottomLeft()}),
                 sunken ? kShadow : Qt::white);
  canvas.Polygon(QPolygonF({r.bottomRight(), r.topRight(), r.topRight() + inDown, r.bottomRight() - in,
                            r.bottomLeft() + inUp, r.bottomLeft()}),
                 sunken ? Qt::white : kShadow);
}

// The icon on a square of `size`: a raised (or pressed) cell holding a mine.
void DrawIcon(IIconCanvas& canvas, double s, bool pressed) {
  const double margin = s / 16.0;
  const QRectF cell(margin, margin, s - 2 * margin, s - 2 * margin);
  DrawBevel(canvas, cell, std::max(1.0, s / 10.0), pressed);
  // A thin dark outline keeps the tile visible on light and dark panels.
  canvas.Frame(cell, std::max(1.0, s / 64.0), kOutline);
  const QPointF shift = pressed ? QPointF(s / 32.0, s / 32.0) : QPointF();
  DrawMine(canvas, cell.center() + shift, s * 0.2);
}

}  // namespace

QImage DrawAppIcon(int size, bool pressed) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, size > 16);
  PainterCanvas canvas(p);
  DrawIcon(canvas, size, pressed);
  return image;
}

QByteArray AppIconSvg(int size) {
  SvgCanvas canvas(size);
  DrawIcon(canvas, size, false);
  return canvas.Finished();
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
  PainterCanvas canvas(p);
  DrawBevel(canvas, QRectF(0, 0, 70, 96), 3, false);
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
