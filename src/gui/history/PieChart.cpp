/*
 * Paints a 3-D pie with a legend above it. paintEvent sorts a copy of the slices by value and sums
 * them, then the legend is drawn first and returns where the pie's area begins. PaintPie draws in
 * layers: front walls, then top faces, then value marks, each layer painting over the one before.
 * Rotate and SetZoom only store their value and repaint, and a left-button release inside the
 * widget emits clicked.
 */
#include "gui/history/PieChart.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "gui/kit/QtText.h"

namespace qv {
namespace {

constexpr double kDepth = 0.25;  // wall height as a part of the radius
constexpr double kTilt = 0.55;   // the top face's height as a part of its width

// Reads the colour as 0xRRGGBB and ignores the top byte, so 0x336699 gives red 0x33, green 0x66
// and blue 0x99.
QColor Colour(uint32_t rgb) {
  return QColor(static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                static_cast<int>(rgb & 0xFF));
}

// A zero total gives 0 rather than a division by zero, and the decimal point becomes a comma: 1 of
// 3 gives "33,3 %".
QString Percent(uint32_t value, qint64 total) {
  const double p = total > 0 ? 100.0 * value / static_cast<double>(total) : 0.0;
  return QString::number(p, 'f', 1).replace('.', ',') + QStringLiteral(" %");
}

// Angles run counter-clockwise from three o'clock, as QPainterPath::arcTo counts them; y is
// subtracted because screen y grows downward, so 90 degrees is the ellipse's top.
QPointF OnEllipse(const QRectF& r, double degrees) {
  const double a = degrees * M_PI / 180.0;
  return {r.center().x() + r.width() / 2 * std::cos(a), r.center().y() - r.height() / 2 * std::sin(a)};
}

// The visible outer wall of a slice part from a1 to a2 degrees (front half).
void PaintWall(QPainter& p, const QRectF& top, double depth, double a1, double a2, const QColor& c) {
  // The wall runs along the top rim from a1 to a2, drops to the bottom ellipse, comes back along
  // it and closes.
  const QRectF bottom = top.translated(0, depth);
  QPainterPath wall;
  wall.moveTo(OnEllipse(top, a1));
  wall.arcTo(top, a1, a2 - a1);
  wall.lineTo(OnEllipse(bottom, a2));
  wall.arcTo(bottom, a2, a1 - a2);
  wall.closeSubpath();
  // Both edges are shaded darker than the middle, which makes the wall look curved.
  QLinearGradient shade(top.left(), 0, top.right(), 0);
  shade.setColorAt(0, c.darker(150));
  shade.setColorAt(0.5, c.darker(115));
  shade.setColorAt(1, c.darker(160));
  p.setPen(QPen(c.darker(190), 1));
  p.setBrush(shade);
  p.drawPath(wall);
}

// A slice's angles, counter-clockwise: first to second degrees.
using TSpan = std::pair<double, double>;

// Each slice's angles, counter-clockwise from the rotation.
std::vector<TSpan> SliceSpans(const std::vector<TPieSlice>& order, qint64 total, double rotation) {
  std::vector<TSpan> spans;
  double start = rotation;
  for (const TPieSlice& s : order) {
    // The caller guarantees total > 0, and each sweep is proportional to the value: 25 of 100
    // gives 90 degrees. The last span ends at rotation + 360, so spans can reach 719.
    const double sweep = 360.0 * s.value / static_cast<double>(total);
    spans.emplace_back(start, start + sweep);
    start += sweep;
  }
  return spans;
}

// A slice's top face, lit from the upper left.
void PaintTopFace(QPainter& p, const QRectF& top, double radius, const TSpan& span, const QColor& c) {
  QPainterPath face;
  face.moveTo(top.center());
  face.arcTo(top, span.first, span.second - span.first);
  face.closeSubpath();
  // The highlight's centre is moved up and left of the pie's centre.
  QRadialGradient light(top.center() - QPointF(radius * 0.3, radius * 0.2), radius * 1.2);
  light.setColorAt(0, c.lighter(125));
  light.setColorAt(1, c);
  p.setPen(QPen(c.darker(170), 1));
  p.setBrush(light);
  p.drawPath(face);
}

// A slice's value in a box outside the pie at its middle angle, with a line
// to the slice's edge.
void PaintValueMark(QPainter& p, const QFontMetrics& fm, const QRectF& top, double depth, double mid,
                    const QString& text) {
  const double radius = top.width() / 2;
  const QPointF edge = OnEllipse(top, mid);
  // The mark sits on an ellipse 28% of the radius further out, squashed by the same tilt as the
  // top face.
  QRectF outer = top.adjusted(-radius * 0.28, -radius * 0.28 * kTilt, radius * 0.28, radius * 0.28 * kTilt);
  QPointF at = OnEllipse(outer, mid);
  // A negative sine puts the mark on the lower half of the screen. There it moves down by the
  // wall's depth, and its line starts at mid-wall.
  const bool front = std::sin(mid * M_PI / 180.0) < 0;
  if (front) at.ry() += depth;
  const QSizeF size(fm.horizontalAdvance(text) + 10, fm.height() + 4);
  QRectF mark(at.x() - size.width() / 2, at.y() - size.height() / 2, size.width(), size.height());
  p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
  p.drawLine(edge + QPointF(0, front ? depth / 2 : 0), mark.center());
  p.setBrush(QColor(0xFF, 0xFF, 0xE1));
  p.drawRoundedRect(mark, 3, 3);
  p.setPen(Qt::black);
  p.drawText(mark, Qt::AlignCenter, text);
}

}  // namespace

TPieChart::TPieChart(QWidget* parent) : QWidget(parent) {
  setMinimumSize(200, 160);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
}

void TPieChart::SetSlices(std::vector<TPieSlice> slices) {
  slices_ = std::move(slices);
  update();
}

void TPieChart::Rotate(int degrees) {
  // Keeps the rotation within 0..359 even for negative steps: 10 turned by -30 gives -20, then
  // 340.
  rotation_ = ((rotation_ + degrees) % 360 + 360) % 360;
  update();
}

void TPieChart::SetZoom(int zoom) {
  zoom_ = zoom;
  update();
}

void TPieChart::mouseReleaseEvent(QMouseEvent* event) {
  // A press that is dragged off the chart and released outside it is not reported.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
  QWidget::mouseReleaseEvent(event);
}

void TPieChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Sorting a copy leaves the stored slices untouched. The stable sort keeps equal values in the
  // order they were given.
  std::vector<TPieSlice> order = slices_;
  std::stable_sort(order.begin(), order.end(),
                   [](const TPieSlice& a, const TPieSlice& b) { return a.value < b.value; });
  qint64 total = 0;
  for (const TPieSlice& s : order) total += s.value;
  const int legendBottom = PaintLegend(p, order, total);
  // The legend is still drawn when the total is zero, but no pie is, which also keeps SliceSpans
  // from dividing by zero.
  if (total == 0) return;
  PaintPie(p, QRectF(0, legendBottom, width(), height() - legendBottom), order, total);
}

