/*
 * Keeps the registry of shared state in one vector that the Register functions fill from static
 * initialisers. Each entry carries its own reset, and for zeroed stores a dirty and an at-start
 * check as well. ResetSharedState walks the registry in three passes: seams first, then variables,
 * then reset functions. Part entries are only listed; the function entry that owns them puts them
 * back.
 */
#include "base/FData.h"

namespace qv {
namespace {

// A function-local static is built on first use, so registrations from other files' static
// initialisers find it constructed whatever order those files are initialised in.
std::vector<TSharedEntry>& Entries() {
  static std::vector<TSharedEntry> entries;
  return entries;
}

bool AllZero(const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

}  // namespace

bool RegisterShared(TSharedEntry entry) {
  Entries().push_back(std::move(entry));
  return true;
}

bool RegisterResetFunction(const char* name, void (*reset)(), const void* address, size_t size) {
  TSharedEntry e{TSharedEntry::TKind::Function, name, address, size};
  e.reset = reset;
  return RegisterShared(std::move(e));
}

bool RegisterResetPart(const char* name, void (*reset)(), const void* address, size_t size) {
  // The part is put back by its function's own entry.
  (void)reset;
  return RegisterShared(TSharedEntry{TSharedEntry::TKind::Part, name, address, size});
}

const std::vector<TSharedEntry>& SharedEntries() {
  return Entries();
}

bool shared_detail::RegisterZeroed(void* data, size_t size, const char* name, void (*reset)()) {
  TSharedEntry e{TSharedEntry::TKind::Variable, name, data, size};
  e.reset = reset;
  // Flips the first and the last byte so an all-zero store becomes nonzero. For a one-byte store
  // both flips hit the same byte: 0xA5 ^ 0x5A gives 0xFF, still nonzero.
  e.dirty = [data, size] {
    auto* bytes = static_cast<unsigned char*>(data);
    bytes[0] ^= 0xA5;
    bytes[size - 1] ^= 0x5A;
  };
  // The start value of such a store is all zero bytes, so the check scans every byte rather than
  // comparing against a saved copy.
  e.atStart = [data, size] { return AllZero(data, size); };
  return RegisterShared(std::move(e));
}

// Part entries are skipped here; their variables come back through the Function entry that names
// them.
void ResetSharedState() {
  for (const TSharedEntry& e : Entries())
    if (e.kind == TSharedEntry::TKind::Seam) e.reset();
  for (const TSharedEntry& e : Entries())
    if (e.kind == TSharedEntry::TKind::Variable) e.reset();
  for (const TSharedEntry& e : Entries())
    if (e.kind == TSharedEntry::TKind::Function) e.reset();
}

}  // namespace qv
