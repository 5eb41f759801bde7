#include "base/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>
#include <vector>

#include "base/CaptionKeys.h"
#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/Decimal.h"
#include "base/FCap.h"
#include "base/FData.h"
#include "base/SafeFile.h"

namespace qv {

namespace fs = std::filesystem;

// An append of a full history takes some tens of milliseconds; a holder that
// keeps a lock for seconds is stuck, and waiting longer would only freeze
// this instance too.
std::chrono::milliseconds InstanceLockWait{5000};
QV_SHARED(InstanceLockWait);

namespace {

// A lock this process holds, and how many TInstanceLock objects share it.
struct THeldLock {
  fs::path file;
  TFileHandle fd;
  int depth = 0;
};

struct TLocks {
  std::vector<THeldLock> held;
  // Lock files whose holder kept them past a whole wait, until this process
  // takes them again.
  std::vector<fs::path> stuck;
  // Messages held back while a lock is held.
  std::vector<std::string> messages;
};
TLocks g_locks;
void ForgetLocks() {
  g_locks = {};
}
QV_SHARED_RESET_OF(ForgetLocks, g_locks);

THeldLock* HeldLock(const fs::path& file) {
  const auto it = std::find_if(g_locks.held.begin(), g_locks.held.end(),
                               [&](const THeldLock& lock) { return lock.file == file; });
  return it == g_locks.held.end() ? nullptr : &*it;
}

bool MarkedStuck(const fs::path& file) {
  return std::find(g_locks.stuck.begin(), g_locks.stuck.end(), file) != g_locks.stuck.end();
}

void MarkStuck(const fs::path& file, bool stuck) {
  std::erase(g_locks.stuck, file);
  if (stuck) g_locks.stuck.push_back(file);
}

// Opens (or creates) the lock file, once its name is cleared of an entry
// that is no file. Read access is enough to lock a file, so another user's
// lock file in a shared folder is used read-only. Only a regular file serves;
// a link is not followed.
TFileHandle OpenLockFile(const fs::path& path, TError* error) {
  if (!ClearOwnFileName(path, error)) return {};
  const int flags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  TFileHandle fd(::open(path.c_str(), O_RDWR | flags, 0666));
  if (fd.get() < 0 && errno == EACCES) fd = TFileHandle(::open(path.c_str(), O_RDONLY | flags, 0666));
  struct stat info {};
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) {
    const int code = errno;
    FailErrno(error, "cannot open " + path.string(), code);
    return {};
  }
  if (!S_ISREG(info.st_mode)) {
    Fail(error, path.string() + " is not a file");
    return {};
  }
  return fd;
}

enum class TLockTry : uint8_t { Taken, HeldElsewhere, Failed };

// Takes the lock of the open file, polling while another process holds it,
// at most `wait` (none: one try).
TLockTry WaitForLock(int fd, const fs::path& path, std::chrono::milliseconds wait, TError* error) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::microseconds(250);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return TLockTry::Taken;
    const int code = errno;
    if (code == EINTR) continue;
    if (code != EWOULDBLOCK) {
      FailErrno(error, "cannot lock " + path.string(), code);
      return TLockTry::Failed;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      *error = {wait.count() > 0
                    ? "another running instance kept " + path.string() + " locked for more than " +
                          DecimalText(static_cast<uint64_t>(wait.count())) + " ms"
                    : "another running instance holds " + path.string() +
                          ", and kept it past a whole wait before: not waited for again",
                EWOULDBLOCK};
      return TLockTry::HeldElsewhere;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(4000));
  }
}

}  // namespace

TInstanceLock::TInstanceLock(fs::path file, TLockWait wait) : file_(std::move(file)) {
  if (THeldLock* held = HeldLock(file_)) {
    ++held->depth;
    held_ = true;
    return;
  }
  TFileHandle fd = OpenLockFile(file_, &error_);
  if (fd.get() < 0) {
    DebugLog(file_.filename().string() + " not used, going ahead without it: " + error_.message);
    return;
  }
  const bool tryOnce = wait == TLockWait::UnlessStuck && MarkedStuck(file_);
  switch (WaitForLock(fd.get(), file_, tryOnce ? std::chrono::milliseconds(0) : InstanceLockWait, &error_)) {
    case TLockTry::Taken:
      MarkStuck(file_, false);
      g_locks.held.push_back({file_, std::move(fd), 1});
      held_ = true;
      return;
    case TLockTry::HeldElsewhere:
      MarkStuck(file_, true);
      heldElsewhere_ = true;
      DebugLog(file_.filename().string() + " not taken: " + error_.message);
      return;
    case TLockTry::Failed:
      DebugLog(file_.filename().string() + " not used, going ahead without it: " + error_.message);
      return;
  }
}

TInstanceLock::~TInstanceLock() {
  if (!held_) return;
  THeldLock* held = HeldLock(file_);
  if (held == nullptr || --held->depth > 0) return;
  std::erase_if(g_locks.held, [&](const THeldLock& lock) { return lock.file == file_; });  // lets go of it
  if (!g_locks.held.empty()) return;
  const std::vector<std::string> messages = std::exchange(g_locks.messages, {});
  for (const std::string& text : messages) ShowInfo(text);
}

void ShowInfoOutsideLocks(const std::string& text) {
  if (g_locks.held.empty())
    ShowInfo(text);
  else
    g_locks.messages.push_back(text);
}

bool ClearOwnFileName(const fs::path& path, TError* error) {
  struct stat found {};
  if (::lstat(path.c_str(), &found) != 0 || S_ISREG(found.st_mode)) return true;
  fs::path moved;
  TError moveError;
  if (!MoveAsideUnique(path, path.filename().string() + "_moved", "", moved, &moveError)) {
    struct stat now {};
    // Another instance may have moved it meanwhile.
    if (::lstat(path.c_str(), &now) != 0 || S_ISREG(now.st_mode)) return true;
    DebugLog(path.filename().string() + " is no file and stays in the way: " + moveError.message);
    if (error != nullptr) *error = std::move(moveError);
    return false;
  }
  struct stat movedInfo {};
  if (::lstat(moved.c_str(), &movedInfo) != 0 || movedInfo.st_dev != found.st_dev ||
      movedInfo.st_ino != found.st_ino) {
    // Another instance put its own file there meanwhile: it goes back.
    RenameNoReplace(moved, path);
    return true;
  }
  DebugLog(path.filename().string() + " was no file: moved to " + moved.filename().string());
  ShowInfoOutsideLocks(Caption(kCapAnEntryThatWasNo) + "\r\n\"" + moved.string() + "\"");
  return true;
}

}  // namespace qv
