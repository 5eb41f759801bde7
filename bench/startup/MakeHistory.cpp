// Writes a history file of N synthetic games (the benchmarks' games, any
// number, also more than the list holds) into a program folder: the start-up
// measurement's large-history cases.
// Usage: startup_history FOLDER N
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "SyntheticHistory.h"
#include "base/SafeFile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER GAMES\n", argv[0]);
    return 2;
  }
  const auto n = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
  const std::filesystem::path file = std::filesystem::path(argv[1]) / "history.dat";
  if (!qv::WriteFileSafely(file, qv::SyntheticHistoryFile(n, 7))) return 1;
  // Written long ago, as a history file is when the program starts: the
  // statistics window may then keep what start-up listed.
  std::error_code ignored;
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) - std::chrono::hours(24),
                                   ignored);
  return 0;
}
