#pragma once
// The saved windows' places as the core sees them: the configuration file
// reads their current geometry when it saves and moves them when it loads.
// The window layer installs the real access; by default no window exists.

#include <cstdint>
#include <optional>

#include "base/Screen.h"

namespace qv {

enum class TWindowId { Main, Counters, ProgressBar, History };

// A window's outer rectangle on the screen.
struct TWindowRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const TWindowRect&) const = default;
};

// Moves a window back onto the screen: a negative left becomes 0, then a
// left beyond (screen width - window width) becomes that value (negative
// for a window wider than the screen); the same for the top.
TWindowRect KeptOnScreen(TWindowRect window, TScreenSize screen);

// The place of a window of the given outer size opened over `owner` (outer
// rectangle): centred, Trunc(owner.left + owner.width / 2 - width / 2)
// computed in floating point with the fraction dropped toward zero, the
// same for the top; then kept on the screen.
TWindowRect CentredOver(const TWindowRect& owner, int width, int height, TScreenSize screen);

// Where a window of the given outer size stands centred on the available
// area of a screen: the halves of the differences, the fractions dropped
// toward zero. A window larger than the area gets a negative offset.
struct TCentredPlace {
  int left = 0;
  int top = 0;
  bool operator==(const TCentredPlace&) const = default;
};
TCentredPlace CentredWindowPlace(int areaLeft, int areaTop, int areaWidth, int areaHeight, int outerWidth,
                                 int outerHeight);

// A window opened at its saved geometry: maximised when it would cover more
// than two thirds of the screen (width x height x 1.5 above the screen's
// pixels), else the saved rectangle kept on the screen.
struct TSavedPlacement {
  TWindowRect rect;
  bool maximised = false;
  bool operator==(const TSavedPlacement&) const = default;
};
TSavedPlacement SavedGeometryPlacement(const TWindowRect& saved, TScreenSize screen);

class IWindowGeometry {
 public:
  virtual ~IWindowGeometry() = default;
  // The window's geometry, or nothing when it has not been created or shown in this run.
  virtual std::optional<TWindowRect> Geometry(TWindowId id) { return std::nullopt; }
  // The window's size, or nothing when it has not been created.
  virtual std::optional<TWindowRect> CreatedSize(TWindowId id) { return std::nullopt; }
  virtual void Move(TWindowId id, int32_t x, int32_t y) {}
};

IWindowGeometry& WindowGeometry();
void SetWindowGeometry(IWindowGeometry* geometry);

}  // namespace qv
