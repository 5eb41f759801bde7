// The import of the other program's history file on any bytes.
#include <cstddef>
#include <cstdint>

#include "HistoryFuzzSupport.h"
#include "base/DebugProtocol.h"
#include "history/HistoryImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qv;
  const std::filesystem::path file = fuzz::ScratchFolder() / "games.inf";
  fuzz::WriteFile(file, data, size);
  ResetDebugProtocol();
  ClearHistoryEntries();
  HistoryEntries[0] = THistoryEntry{7, 7, 2005, 1, 1, 1, 10, 0, 20, 2, 10, 0, 1};
  ImportExternalHistoryFile(file);
  fuzz::CheckList();
  const size_t rest = size % kCloneRecordSize;
  const bool accepted = rest == 0 || rest == kCloneTrailerSize;
  if (!accepted && HistoryEntries[0].Seconds != 10) std::abort();  // a refused file changes nothing
  if (accepted && HistoryEndIndex() > size / kCloneRecordSize) std::abort();
  return 0;
}
