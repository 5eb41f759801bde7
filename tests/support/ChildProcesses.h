#pragma once
// Child processes of the tests: a wait with a time limit, and processes of a
// second user (only the superuser can start one) for the tests of files that
// another user owns, in a folder both users reach.

#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace qv::test {

// The second user's ids.
inline constexpr uid_t kOtherUid = 65534;
inline constexpr gid_t kOtherGid = 65534;

// Runs body in a child process of the second user (no supplementary
// groups); the child's id. The child ends with the test program, so a test
// that fails while it waits leaves nothing behind that holds the runner's
// output open. The child ends with status 0 after body unless body ends it
// (127 when it could not become the second user).
inline pid_t AsOtherUser(const std::function<void()>& body) {
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child == 0) {
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(126);
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kOtherGid, kOtherGid, kOtherGid) != 0 ||
        ::setresuid(kOtherUid, kOtherUid, kOtherUid) != 0)
      ::_exit(127);
    body();
    ::_exit(0);
  }
  return child;
}

// Waits for a child at most `limit`, then kills it; its exit status, or -1
// when it was killed or ended by a signal.
inline int WaitBounded(pid_t pid, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    ::usleep(2000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A new folder in /tmp that every user reaches and may write in (sticky, as
// /tmp itself): the temporary folder the tests run under may be private to
// this user. Removed with its content afterwards.
class TSharedFolder {
 public:
  TSharedFolder() {
    std::string pattern = "/tmp/qv-shared-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return;
    path_ = pattern;
    std::filesystem::permissions(path_, std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
  }
  ~TSharedFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TSharedFolder(const TSharedFolder&) = delete;
  TSharedFolder& operator=(const TSharedFolder&) = delete;
  // Empty when it could not be made.
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace qv::test
