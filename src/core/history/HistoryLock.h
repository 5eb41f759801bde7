#pragma once
// The lock that serialises the work on the history files between running
// instances of the program: every append, load (with its recoveries and
// repairs), clear and restore of "history.dat" holds it, so an instance never
// reads a file another one is about to replace, and never removes or renames
// a "history.tmp" another one is writing. It is an advisory lock (flock) on
// "history.lock" in the program folder; the kernel lets go of it when its
// process ends, also when it is killed.

#include <chrono>
#include <filesystem>
#include <string>

#include "base/Error.h"

namespace qv {

// How long taking the lock waits for another process that holds it.
extern std::chrono::milliseconds HistoryLockWait;

// Holds the history lock while it lives. A lock taken while this process
// holds it already shares the outer one. Held() is false when the lock file
// cannot be opened or another process kept the lock past HistoryLockWait;
// Error() then says why.
class THistoryLock {
 public:
  THistoryLock();
  ~THistoryLock();
  THistoryLock(const THistoryLock&) = delete;
  THistoryLock& operator=(const THistoryLock&) = delete;
  bool Held() const { return held_; }
  const TError& Error() const { return error_; }

 private:
  bool held_ = false;
  TError error_;
};

// Shows a message to the player; while this process holds the history lock,
// the message waits until the lock is let go of, so an open message box
// never keeps another instance from writing its history.
void ShowHistoryInfo(const std::string& text);

// "history.lock" in the program folder.
std::filesystem::path HistoryLockPath();

}  // namespace qv
