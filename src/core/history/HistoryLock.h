#pragma once
// The lock that serialises the work on the history files between running
// instances of the program: every append, load (with its recoveries and
// repairs), clear and restore of "history.dat" holds it, so an instance never
// reads a file another one is about to replace, and never removes or renames
// a "history.tmp" another one is writing. The lock file is "history.lock" in
// the program folder.

#include <filesystem>

#include "base/InstanceLock.h"

namespace qv {

// "history.lock" in the program folder.
std::filesystem::path HistoryLockPath();

// Holds the history lock while it lives (see TInstanceLock).
class THistoryLock : public TInstanceLock {
 public:
  explicit THistoryLock(TLockWait wait = TLockWait::UnlessStuck) : TInstanceLock(HistoryLockPath(), wait) {}
};

}  // namespace qv
