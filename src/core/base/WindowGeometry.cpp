/*
 * Does the placement arithmetic for windows and holds the seam through which the core reaches the
 * real windows. While nothing is installed, geometry queries return nothing and moves do nothing.
 */
#include "base/WindowGeometry.h"

#include "base/Seams.h"

namespace qv {
namespace {
TSeam<IWindowGeometry> g_geometry("WindowGeometry");
}

TWindowRect KeptOnScreen(TWindowRect w, TScreenSize screen) {
  if (w.left < 0) w.left = 0;
  // This runs after the left clamp, so a window wider than the screen ends with a negative left:
  // width 1200 on a 1024 screen gives -176.
  if (w.left > screen.width - w.width) w.left = screen.width - w.width;
  if (w.top < 0) w.top = 0;
  if (w.top > screen.height - w.height) w.top = screen.height - w.height;
  return w;
}

TWindowRect CentredOver(const TWindowRect& owner, int width, int height, TScreenSize screen) {
  // A cast to an integer drops the fraction toward zero: 100.5 gives 100, -0.5 gives 0.
  const auto centre = [](int start, int size, int inner) {
    return static_cast<int>(static_cast<double>(start) + size / 2.0 - inner / 2.0);
  };
  return KeptOnScreen(
      {centre(owner.left, owner.width, width), centre(owner.top, owner.height, height), width, height},
      screen);
}

TCentredPlace CentredWindowPlace(int areaLeft, int areaTop, int areaWidth, int areaHeight, int outerWidth,
                                 int outerHeight) {
  // Integer division truncates toward zero: an area 1000 wide and a window 1001 wide give -1 / 2 =
  // 0.
  return {areaLeft + (areaWidth - outerWidth) / 2, areaTop + (areaHeight - outerHeight) / 2};
}

TSavedPlacement SavedGeometryPlacement(const TWindowRect& saved, TScreenSize screen) {
  // Computed in double so that large sizes cannot overflow: 800 x 700 x 1.5 = 840000 is above 1024
  // x 768 = 786432, so that window opens maximised.
  const double covered = static_cast<double>(saved.width) * saved.height * 1.5;
  const double pixels = static_cast<double>(screen.width) * screen.height;
  return {KeptOnScreen(saved, screen), covered > pixels};
}

IWindowGeometry& WindowGeometry() {
  return g_geometry.Get();
}

void SetWindowGeometry(IWindowGeometry* geometry) {
  g_geometry.Install(geometry);
}

}  // namespace qv
