// Writes a history file of N synthetic games (the benchmarks' list) into a
// program folder: the start-up measurement's large-history case.
// Usage: startup_history FOLDER N
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "SyntheticHistory.h"
#include "base/SafeFile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER GAMES\n", argv[0]);
    return 2;
  }
  const auto n = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
  if (n > qv::kHistoryCapacity) {
    std::fprintf(stderr, "at most %u games\n", qv::kHistoryCapacity);
    return 2;
  }
  qv::FillSyntheticHistory(n, 7);
  std::string bytes;
  for (uint32_t i = 0; i < n; ++i) {
    const qv::THistoryFileRecord r = qv::EncodeHistoryRecord(qv::HistoryEntries[i]);
    bytes.append(reinterpret_cast<const char*>(r.data()), r.size());
  }
  return qv::WriteFileSafely(std::filesystem::path(argv[1]) / "history.dat", bytes) ? 0 : 1;
}
