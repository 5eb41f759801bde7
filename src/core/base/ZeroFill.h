#pragma once
// Zeroes a large store without touching the pages that are still zero. The
// replay buffer and the history list are cleared at start-up and on every new
// game; writing or even reading never-used pages would make the system map
// them, so the whole pages inside a large store are handed back to the system
// instead (it gives them back as zero pages on their next use) and only the
// partial pages at its ends are written.
//
// A page handed back comes back as the program image holds it, so this is
// only for stores of static storage duration placed in the zero-filled part
// of the image, and both are compile-time requirements. QV_ZERO_STATIC_STORE
// takes the store as a template argument, which only a variable of static
// storage duration can be, and hands its pages back only when the compiler
// confirms that the store's declarations seen at the call (its header's too)
// carry QV_ZEROED: that places it in a zero-filled section, where the
// compiler refuses any start value but zero bytes. g++ confirms it, or
// refuses to compile the call. A compiler that cannot tell (clang) gets every
// store cleared by writing its pages that are not zero, which is right for
// any store.
//
//   extern QV_ZEROED TReplayEvent ReplayEventBuffer[N];  // its header
//   QV_ZEROED TReplayEvent ReplayEventBuffer[N];         // its definition
//   QV_SHARED_ZERO(ReplayEventBuffer);
//   ...
//   QV_ZERO_STATIC_STORE(ReplayEventBuffer);  // or (ReplayEventBuffer, from, to)

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/FData.h"

// Places a store in the program image's zero-filled part: a start value other
// than zero bytes fails to compile.
#define QV_ZEROED_SECTION ".bss.qv_zeroed"
#define QV_ZEROED __attribute__((section(QV_ZEROED_SECTION)))

// Whether the declarations of a store seen here place it in the zero-filled
// section, as a constant; false where the compiler cannot tell.
#if defined(__GNUC__) && !defined(__clang__)
#define QV_ZEROED_KNOWN(var) __builtin_has_attribute(var, section(QV_ZEROED_SECTION))
#define QV_ZEROED_CHECKED true
#else
#define QV_ZEROED_KNOWN(var) false
#define QV_ZEROED_CHECKED false
#endif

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

// Whether a store is known to be QV_ZEROED; where the compiler can tell, a
// store that is not fails to compile.
template <bool known>
constexpr bool KnownZeroed() {
  static_assert(known || !QV_ZEROED_CHECKED,
                "a store cleared by handing its pages back must be declared QV_ZEROED, in its header too");
  return known;
}

// Zeroes the bytes from..to of `store` (the whole store by default), writing
// only the pages that are not zero; its whole pages are handed back when
// `zeroed`, the store being known to be QV_ZEROED. QV_ZERO_STATIC_STORE
// finds `zeroed` out.
template <auto& store, bool zeroed>
void ZeroStaticStore(size_t from = 0, size_t to = sizeof(store)) {
  static_assert(std::is_trivially_copyable_v<std::remove_reference_t<decltype(store)>>,
                "a store is zeroed as plain bytes");
  if (from >= to || to > sizeof(store)) return;
  unsigned char* const bytes = reinterpret_cast<unsigned char*>(&store) + from;
  if constexpr (zeroed)
    HandBackPages(bytes, to - from);
  else
    ZeroWrittenPages(bytes, to - from);
}

}  // namespace zero_detail

}  // namespace qv

// Zeroes `store` (or its bytes from..to: QV_ZERO_STATIC_STORE(store, from,
// to)), a QV_ZEROED store of static storage duration, without touching its
// untouched pages.
#define QV_ZERO_STATIC_STORE(store, ...)                                                               \
  ::qv::zero_detail::ZeroStaticStore<store, ::qv::zero_detail::KnownZeroed<QV_ZEROED_KNOWN(store)>()>( \
      __VA_ARGS__)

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
// the reset zeroes it with QV_ZERO_STATIC_STORE.
#define QV_SHARED_ZERO(var)                                               \
  QV_ZEROED_PLACE(var);                                                   \
  [[maybe_unused]] static const bool QV_SHARED_CAT(qvShared_, __LINE__) = \
      ::qv::shared_detail::RegisterZeroed(&(var), sizeof(var), #var, [] { QV_ZERO_STATIC_STORE(var); })
