#pragma once
// The saved windows' places as the core sees them: the configuration file
// reads their current geometry when it saves and moves them when it loads.
// The window layer installs the real access; by default no window exists.

#include <cstdint>
#include <optional>

namespace qv {

enum class TWindowId { Main, Counters, ProgressBar, History };

// A window's outer rectangle on the screen.
struct TWindowRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const TWindowRect&) const = default;
};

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
