#include "shell/DesktopEntry.h"

#include <algorithm>
#include <vector>

#include "base/AsciiText.h"
#include "base/TextDecoding.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Used when the shipped entry cannot be found beside the program.
constexpr std::string_view kFallbackEntry =
    "[Desktop Entry]\n"
    "Type=Application\n"
    "Name=Gridprowler Quorvex\n"
    "Comment=Clear the mine field against the clock, keep replays and statistics\n"
    "Exec=gridprowler-quorvex %f\n"
    "Icon=gridprowler-quorvex\n"
    "Terminal=false\n"
    "Categories=Game;LogicGame;\n"
    "MimeType=application/x-quorvex-replay;\n"
    "StartupWMClass=gridprowler-quorvex\n";

bool IsReserved(char c) {
  return std::string_view(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos;
}

// An Exec value with the string escapes of desktop files undone (the text
// the Exec quoting applies to); ends[i] is where the written form of
// character i ends in the value.
struct TUnescapedExec {
  std::string text;
  std::vector<size_t> ends;
};
TUnescapedExec UnescapedExec(std::string_view value) {
  TUnescapedExec out;
  for (size_t i = 0; i < value.size(); ++i) {
    const char next = i + 1 < value.size() ? value[i + 1] : '\0';
    const size_t escape = std::string_view("s\\ntr").find(next);
    if (value[i] == '\\' && next != '\0' && escape != std::string_view::npos) {
      out.text += " \\\n\t\r"[escape];
      ++i;
    } else {
      out.text += value[i];
    }
    out.ends.push_back(i + 1);
  }
  return out;
}

// The length of the first word of an unescaped Exec text: a quoted word
// runs to its closing quote (a backslash takes the next character), any
// other to the first blank. `closed` tells whether a quoted word was closed.
size_t FirstWordLength(std::string_view text, bool* closed = nullptr) {
  if (closed != nullptr) *closed = false;
  if (!text.starts_with('"')) return std::min(text.find_first_of(" \t"), text.size());
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      if (closed != nullptr) *closed = true;
      return i + 1;
    }
  }
  return text.size();
}

// The arguments of an Exec value after its program, as written: everything
// behind the first (possibly quoted) word.
std::string_view ExecArguments(std::string_view value) {
  const TUnescapedExec exec = UnescapedExec(value);
  const size_t length = FirstWordLength(exec.text);
  return value.substr(length == 0 ? 0 : exec.ends[length - 1]);
}

// Whether an Exec value splits into words as the desktop reads them: each
// quoted word closed and followed by a blank or the end, no reserved
// character outside quotes.
bool IsWellFormedExec(std::string_view value) {
  const std::string text = UnescapedExec(value).text;
  std::string_view rest = text;
  while (!rest.empty()) {
    if (rest.front() == ' ' || rest.front() == '\t') {
      rest.remove_prefix(1);
      continue;
    }
    bool closed = false;
    const size_t length = FirstWordLength(rest, &closed);
    const std::string_view word = rest.substr(0, length);
    if (word.starts_with('"')) {
      if (!closed || (length < rest.size() && rest[length] != ' ' && rest[length] != '\t')) return false;
    } else if (std::any_of(word.begin(), word.end(), IsReserved)) {
      return false;
    }
    rest.remove_prefix(length);
  }
  return true;
}

bool HasFileCode(std::string_view args) {
  for (std::string_view code : {"%f", "%F", "%u", "%U"})
    if (args.find(code) != std::string_view::npos) return true;
  return false;
}

}  // namespace

