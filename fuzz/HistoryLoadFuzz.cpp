// The history load on any bytes: "history.dat" and, when the first byte is
// odd, a leftover "history.tmp" cut from the same input.
#include <cstddef>
#include <cstdint>

#include "HistoryFuzzSupport.h"
#include "base/DebugProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qv;
  namespace fs = std::filesystem;
  const fs::path& folder = fuzz::ScratchFolder();
  std::error_code ec;
  for (const auto& f : fs::directory_iterator(folder, ec)) fs::remove(f.path(), ec);
  Options.LastPath = folder.string();
  ResetDebugProtocol();
  size_t datSize = size;
  if (size > 0 && (data[0] & 1) != 0) {
    datSize = size / 2;
    fuzz::WriteFile(folder / "history.tmp", data + datSize, size - datSize);
  }
  fuzz::WriteFile(folder / "history.dat", data, datSize);
  const bool valid = IsValidHistoryFile(folder / "history.dat");
  LoadHistoryFile();
  fuzz::CheckList();
  if (valid) {  // a valid file is never moved or changed
    if (fs::file_size(folder / "history.dat") != datSize) std::abort();
    if (GamesPerMode[0] + GamesPerMode[1] + GamesPerMode[2] != HistoryEndIndex()) std::abort();
  } else if (!IsValidHistoryFile(folder / "history.dat")) {
    std::abort();  // the load leaves a valid file behind
  }
  return 0;
}