// The legend box at the top: colour, label, value and percentage per slice.
int TPieChart::PaintLegend(QPainter& p, const std::vector<TPieSlice>& order, qint64 total) {
  // With no slices, the pie's area starts 8 pixels down.
  if (order.empty()) return 8;
  const QFontMetrics fm(font());
  const int line = fm.height() + 4;
  int labelW = 0, valueW = 0, percentW = 0;
  for (const TPieSlice& s : order) {
    labelW = std::max(labelW, fm.horizontalAdvance(QText(s.label)));
    valueW = std::max(valueW, fm.horizontalAdvance(QString::number(s.value)));
    percentW = std::max(percentW, fm.horizontalAdvance(Percent(s.value, total)));
  }
  const int box = fm.height() - 4;
  const int w = 8 + box + 8 + labelW + 16 + valueW + 16 + percentW + 8;
  const QRect frame((width() - w) / 2, 8, w, line * static_cast<int>(order.size()) + 6);
  p.setPen(QColor(0x80, 0x80, 0x80));
  p.setBrush(QColor(0xFA, 0xFA, 0xFA));
  p.drawRoundedRect(frame, 4, 4);
  int y = frame.top() + 3;
  // The slices are walked in reverse, so the largest value is listed first.
  for (auto it = order.rbegin(); it != order.rend(); ++it, y += line) {
    int x = frame.left() + 8;
    p.setPen(Colour(it->color).darker(150));
    p.setBrush(Colour(it->color));
    p.drawRect(QRect(x, y + (line - box) / 2, box, box));
    x += box + 8;
    p.setPen(Qt::black);
    p.drawText(QRect(x, y, labelW, line), Qt::AlignLeft | Qt::AlignVCenter, QText(it->label));
    x += labelW + 16;
    p.drawText(QRect(x, y, valueW, line), Qt::AlignRight | Qt::AlignVCenter, QString::number(it->value));
    x += valueW + 16;
    p.drawText(QRect(x, y, percentW, line), Qt::AlignRight | Qt::AlignVCenter, Percent(it->value, total));
  }
  return frame.bottom() + 8;
}

void TPieChart::PaintPie(QPainter& p, const QRectF& area, const std::vector<TPieSlice>& order, qint64 total) {
  // The radius leaves room for the value marks; the zoom scales it.
  const double fit = std::min(area.width() / 2.0, area.height() / (2.0 * kTilt + kDepth)) * 0.62;
  // The zoom scales this radius, so 50% of 124 gives 62, and no zoom takes it below 10.
  const double radius = std::max(10.0, fit * zoom_ / 100.0);
  const double depth = radius * kDepth;
  // The centre is raised by half the depth, so the face and wall together stay centred in the
  // area.
  const QPointF centre(area.center().x(), area.center().y() - depth / 2);
  const QRectF top(centre.x() - radius, centre.y() - radius * kTilt, 2 * radius, 2 * radius * kTilt);
  const std::vector<TSpan> spans = SliceSpans(order, total, rotation_);
  // Walls of the front half (180 to 360 degrees, the lower half on screen).
  for (size_t i = 0; i < order.size(); ++i) {
    // Spans run from 0 to 719 degrees, so the front half is clipped in several 360-degree windows.
    // A span from 300 to 450 gives a wall from 300 to 360 only.
    for (int k = -1; k <= 2; ++k) {
      const double a1 = std::max(spans[i].first, 180.0 + 360.0 * k);
      const double a2 = std::min(spans[i].second, 360.0 + 360.0 * k);
      if (a2 > a1) PaintWall(p, top, depth, a1, a2, Colour(order[i].color));
    }
  }
  // The faces are painted after all walls, so they cover the walls' upper edges.
  for (size_t i = 0; i < order.size(); ++i) PaintTopFace(p, top, radius, spans[i], Colour(order[i].color));
  // The value marks: the true count beside each slice.
  const QFontMetrics fm(font());
  for (size_t i = 0; i < order.size(); ++i)
    PaintValueMark(p, fm, top, depth, (spans[i].first + spans[i].second) / 2,
                   QString::number(order[i].value));
}

}  // namespace qv

#include "moc_PieChart.cpp"
