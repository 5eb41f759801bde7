#pragma once
// The text of freedesktop desktop entries: the quoting and escaping of their
// values and Exec lines, and the program's own entry made from the shipped
// one.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The class of the program's windows (their WM_CLASS) and the StartupWMClass
// of its desktop entries: a desktop shell ties the windows to the entry by it.
inline constexpr std::string_view kWindowClass = "gridprowler-quorvex";

// The program an Exec value runs: its first word, unquoted and unescaped.
std::string ExecProgram(std::string_view value);
// One argument of an Exec line as written in a desktop file: quoted when it
// holds a reserved character, "%" doubled, backslashes escaped for the
// string value. Nothing for a text with a control character.
std::optional<std::string> DesktopExecArgument(std::string_view argument);
// The program file as the first word of an Exec line (DesktopExecArgument),
// or nothing when its path cannot be one: it is empty or not UTF-8, holds a
// control character (a line break would end the value), or holds a "%" (a
// launcher looks for the program by its path as written, and would look for
// it with "%%"). `refusal`, when given, gets the reason, empty for none.
std::optional<std::string> ExecProgramWord(const std::filesystem::path& exe, std::string* refusal = nullptr);
// The shipped entry with its Exec line (and TryExec, when present) naming
// the program file, its arguments kept as written; the entry is made up when
// the shipped text is empty. Nothing when the program path cannot be written
// into an Exec line (ExecProgramWord, whose reason goes to `refusal`, empty
// for the other failure), or an Exec line of the shipped entry does not split
// into words (an unclosed quote, a reserved character outside quotes).
std::optional<std::string> DesktopEntryForProgram(std::string_view shippedEntry,
                                                  const std::filesystem::path& exe,
                                                  std::string* refusal = nullptr);

// The string escape of desktop files: a backslash is written twice.
std::string EscapedString(std::string_view text);
// Whether a text holds a control character (no desktop file value may).
bool HasControl(std::string_view text);
// The file with key=value set in the group, other lines kept; the group is
// added at the end when the file has none.
std::string WithIniValue(std::string_view text, std::string_view group, std::string_view key,
                         std::string_view value);
// The value of a key in the [Desktop Entry] group of a desktop file.
std::optional<std::string_view> EntryValue(std::string_view text, std::string_view key);

}  // namespace qv
