#include "history/HistoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <vector>

#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/Decimal.h"
#include "base/FData.h"
#include "base/Options.h"
#include "base/SafeFile.h"

namespace qv {

// An append of a full history takes some tens of milliseconds; a holder that
// keeps the lock for seconds is stuck, and waiting longer would only freeze
// this instance too.
std::chrono::milliseconds HistoryLockWait{5000};
QV_SHARED(HistoryLockWait);

namespace {

// The lock file while this process holds the lock, how many THistoryLock
// objects share it, and the messages held back meanwhile.
struct THeldLock {
  TFileHandle fd;
  int depth = 0;
  std::vector<std::string> messages;
};
THeldLock g_held;
void ForgetHeldLock() {
  g_held = {};
}
QV_SHARED_RESET_OF(ForgetHeldLock, g_held);

// Opens (or creates) the lock file. Read access is enough to lock a file,
// so another user's lock file in a shared folder is used read-only. Only a
// regular file serves; a link is not followed.
TFileHandle OpenLockFile(TError* error) {
  const std::filesystem::path path = HistoryLockPath();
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

// Takes the lock of the open file, polling while another process holds it,
// at most HistoryLockWait.
bool WaitForLock(int fd, TError* error) {
  const auto deadline = std::chrono::steady_clock::now() + HistoryLockWait;
  auto pause = std::chrono::microseconds(250);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    const int code = errno;
    if (code == EINTR) continue;
    if (code != EWOULDBLOCK) return FailErrno(error, "cannot lock " + HistoryLockPath().string(), code);
    if (std::chrono::steady_clock::now() >= deadline)
      return Fail(error, "another running instance kept " + HistoryLockPath().string() +
                             " locked for more than " +
                             DecimalText(static_cast<uint64_t>(HistoryLockWait.count())) + " ms");
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(4000));
  }
}

}  // namespace

std::filesystem::path HistoryLockPath() {
  return std::filesystem::path(Options.LastPath) / "history.lock";
}

THistoryLock::THistoryLock() {
  if (g_held.depth > 0) {
    ++g_held.depth;
    held_ = true;
    return;
  }
  TFileHandle fd = OpenLockFile(&error_);
  if (fd.get() < 0 || !WaitForLock(fd.get(), &error_)) {
    DebugLog("history lock not taken: " + error_.message);
    return;
  }
  g_held.fd = std::move(fd);
  g_held.depth = 1;
  held_ = true;
}

THistoryLock::~THistoryLock() {
  if (!held_ || --g_held.depth > 0) return;
  g_held.fd.Close();  // lets go of the lock
  std::vector<std::string> messages = std::move(g_held.messages);
  g_held.messages.clear();
  for (const std::string& text : messages) ShowInfo(text);
}

void ShowHistoryInfo(const std::string& text) {
  if (g_held.depth > 0)
    g_held.messages.push_back(text);
  else
    ShowInfo(text);
}

}  // namespace qv
