/*
 * Keeps the installed geometry access; uninstalled, calls get the base class's empty answers.
 */
#include "base/WindowGeometry.h"

#include "base/Seams.h"

namespace qv {
namespace {
IWindowGeometry* g_geometry = nullptr;
}

IWindowGeometry& WindowGeometry() {
  return InstalledOrNothing(g_geometry);
}

void SetWindowGeometry(IWindowGeometry* geometry) {
  g_geometry = geometry;
}

}  // namespace qv
