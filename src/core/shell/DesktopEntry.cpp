#include "shell/DesktopEntry.h"

#include <algorithm>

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
    "MimeType=application/x-quorvex-replay;\n";

bool IsReserved(char c) {
  return std::string_view(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos;
}

// The arguments of an Exec value after its program: everything behind the
// first (possibly quoted) word.
std::string_view ExecArguments(std::string_view value) {
  size_t i = 0;
  if (!value.empty() && value[0] == '"') {
    for (i = 1; i < value.size(); ++i) {
      if (value[i] == '\\') {
        ++i;
      } else if (value[i] == '"') {
        ++i;
        break;
      }
    }
  } else {
    i = value.find_first_of(" \t");
    if (i == std::string_view::npos) i = value.size();
  }
  return value.substr(std::min(i, value.size()));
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

std::optional<std::string> DesktopEntryForProgram(std::string_view shippedEntry, const fs::path& exe) {
  const std::string path = exe.string();
  if (!IsValidUtf8(path)) return std::nullopt;
  const std::optional<std::string> program = DesktopExecArgument(path);
  if (!program) return std::nullopt;
  const std::string_view text = shippedEntry.empty() ? kFallbackEntry : shippedEntry;
  std::string out;
  bool entryGroup = false, execWritten = false;
  std::string_view rest = text, line;
  while (NextLine(rest, line, "\n")) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with("[")) entryGroup = line == "[Desktop Entry]";
    if (line.starts_with("Exec=")) {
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
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    const char next = i + 1 < value.size() ? value[i + 1] : '\0';
    const size_t escape = std::string_view("s\\ntr").find(next);
    if (c == '\\' && next != '\0' && escape != std::string_view::npos) {
      text += " \\\n\t\r"[escape];
      ++i;
    } else {
      text += c;
    }
  }
  if (!text.starts_with('"')) return text.substr(0, text.find_first_of(" \t"));
  std::string word;
  for (size_t i = 1; i < text.size() && text[i] != '"'; ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    word += text[i];
  }
  return word;
}

}  // namespace qv
