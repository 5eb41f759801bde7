#pragma once
// Zeroes a large store without touching the pages that are still zero. The
// replay buffer and the history list are cleared at start-up and on every new
// game; writing or even reading never-used pages would make the system map
// them, so the whole pages inside a large store are handed back to the system
// instead (it gives them back as zero pages on their next use) and only the
// partial pages at its ends are written.
//
// The store must be zero-initialised memory (a zero-initialised static, which
// lives in the zero-filled part of the program image, or anonymous memory such
// as the heap): a page handed back from an initialised static would come back
// holding its initial bytes.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qv {

// Writes zeros only over the pages that are not zero already.
inline void ZeroWrittenPages(unsigned char* bytes, size_t size) {
  constexpr size_t kBlock = 4096;
  static const unsigned char zeros[kBlock] = {};
  for (size_t at = 0; at < size; at += kBlock) {
    const size_t n = size - at < kBlock ? size - at : kBlock;
    if (std::memcmp(bytes + at, zeros, n) != 0) std::memset(bytes + at, 0, n);
  }
}

inline void ZeroFillLazily(void* data, size_t size) {
  // Small stores are compared and written; the system call pays off for large ones.
  constexpr size_t kHandBackFrom = size_t{1} << 20;
  auto* bytes = static_cast<unsigned char*>(data);
  const auto pageSize = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto at = reinterpret_cast<uintptr_t>(bytes);
  // The first page that lies wholly inside the store and follows one more
  // page: the page holding the store's start may be shared with initialised
  // data before it.
  const uintptr_t first = (at + pageSize - 1) / pageSize * pageSize + pageSize;
  const uintptr_t last = (at + size) / pageSize * pageSize;
  if (size < kHandBackFrom || last <= first ||
      ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) != 0) {
    ZeroWrittenPages(bytes, size);
    return;
  }
  ZeroWrittenPages(bytes, first - at);
  ZeroWrittenPages(reinterpret_cast<unsigned char*>(last), at + size - last);
}

}  // namespace qv
