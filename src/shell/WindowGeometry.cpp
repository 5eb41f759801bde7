/*
 * WindowGeometry returns the installed geometry object, or a static default one while none is set.
 */
#include "shell/WindowGeometry.h"

namespace qv {
namespace {
IWindowGeometry* g_geometry = nullptr;
}

IWindowGeometry& WindowGeometry() {
  static IWindowGeometry none;
  return g_geometry ? *g_geometry : none;
}

void SetWindowGeometry(IWindowGeometry* geometry) { g_geometry = geometry; }

}  // namespace qv
