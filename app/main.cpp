#include <QApplication>
#include <QMainWindow>

#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::cout << "Gridprowler Quorvex " << QV_VERSION << "\n";
    return 0;
  }
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Gridprowler Quorvex");
  window.resize(480, 480);
  window.show();
  return app.exec();
}
