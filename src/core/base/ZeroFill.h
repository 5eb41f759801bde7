#pragma once
// Zeroes a large store without touching the pages that are still zero. The
// replay buffer and the history list are cleared at start-up and on every new
// game; writing or even reading never-used pages would make the system map
// them, so the whole pages inside a large store are handed back to the system
// instead (it gives them back as zero pages on their next use) and only the
// partial pages at its ends are written.
//
// A page handed back comes back as the program image holds it, so this is
// only for stores of static storage duration whose start value is zero bytes,
// and both are compile-time requirements: ZeroStaticStore takes the store as
// a template argument, which only a variable of static storage duration can
// be, and a store registered with QV_SHARED_ZERO is placed in a zero-filled
// section, where the compiler refuses any start value but zero bytes:
//
//   QV_ZEROED TReplayEvent ReplayEventBuffer[N];
//   QV_SHARED_ZERO(ReplayEventBuffer);
//   ...
//   ZeroStaticStore<ReplayEventBuffer>();

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/FData.h"

// Places a store in the program image's zero-filled part: a start value other
// than zero bytes fails to compile.
#define QV_ZEROED __attribute__((section(".bss.qv_zeroed")))

namespace qv {

namespace zero_detail {

// Writes zeros only over the pages that are not zero already.
inline void ZeroWrittenPages(unsigned char* bytes, size_t size) {
  constexpr size_t kBlock = 4096;
  static const unsigned char zeros[kBlock] = {};
  for (size_t at = 0; at < size; at += kBlock) {
    const size_t n = size - at < kBlock ? size - at : kBlock;
    if (std::memcmp(bytes + at, zeros, n) != 0) std::memset(bytes + at, 0, n);
  }
}

// Zeroes bytes of a QV_ZEROED store, handing its whole pages back.
inline void HandBackPages(unsigned char* bytes, size_t size) {
  // Small stores are compared and written; the system call pays off for large ones.
  constexpr size_t kHandBackFrom = size_t{1} << 20;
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

}  // namespace zero_detail

// Zeroes the bytes from..to of `store`, a QV_ZEROED variable, writing only
// the pages that are not zero (the whole store by default).
template <auto& store>
void ZeroStaticStore(size_t from = 0, size_t to = sizeof(store)) {
  static_assert(std::is_trivially_copyable_v<std::remove_reference_t<decltype(store)>>,
                "a store is zeroed as plain bytes");
  if (from >= to || to > sizeof(store)) return;
  zero_detail::HandBackPages(reinterpret_cast<unsigned char*>(&store) + from, to - from);
}

}  // namespace qv

// g++ takes a section from a declaration after the definition, so the
// registration itself places the store: a store registered here cannot start
// with other bytes even when its definition lacks QV_ZEROED (clang only takes
// the mark from the definition).
#if defined(__clang__)
#define QV_ZEROED_PLACE(var) static_assert(true)
#else
#define QV_ZEROED_PLACE(var) extern QV_ZEROED std::remove_reference_t<decltype(var)> var
#endif

// Registers a large store defined just above in the same file (QV_ZEROED);
// the reset zeroes it with ZeroStaticStore.
#define QV_SHARED_ZERO(var)                                               \
  QV_ZEROED_PLACE(var);                                                   \
  [[maybe_unused]] static const bool QV_SHARED_CAT(qvShared_, __LINE__) = \
      ::qv::shared_detail::RegisterZeroed(&(var), sizeof(var), #var, [] { ::qv::ZeroStaticStore<var>(); })
