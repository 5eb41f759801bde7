#pragma once
// The primary screen's size in pixels as the core sees it. The window layer
// installs the real size at start-up; until then (and in tests) a 1024 x 768
// screen is assumed.

#include <cstdint>

namespace qv {

struct TScreenSize {
  int32_t width = 1024;
  int32_t height = 768;
  bool operator==(const TScreenSize&) const = default;
};

TScreenSize PrimaryScreenSize();
void SetPrimaryScreenSize(TScreenSize size);

}  // namespace qv
