#pragma once
// Shared by the history fuzz targets: a scratch folder on a memory file
// system and the invariants every load or import must leave behind.

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/Options.h"
#include "history/HistoryFile.h"

namespace qv::fuzz {

inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    std::string tmpl =
        (std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp") + std::string("/qvfuzz-XXXXXX");
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    return std::filesystem::path(tmpl);
  }();
  return folder;
}

inline void WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

// Every listed game is possible, and everything from the end entry on is zero.
inline void CheckList() {
  const uint32_t end = HistoryEndIndex();
  for (uint32_t i = 0; i < end; ++i)
    if (!IsPossibleHistoryEntry(HistoryEntries[i])) std::abort();
  for (uint32_t i = end; i <= kHistoryCapacity && i < end + 64; ++i)
    if (!(HistoryEntries[i] == THistoryEntry{})) std::abort();
}

}  // namespace qv::fuzz
