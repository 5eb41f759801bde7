// The reference of the start-up measurement: the least a Qt 6 Widgets
// program does to show one painted window.
#include <QApplication>
#include <QPainter>
#include <QWidget>

class TBareWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(192, 192, 192));
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TBareWindow window;
  window.setWindowTitle("Bare Qt Window");
  window.resize(152, 242);
  window.show();
  return app.exec();
}
