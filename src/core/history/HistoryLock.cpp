/*
 * Places "history.lock" in the folder named by Options.LastPath.
 */
#include "history/HistoryLock.h"

#include "base/Options.h"

namespace qv {

std::filesystem::path HistoryLockPath() {
  return std::filesystem::path(Options.LastPath) / "history.lock";
}

}  // namespace qv