std::string EscapedString(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

bool HasControl(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

std::string WithIniValue(std::string_view text, std::string_view group, std::string_view key,
                         std::string_view value) {
  std::string out;
  bool inGroup = false, groupSeen = false, written = false;
  std::string_view rest = text, line;
  while (NextLine(rest, line, "\n")) {
    std::string_view bare = line;
    if (!bare.empty() && bare.back() == '\r') bare.remove_suffix(1);
    if (bare.starts_with("[")) {
      if (inGroup && !written) {
        out += std::string(key) + "=" + std::string(value) + "\n";
        written = true;
      }
      inGroup = bare == "[" + std::string(group) + "]";
      groupSeen = groupSeen || inGroup;
    } else if (inGroup && bare.starts_with(std::string(key) + "=")) {
      if (!written) out += std::string(key) + "=" + std::string(value) + "\n";
      written = true;
      continue;
    }
    out += std::string(line) + "\n";
  }
  if (!written) {
    if (!groupSeen) {
      if (!out.empty() && !out.ends_with("\n\n")) out += "\n";
      out += "[" + std::string(group) + "]\n";
    }
    out += std::string(key) + "=" + std::string(value) + "\n";
  }
  return out;
}

std::optional<std::string_view> EntryValue(std::string_view text, std::string_view key) {
  bool entryGroup = false;
  std::string_view rest = text, line;
  while (NextLine(rest, line, "\n")) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with("[")) entryGroup = line == "[Desktop Entry]";
    if (entryGroup && line.starts_with(key) && line.substr(key.size()).starts_with("="))
      return line.substr(key.size() + 1);
  }
  return std::nullopt;
}

std::optional<std::string> DesktopExecArgument(std::string_view argument) {
  if (argument.empty() || HasControl(argument)) return std::nullopt;
  std::string word;
  bool quote = false;
  for (char c : argument) {
    quote = quote || IsReserved(c);
    if (c == '"' || c == '`' || c == '$' || c == '\\') word += '\\';
    word += c;
    if (c == '%') word += '%';
  }
  if (quote) word = "\"" + word + "\"";
  return EscapedString(word);
}

std::optional<std::string> ExecProgramWord(const fs::path& exe, std::string* refusal) {
  const std::string path = exe.string();
  std::string why;
  if (path.empty())
    why = "it is empty";
  else if (!IsValidUtf8(path))
    why = "it is not UTF-8";
  else if (HasControl(path))
    why = "it holds a line break or another control character";
  else if (path.find('%') != std::string::npos)
    why = "it holds a \"%\", with which a desktop's launcher cannot find the program";
  if (refusal != nullptr) *refusal = why;
  if (!why.empty()) return std::nullopt;
  return DesktopExecArgument(path);
}

std::optional<std::string> DesktopEntryForProgram(std::string_view shippedEntry, const fs::path& exe,
                                                  std::string* refusal) {
  const std::optional<std::string> program = ExecProgramWord(exe, refusal);
  if (!program) return std::nullopt;
  const std::string path = exe.string();
  const std::string_view text = shippedEntry.empty() ? kFallbackEntry : shippedEntry;
  std::string out;
  bool entryGroup = false, execWritten = false;
  std::string_view rest = text, line;
  while (NextLine(rest, line, "\n")) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with("[")) entryGroup = line == "[Desktop Entry]";
    if (line.starts_with("Exec=")) {
      // An Exec line that does not split into words as the desktop reads
      // them has no arguments that could be kept.
      if (!IsWellFormedExec(line.substr(5))) return std::nullopt;
      std::string args(ExecArguments(line.substr(5)));
      if (entryGroup && !HasFileCode(args)) args += " %f";
      out += "Exec=" + *program + args + "\n";
      execWritten = execWritten || entryGroup;
    } else if (line.starts_with("TryExec=")) {
      out += "TryExec=" + EscapedString(path) + "\n";
    } else {
      out += std::string(line) + "\n";
    }
  }
  if (!execWritten) return std::nullopt;
  return out;
}

std::string ExecProgram(std::string_view value) {
  // The string escapes of desktop files first, then the quoting of Exec.
  const std::string text = UnescapedExec(value).text;
  const std::string first = text.substr(0, FirstWordLength(text));
  if (!first.starts_with('"')) return first;
  std::string word;
  for (size_t i = 1; i < first.size() && first[i] != '"'; ++i) {
    if (first[i] == '\\' && i + 1 < first.size()) ++i;
    word += first[i];
  }
  return word;
}

}  // namespace qv
