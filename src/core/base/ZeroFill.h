#pragma once
// Zeroes a large store without touching the pages that are still zero. The
// replay buffer and the history list are cleared at start-up and on every new
// game; writing zeros over never-used pages would make all of them resident.

#include <cstddef>
#include <cstring>

namespace qv {

inline void ZeroFillLazily(void* data, size_t size) {
  constexpr size_t kBlock = 4096;
  static const unsigned char zeros[kBlock] = {};
  auto* bytes = static_cast<unsigned char*>(data);
  for (size_t at = 0; at < size; at += kBlock) {
    const size_t n = size - at < kBlock ? size - at : kBlock;
    if (std::memcmp(bytes + at, zeros, n) != 0) std::memset(bytes + at, 0, n);
  }
}

}  // namespace qv
