/*
 * Runs desktop helper programs. FindTool walks PATH, and RunTool builds the argument list and the
 * overridden environment and starts the program under a keeper process. Collect polls the output
 * pipe while waiting for the keeper, stopping it at the time limit or once StopRunningTools sets
 * the shared flag. A second pipe carries back an errno when the program itself could not be
 * started.
 */
#include "shell/ProcessRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>

#include "base/FData.h"
#include "base/Seams.h"
#include "shell/ToolKeeper.h"

extern char** environ;

namespace qv {
namespace {

namespace fs = std::filesystem;

// The limit is checked before each chunk is appended, so the output can pass 64 KiB by less than
// one 4096-byte read; later data is read and discarded so the pipe keeps draining.
constexpr size_t kMaxToolOutput = size_t{1} << 16;

std::chrono::milliseconds g_toolTimeLimit = kToolTimeLimit;
QV_SHARED(g_toolTimeLimit);
std::atomic<bool> g_stopTools{false};
void ResumeTools() {
  g_stopTools = false;
}
QV_SHARED_RESET_OF(ResumeTools, g_stopTools);

TSeam<IBackgroundWork> g_background("BackgroundWork");

// This process's environment with the "NAME=value" entries of `overrides`
// in place of the variables of those names.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides) {
  const auto overridden = [&overrides](std::string_view entry) {
    for (const std::string& o : overrides)
      if (entry.starts_with(std::string_view(o).substr(0, o.find('=') + 1))) return true;
    return false;
  };
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e)
    if (!overridden(*e)) env.emplace_back(*e);
  env.insert(env.end(), overrides.begin(), overrides.end());
  return env;
}

}  // namespace

std::optional<fs::path> FindTool(std::string_view name) {
  // Without PATH a default list is searched; an empty element, as in "a::b", is skipped.
  std::string_view dirs = std::getenv("PATH") ? std::getenv("PATH") : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const size_t colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    if (!dir.empty()) {
      const fs::path candidate = fs::path(dir) / name;
      std::error_code ec;
      if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(colon + 1);
  }
}

namespace {

// The output of a finished or stopped program: whatever the pipe holds now.
void Drain(int fd, std::string& output) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // End of file, or an error such as EAGAIN on the empty non-blocking pipe, ends the drain
    // without waiting for more.
    if (n <= 0) return;
    if (output.size() < kMaxToolOutput) output.append(buffer, static_cast<size_t>(n));
  }
}

