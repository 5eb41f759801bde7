#pragma once
// Locks between running instances of the program on the files of their
// program folder: work that reads a file and replaces it (the history's
// append, load, clear and restore; the rotation of the last three games)
// holds the lock of that work, so two instances never interleave it. Each
// lock is an advisory lock (flock) on a small lock file beside the files; the
// kernel lets go of it when its process ends, also when it is killed.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "base/Error.h"

namespace qv {

// How long taking a lock waits for another process that holds it.
extern std::chrono::milliseconds InstanceLockWait;

// How long a lock is waited for.
enum class TLockWait : uint8_t {
  // The whole wait; but once a holder kept this lock past a whole wait, one
  // try only until this process takes the lock again: a stuck instance
  // freezes this one once, not at every command.
  UnlessStuck,
  // The whole wait in any case: the last chance to write (the shut-down).
  Whole,
};

// Holds the lock on the lock file while it lives. A lock taken while this
// process holds it already shares the outer one.
//
// An entry named like the lock file that is no regular file (a folder, a
// link, a named pipe) is moved aside first (ClearOwnFileName). A lock file
// that still cannot be opened or locked (another user's private file in a
// shared folder, a file system without locks) keeps no instance of this user
// out: the work then goes ahead without the lock, as it did before instances
// locked; only a lock another process holds keeps it back.
class TInstanceLock {
 public:
  explicit TInstanceLock(std::filesystem::path file, TLockWait wait = TLockWait::UnlessStuck);
  ~TInstanceLock();
  TInstanceLock(const TInstanceLock&) = delete;
  TInstanceLock& operator=(const TInstanceLock&) = delete;
  // Whether this process holds the lock.
  bool Held() const { return held_; }
  // Whether another running instance holds it: the work it guards must wait.
  bool HeldElsewhere() const { return heldElsewhere_; }
  // Why the lock is not held.
  const TError& Error() const { return error_; }

 private:
  std::filesystem::path file_;
  bool held_ = false;
  bool heldElsewhere_ = false;
  TError error_;
};

// Shows a message to the player; while this process holds a lock, the
// message waits until every lock is let go of, so an open message box never
// keeps another instance from its work.
void ShowInfoOutsideLocks(const std::string& text);

// Clears the name of a file the program keeps for itself of an entry that
// is no regular file (a folder, a link, a named pipe, a device, a socket):
// that entry is moved aside, under the name with "_moved" (or a free
// "_moved_2", ...) added, logged, and the player is told where it went.
// true when the name is now free or a regular file's; false (error says
// why) when such an entry stays in the way.
bool ClearOwnFileName(const std::filesystem::path& path, TError* error = nullptr);

}  // namespace qv
