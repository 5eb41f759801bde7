#pragma once
// The arguments that are answered before the game starts (and before any
// window or display is needed): the help text, the version, and a clear
// refusal of an option the program does not know. Everything else starts
// the game, which takes its first argument as a replay file or DEBUGMODE.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// The exit status of a refused command line.
constexpr int kCommandLineRefused = 2;
// The exit status of an answer that could not be written whole.
constexpr int kCommandLineUnwritten = 1;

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

// Writes the answer to the two streams and flushes them; returns the status
// to end with: the answer's, or kCommandLineUnwritten (with the reason on the
// error stream, when it takes it) when the output could not be written, so a
// caller never reads a cut answer as a whole one.
int WriteCommandLineAnswer(const TCommandLineAnswer& answer, std::FILE* out, std::FILE* err);

}  // namespace qv
