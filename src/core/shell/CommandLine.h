#pragma once
// The arguments that are answered before the game starts (and before any
// window or display is needed): the help text, the version, and a clear
// refusal of an option the program does not know. Everything else starts
// the game, which takes its first argument as a replay file or DEBUGMODE.

#include <optional>
#include <string>
#include <vector>

namespace qv {

// The exit status of a refused command line.
constexpr int kCommandLineRefused = 2;

// What the program prints and the status it ends with.
struct TCommandLineAnswer {
  int status = 0;
  std::string out;  // for the standard output
  std::string err;  // for the error output
};

// The answer to the arguments (without the program's own name); nothing when
// the game starts. The toolkit's own options ("-style fusion", "-display :1",
// ...) are left to the toolkit; of the rest only the first argument counts.
std::optional<TCommandLineAnswer> CommandLineAnswer(const std::vector<std::string>& arguments);

}  // namespace qv
