#pragma once
// A 3-D pie chart drawn by our own painting code: the slices in ascending
// order with their true counts as value marks, a legend at the top with the
// values and their percentages, a rotation angle and a zoom that the
// statistics window animates. A click on the chart is reported.

#include <QWidget>

#include <vector>

#include "history/StatisticsPages.h"

namespace qv {

class TPieChart : public QWidget {
  Q_OBJECT
 public:
  explicit TPieChart(QWidget* parent = nullptr);

  // The slices as the page builder made them (drawn in ascending order).
  void SetSlices(std::vector<TPieSlice> slices);
  const std::vector<TPieSlice>& Slices() const { return slices_; }
  // Turns the pie by degrees.
  void Rotate(int degrees);
  int Rotation() const { return rotation_; }
  // The 3-D zoom in percent (100: the pie fills its place).
  void SetZoom(int zoom);
  int Zoom() const { return zoom_; }

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int PaintLegend(QPainter& p, const std::vector<TPieSlice>& order, qint64 total);
  void PaintPie(QPainter& p, const QRectF& area, const std::vector<TPieSlice>& order, qint64 total);

  std::vector<TPieSlice> slices_;
  int rotation_ = 0;
  int zoom_ = 100;
};

}  // namespace qv