// Tells the keeper to stop the program and everything it started, and waits
// for it; one that does not end in time is killed.
void StopKeeper(pid_t keeper) {
  constexpr auto kStopLimit = std::chrono::seconds(5);
  ::kill(keeper, SIGTERM);
  const auto until = std::chrono::steady_clock::now() + kStopLimit;
  int status = 0;
  pid_t done;
  // Polls every 2 ms for up to five seconds; a result other than 0 or EINTR ends the wait.
  while ((done = ::waitpid(keeper, &status, WNOHANG)) == 0 || (done < 0 && errno == EINTR)) {
    if (std::chrono::steady_clock::now() > until) {
      ::kill(keeper, SIGKILL);
      // After SIGKILL a blocking wait reaps the keeper so no zombie is left.
      while (::waitpid(keeper, &status, 0) < 0 && errno == EINTR) {
      }
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Waits for the keeper while collecting the program's output: until it ends,
// the time limit passes or the program is ending. Returns its wait status,
// or nothing when it was stopped.
std::optional<int> Collect(pid_t keeper, int out, TToolRun& run) {
  const auto deadline = std::chrono::steady_clock::now() + ToolTimeLimit();
  bool open = true;  // the pipe may still deliver
  for (;;) {
    int status = 0;
    pid_t done;
    while ((done = ::waitpid(keeper, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (done == keeper) {
      // Drain stops at the first empty read, so this reads only what is already in the pipe.
      if (open) Drain(out, run.output);
      return status;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || g_stopTools.load()) {
      StopKeeper(keeper);
      // timedOut is set only when the deadline passed; a stop request returns nothing with
      // timedOut false.
      run.timedOut = left.count() <= 0;
      return std::nullopt;
    }
    // Short slices: an end is noticed even while a pipe is open.
    pollfd p{open ? out : -1, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), open ? 50 : 5)));
    if (ready > 0 && open) {
      const size_t before = run.output.size();
      char buffer[4096];
      const ssize_t n = ::read(out, buffer, sizeof buffer);
      if (n > 0 && before < kMaxToolOutput) run.output.append(buffer, static_cast<size_t>(n));
      // End of file or a real read error marks the pipe done; EINTR and EAGAIN only retry in the
      // next slice.
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) open = false;
    }
  }
}

// The argument or environment list with a null at its end, pointing into the texts.
std::vector<char*> NullTerminated(std::vector<std::string>& texts) {
  std::vector<char*> list;
  // The pointers stay valid only while texts is not resized or destroyed; RunTool keeps args and
  // env alive for the whole run.
  for (std::string& text : texts) list.push_back(text.data());
  list.push_back(nullptr);
  return list;
}

}  // namespace

TToolRun RunTool(std::string_view name, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment, TToolErrors errors) {
  TToolRun run;
  const std::optional<fs::path> program = FindTool(name);
  if (!program) return run;
  run.found = true;
  std::vector<std::string> args{program->string()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env = EnvironmentWith(environment);
  const std::vector<char*> argv = NullTerminated(args), envp = NullTerminated(env);
  int out[2], failed[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return run;
  if (::pipe2(failed, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return run;
  }
  ::fcntl(out[0], F_SETFL, O_NONBLOCK);
  ::fcntl(failed[0], F_SETFL, O_NONBLOCK);
  const TToolLaunch launch{
      program->c_str(), argv.data(), envp.data(), out[1], errors == TToolErrors::WithOutput, failed[1]};
  TError notStarted;
  const pid_t keeper = StartToolKeeper(launch, &notStarted);
  ::close(out[1]);
  ::close(failed[1]);
  std::optional<int> status;
  if (keeper < 0)
    run.output = std::strerror(notStarted.code);
  else
    status = Collect(keeper, out[0], run);
  int error = 0;
  // A full int in the failure pipe replaces the output with that errno's text and drops the
  // status, so exitCode stays -1.
  if (keeper >= 0 && ::read(failed[0], &error, sizeof error) == sizeof error) {
    run.output = std::strerror(error);  // the program could not be run
    status.reset();
  }
  ::close(out[0]);
  ::close(failed[0]);
  // Only a normal exit sets exitCode; death by a signal leaves -1.
  if (status && WIFEXITED(*status)) run.exitCode = WEXITSTATUS(*status);
  return run;
}

std::string FirstLine(std::string_view text) {
  const size_t end = text.find_first_of("\r\n");
  return std::string(text.substr(0, end));
}

std::string ToolFailure(std::string_view tool, const TToolRun& run) {
  if (run.timedOut) {
    // Rounded up to whole seconds: 1500 ms reads as 2 seconds.
    const int64_t seconds = (ToolTimeLimit().count() + 999) / 1000;
    return std::string(tool) + " did not end within " + std::to_string(seconds) +
           (seconds == 1 ? " second" : " seconds") + " and was stopped";
  }
  std::string text = std::string(tool) + " failed";
  // An exit code of -1 leaves out the "(exit N)" part.
  if (run.exitCode >= 0) text += " (exit " + std::to_string(run.exitCode) + ")";
  const std::string line = FirstLine(run.output);
  if (!line.empty()) text += ": " + line;
  return text;
}

std::chrono::milliseconds ToolTimeLimit() {
  return g_toolTimeLimit;
}

void SetToolTimeLimit(std::chrono::milliseconds limit) {
  g_toolTimeLimit = limit;
}

void StopRunningTools() {
  g_stopTools = true;
}

void SetBackgroundWork(IBackgroundWork* background) {
  g_background.Install(background);
}

void ForgetBackgroundWork(const IBackgroundWork* background) {
  // Clears the seam only when this runner is the installed one, so a later replacement is kept.
  if (g_background.Installed() == background) g_background.Install(nullptr);
}

void RunInBackground(std::function<void()> work, std::function<void()> done) {
  g_background.Get().Run(std::move(work), std::move(done));
}

}  // namespace qv
