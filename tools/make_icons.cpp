// Writes the application icon in the given sizes as
// <folder>/<size>x<size>/apps/<name>.png (the hicolor theme's layout); the
// size "scalable" writes <folder>/scalable/apps/<name>.svg.
// Usage: make_icons <folder> <name> <size>...
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/kit/AppIcon.h"

namespace {

// The SVG is drawn on the canvas of the largest picture.
constexpr int kScalableCanvas = 256;

bool WriteSvg(const QString& file) {
  QFile out(file);
  const QByteArray svg = qv::AppIconSvg(kScalableCanvas);
  return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(svg) == svg.size() && out.flush();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <folder> <name> <size>...\n", argv[0]);
    return 2;
  }
  QGuiApplication app(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const bool scalable = std::strcmp(argv[i], "scalable") == 0;
    const int size = scalable ? 0 : std::atoi(argv[i]);
    if (!scalable && (size < 8 || size > 1024)) {
      std::fprintf(stderr, "bad icon size: %s\n", argv[i]);
      return 2;
    }
    const QString dir = scalable ? QStringLiteral("%1/scalable/apps").arg(folder)
                                 : QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
    const QString file = QStringLiteral("%1/%2.%3").arg(dir, name, scalable ? "svg" : "png");
    const bool written =
        QDir().mkpath(dir) && (scalable ? WriteSvg(file) : qv::DrawAppIcon(size).save(file, "PNG"));
    if (!written) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
