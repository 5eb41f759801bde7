#pragma once
// Running the helper programs of the desktop (xdg-mime, gio, ...): finding
// them in PATH and running one with its output collected, and the work that
// waits for them done away from the windows.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The full path of a program found in PATH (an executable regular file);
// nothing when there is none.
std::optional<std::filesystem::path> FindTool(std::string_view name);

struct TToolRun {
  bool found = false;     // the program exists
  int exitCode = -1;      // its exit status (-1 when it did not end normally)
  bool timedOut = false;  // it ran past the time limit and was stopped
  std::string output;     // what it wrote to its standard output (and error, when kept)
  bool Ok() const { return found && exitCode == 0; }
};

// How long a helper program may run before it is stopped.
inline constexpr std::chrono::milliseconds kToolTimeLimit = std::chrono::seconds(15);
// The limit in force (tests shorten it); kToolTimeLimit at start.
std::chrono::milliseconds ToolTimeLimit();
void SetToolTimeLimit(std::chrono::milliseconds limit);

// What a tool's error output is for: the reason of a failure, or nothing
// (a tool whose standard output is an answer).
enum class TToolErrors : uint8_t { WithOutput, Dropped };

// Runs a program found in PATH with the arguments, its standard input empty
// and its output collected until it exits. A program that runs past the time
// limit is stopped. Nothing the program started outlives its run, not even a
// process that left its group or session: what it leaves behind is ended
// when it exits or is stopped, and when this process ends (see ToolKeeper).
// The "NAME=value" entries of `environment` replace this process's variables
// of those names. Safe on any thread.
TToolRun RunTool(std::string_view name, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment = {},
                 TToolErrors errors = TToolErrors::WithOutput);

// The first line of a text, without its line end.
std::string FirstLine(std::string_view text);

// "<tool> failed (exit N): <first line of its output>" for a run that failed;
// "<tool> did not end within N seconds and was stopped" for one that hung.
std::string ToolFailure(std::string_view tool, const TToolRun& run);

// Stops every helper program running now, and makes later ones stop at once
// (the program is ending).
void StopRunningTools();

// Where work that waits for helper programs runs. The window layer installs
// one that runs it on a thread of its own and hands the completion back to
// the user-interface thread, so the windows stay responsive; without one both
// run at once, one after the other. The work must touch no shared state and
// no window: it returns what it found, and the completion reports it.
class IBackgroundWork {
 public:
  virtual ~IBackgroundWork() = default;
  virtual void Run(std::function<void()> work, std::function<void()> done) {
    work();
    done();
  }
};
void SetBackgroundWork(IBackgroundWork* background);
// Takes the runner back when it is the one installed: for its destructor.
void ForgetBackgroundWork(const IBackgroundWork* background);
void RunInBackground(std::function<void()> work, std::function<void()> done);

}  // namespace qv
