#include "gui/kit/Faces.h"

#include <QFontDatabase>
#include <QStringList>

namespace qv {
namespace {

// The first installed family of the list, else the list's first family.
QString InstalledFamily(const QStringList& families) {
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : families)
    if (installed.contains(family, Qt::CaseInsensitive)) return family;
  return families.first();
}

}  // namespace

QFont ArialFace(int pixelSize) {
  static const QString family = InstalledFamily({"Arial", "Liberation Sans", "Arimo", "Nimbus Sans"});
  QFont font(family);
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace qv
