#include "shell/ToolKeeper.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace qv {
namespace {

// Everything here but StartToolKeeper runs in a child between fork and exec,
// or in the keeper: this process may have other threads, so only system
// calls are made, nothing is allocated and no lock is taken.

// The most rounds of ending the keeper's children (each round ends the
// children found and reaps those that ended; their own children come up to
// the keeper for the next round): bounded, however the processes behave.
constexpr int kMaxRounds = 2000;
// How often the keeper looks whether this process still runs, should its
// death signal have been missed.
constexpr timespec kWaitSlice{0, 100'000'000};
constexpr timespec kRoundPause{0, 1'000'000};
// The keeper's exit status after it was told to stop.
constexpr int kStoppedStatus = 125;

// Puts fd at target with the close-on-exec flag cleared.
bool MoveTo(int fd, int target) {
  if (fd == target) return ::fcntl(fd, F_SETFD, 0) == 0;
  return ::dup2(fd, target) == target;
}

// The program's own process: a group of its own, no blocked signal, its
// standard files, then the program; errno goes back when it cannot run.
[[noreturn]] void RunProgram(const TToolLaunch& launch) {
  ::setpgid(0, 0);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  bool ok = MoveTo(launch.output, 1);
  if (ok && launch.errorsToOutput) {
    ok = ::dup2(1, 2) == 2;
  } else if (ok) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ok = null >= 0 && MoveTo(null, 2);
  }
  if (ok) {
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ok = null >= 0 && MoveTo(null, 0);
  }
  if (ok) ::execve(launch.program, launch.argv, launch.envp);
  const int error = errno;
  if (::write(launch.execError, &error, sizeof error) < 0) ::_exit(127);
  ::_exit(127);
}

// The parent of a process, read from /proc/<pid>/stat ("pid (name) state
// ppid ..."; the name may hold anything, its last ")" ends it); -1 when it
// cannot be read.
pid_t ParentOf(const char* pid) {
  char path[48] = "/proc/";
  size_t at = 6;
  for (size_t i = 0; pid[i] != '\0' && at < sizeof path - 6; ++i) path[at++] = pid[i];
  std::memcpy(path + at, "/stat", 6);
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[512];
  const ssize_t n = ::read(fd, text, sizeof text);
  ::close(fd);
  ssize_t i = n - 1;
  while (i >= 0 && text[i] != ')') --i;
  if (i < 0 || i + 4 >= n) return -1;
  i += 4;  // past ") S "
  pid_t parent = 0;
  for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) parent = parent * 10 + (text[i] - '0');
  return parent;
}

// Ends (SIGKILL) every child of the keeper, found among all processes.
void EndChildren(pid_t keeper) {
  const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc < 0) return;
  // Entries of getdents64: inode (8 bytes), offset (8), record length (2),
  // type (1), then the name with its terminating zero.
  constexpr size_t kLengthAt = 16, kNameAt = 19;
  alignas(8) char entries[4096];
  long n;
  while ((n = ::syscall(SYS_getdents64, proc, entries, sizeof entries)) > 0) {
    for (long at = 0; at < n;) {
      uint16_t length;
      std::memcpy(&length, entries + at + kLengthAt, sizeof length);
      const char* name = entries + at + kNameAt;
      at += length;
      if (name[0] < '1' || name[0] > '9' || ParentOf(name) != keeper) continue;
      pid_t child = 0;
      for (const char* c = name; *c >= '0' && *c <= '9'; ++c) child = child * 10 + (*c - '0');
      ::kill(child, SIGKILL);
    }
  }
  ::close(proc);
}

// Reaps the children that ended; false once the keeper has none left.
bool ChildrenLeft() {
  for (;;) {
    const pid_t done = ::waitpid(-1, nullptr, WNOHANG);
    if (done > 0) continue;
    return !(done < 0 && errno == ECHILD);
  }
}

// Ends every process below the keeper: what the program left behind came up
// to the keeper when its parent ended, and comes up round by round.
void EndDescendants() {
  const pid_t keeper = ::getpid();
  for (int round = 0; round < kMaxRounds && ChildrenLeft(); ++round) {
    EndChildren(keeper);
    ::nanosleep(&kRoundPause, nullptr);
  }
}

// Waits until the program ends (false, with its wait status) or the keeper is
// told to stop or this process has ended (true; the program is not reaped
// then, so its process group's id stays its own). Orphans that end
// meanwhile are reaped.
bool WaitForProgram(pid_t program, pid_t parent, const sigset_t& waited, int& status) {
  for (;;) {
    pid_t done;
    while ((done = ::waitpid(-1, &status, WNOHANG)) > 0)
      if (done == program) return false;
    siginfo_t info;
    if (::sigtimedwait(&waited, &info, &kWaitSlice) == SIGTERM || ::getppid() != parent) return true;
  }
}

// The keeper: reaper of its descendants, waits for the program, then ends
// everything left below it and ends as the program did.
[[noreturn]] void RunKeeper(const TToolLaunch& launch, pid_t parent) {
  // SIGTERM and the children's ends are waited for; the terminal's signals
  // wait too: this process decides, and stops the keeper when it ends.
  sigset_t waited, blocked;
  sigemptyset(&waited);
  sigaddset(&waited, SIGCHLD);
  sigaddset(&waited, SIGTERM);
  blocked = waited;
  sigaddset(&blocked, SIGINT);
  sigaddset(&blocked, SIGHUP);
  sigaddset(&blocked, SIGQUIT);
  sigaddset(&blocked, SIGPIPE);
  ::sigprocmask(SIG_SETMASK, &blocked, nullptr);
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  ::sigaction(SIGCHLD, &standard, nullptr);  // an ignored SIGCHLD would reap by itself
  if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) ::_exit(kStoppedStatus);
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  const pid_t program = ::fork();
  if (program == 0) RunProgram(launch);
  if (program < 0) {
    const int error = errno;
    if (::write(launch.execError, &error, sizeof error) < 0) ::_exit(127);
    ::_exit(127);
  }
  ::setpgid(program, program);
  ::close(launch.output);
  ::close(launch.execError);
  int status = 0;
  const bool stopped = WaitForProgram(program, parent, waited, status);
  if (stopped) ::kill(-program, SIGKILL);  // the program and its group at once
  EndDescendants();
  if (stopped) ::_exit(kStoppedStatus);
  if (WIFEXITED(status)) ::_exit(WEXITSTATUS(status));
  ::kill(::getpid(), SIGKILL);  // it did not exit normally, nor does the keeper
  ::_exit(kStoppedStatus);
}

}  // namespace

pid_t StartToolKeeper(const TToolLaunch& launch, TError* error) {
  const pid_t parent = ::getpid();
  const pid_t keeper = ::fork();
  if (keeper == 0) RunKeeper(launch, parent);
  if (keeper < 0) FailErrno(error, "cannot start a process");
  return keeper;
}

}  // namespace qv
