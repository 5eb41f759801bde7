#pragma once
// Running the helper programs of the desktop (xdg-mime, gio, ...): finding
// them in PATH and running one with its output collected.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The full path of a program found in PATH (an executable regular file);
// nothing when there is none.
std::optional<std::filesystem::path> FindTool(std::string_view name);

struct TToolRun {
  bool found = false;  // the program exists
  int exitCode = -1;   // its exit status (-1 when it did not end normally)
  std::string output;  // what it wrote to its standard output (and error, when kept)
  bool Ok() const { return found && exitCode == 0; }
};

// What a tool's error output is for: the reason of a failure, or nothing
// (a tool whose standard output is an answer).
enum class TToolErrors : uint8_t { WithOutput, Dropped };

// Runs a program found in PATH with the arguments, its standard input empty
// and its output collected; a program that runs too long is killed. The
// "NAME=value" entries of `environment` replace this process's variables of
// those names.
TToolRun RunTool(std::string_view name, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment = {},
                 TToolErrors errors = TToolErrors::WithOutput);

// The first line of a text, without its line end.
std::string FirstLine(std::string_view text);

// "<tool> failed (exit N): <first line of its output>" for a run that failed.
std::string ToolFailure(std::string_view tool, const TToolRun& run);

}  // namespace qv
