/*
 * Answers --help, -h, --version and unknown options before the game starts, and writes such an
 * answer out. CommandLineAnswer walks the arguments and passes over the toolkit's own options,
 * together with the separate value that follows one of them. It decides on the first other
 * argument. WriteCommandLineAnswer then writes the answer's two texts and turns a failed write
 * into kCommandLineUnwritten.
 */
#include "shell/CommandLine.h"

#include <array>
#include <cerrno>
#include <string_view>

#include "base/Error.h"

namespace qv {
namespace {

constexpr std::string_view kProgram = "gridprowler-quorvex";

constexpr std::string_view kHelp =
    "Usage: gridprowler-quorvex [REPLAY.qvf | DEBUGMODE]\n"
    "       gridprowler-quorvex --help | --version\n"
    "\n"
    "Gridprowler Quorvex, a mine-field puzzle with replays, statistics and live counters.\n"
    "\n"
    "  REPLAY.qvf   play the replay file back at once\n"
    "  DEBUGMODE    save the debug protocol right after the start\n"
    "  --help       print this help and end\n"
    "  --version    print the program's name and version and end\n"
    "\n"
    "Only the first argument counts. The player's files are kept in the folder that\n"
    "QUORVEX_HOME names, else in ~/.local/share/gridprowler-quorvex; see the manual\n"
    "page gridprowler-quorvex(6).\n";

// The toolkit's own options, which it takes out of the arguments itself;
// `value`: the option is followed by a value (unless written "-option=value").
struct TToolkitOption {
  std::string_view name;
  bool value;
};
// Names as written after one or two dashes. An argument matches only by its whole name before any
// '=', so "-stylex" is not a toolkit option.
constexpr auto kToolkitOptions = std::to_array<TToolkitOption>({
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"geometry", true},
    {"qwindowicon", true},
    {"icon", true},
    {"qwindowtitle", true},
    {"title", true},
    {"session", true},
    {"display", true},
    {"name", true},
    {"visual", true},
    {"ncols", true},
    {"cmap", true},
    {"im", true},
    {"inputstyle", true},
    {"style", true},
    {"stylesheet", true},
    {"qmljsdebugger", false},
    {"reverse", false},
    {"widgetcount", false},
    {"nograb", false},
    {"dograb", false},
    {"sync", false},
});

// The toolkit option an argument is, if any ("-style", "--style", "-style=x").
const TToolkitOption* ToolkitOption(std::string_view argument) {
  // A lone "-" leaves an empty name and matches nothing; the caller then takes it as the first
  // argument. "--" also matches nothing but is refused as an unknown option.
  if (!argument.starts_with('-')) return nullptr;
  argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
  const std::string_view name = argument.substr(0, argument.find('='));
  for (const TToolkitOption& option : kToolkitOptions)
    if (option.name == name) return &option;
  return nullptr;
}

// Writes the text whole and flushes it; false when not, and then error is
// `what` with the system's reason when it gave one.
bool WriteWhole(std::FILE* stream, const std::string& text, std::string_view what = {},
                TError* error = nullptr) {
  // errno is cleared first so that a reason left by an earlier call is not reported. The flush
  // runs even after a short write, and only a full write, a good flush and a clear error flag
  // together count as success.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  if (std::fflush(stream) == 0 && written && std::ferror(stream) == 0) return true;
  const int code = errno;
  return code != 0 ? FailErrno(error, what, code) : Fail(error, std::string(what));
}

}  // namespace

std::optional<TCommandLineAnswer> CommandLineAnswer(const std::vector<std::string>& arguments) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (const TToolkitOption* option = ToolkitOption(argument)) {
      // "-style fusion --help" skips "fusion" and answers with the help; "-style=fusion" carries
      // its value and skips nothing.
      if (option->value && argument.find('=') == std::string::npos) ++i;  // its value
      continue;
    }
    if (argument == "--help" || argument == "-h") return TCommandLineAnswer{0, std::string(kHelp), {}};
    if (argument == "--version")
      return TCommandLineAnswer{0, "Gridprowler Quorvex " + std::string(QV_VERSION) + "\n", {}};
    // Any other argument that starts with '-' and is longer than one character is refused with
    // status 2. A plain first argument ends the scan, so "replay.qvf --help" starts the game.
    if (argument.size() > 1 && argument.starts_with('-'))
      return TCommandLineAnswer{kCommandLineRefused,
                                {},
                                std::string(kProgram) + ": unknown option \"" + argument + "\"\nTry \"" +
                                    std::string(kProgram) + " --help\" for the options.\n"};
    return std::nullopt;  // the first argument: a replay file or DEBUGMODE
  }
  return std::nullopt;
}

int WriteCommandLineAnswer(const TCommandLineAnswer& answer, std::FILE* out, std::FILE* err) {
  TError unwritten;
  // A failed write to the standard output overrides the answer's status, even for a refusal. The
  // reason is then written to the error stream as far as it can be.
  if (!WriteWhole(out, answer.out, "cannot write to the standard output", &unwritten)) {
    WriteWhole(err, std::string(kProgram) + ": " + unwritten.message + "\n");
    return kCommandLineUnwritten;
  }
  // A failed write to the error stream changes only a status of 0; a refusal keeps status 2
  // whether or not its message was written.
  if (!answer.err.empty() && !WriteWhole(err, answer.err) && answer.status == 0) return kCommandLineUnwritten;
  return answer.status;
}

}  // namespace qv
