/*
 * Finds the desktop's mouse settings program and formats the X pointer acceleration for the Mouse
 * Speed menu item's text and check mark. DesktopDataFolders supplies the ordered folder list that
 * FindMouseSettingsCommand searches for known desktop entries. The Exec value of a found entry is
 * split into arguments, and the entry is used only when its program exists.
 */
#include "shell/MouseSettings.h"

#include <unistd.h>
#include <cstdlib>
#include <utility>

#include "base/AsciiText.h"
#include "base/Decimal.h"
#include "base/SafeFile.h"
#include "shell/ProcessRunner.h"

namespace qv {
namespace fs = std::filesystem;
namespace {

// The mouse pages of the common desktops' settings programs.
constexpr const char* kMouseEntries[] = {
    "gnome-mouse-panel.desktop", "org.gnome.Settings-mouse-panel.desktop",
    "kcm_mouse.desktop",         "xfce-mouse-settings.desktop",
    "mate-mouse.desktop",        "cinnamon-settings-mouse.desktop",
    "lxinput.desktop",           "lxqt-config-input.desktop"};

// The Exec value of the [Desktop Entry] group, unless the entry is hidden.
std::optional<std::string> ExecOfEntry(const std::string& text) {
  std::optional<std::string> exec;
  bool inEntry = false;
  std::string_view rest = text, line;
  // Lines are split at LF and a trailing CR is removed, so CR LF files read the same.
  while (NextLine(rest, line, "\n")) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() == '[') {
      // Every group header resets the state, so only keys under a [Desktop Entry] header count.
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    if (!inEntry) continue;
    // Hidden=true rejects the entry even when Exec came earlier; with several Exec lines, the last
    // one wins.
    if (line == "Hidden=true") return std::nullopt;
    if (line.starts_with("Exec=")) exec = std::string(line.substr(5));
  }
  return exec;
}

bool ProgramExists(const std::string& program) {
  // A path containing '/' is checked for execute permission as given; a bare name is looked up
  // with FindTool.
  if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
  return FindTool(program).has_value();
}

}  // namespace

std::string MouseSpeedText(std::optional<std::pair<uint16_t, uint16_t>> acceleration, uint16_t threshold) {
  // No reading or a zero divisor gives "unknown"; (2, 1) with threshold 4 gives "acceleration 2/1
  // from 4 pixels".
  if (!acceleration || acceleration->second == 0) return "unknown";
  return "acceleration " + DecimalText(acceleration->first) + "/" + DecimalText(acceleration->second) +
         " from " + DecimalText(threshold) + " pixels";
}

bool MouseSpeedChecked(std::optional<std::pair<uint16_t, uint16_t>> acceleration) {
  // An acceleration of 2/1 is checked, 1/1 is not.
  return acceleration && acceleration->first > acceleration->second;
}

std::vector<std::string> SplitDesktopExec(std::string_view exec) {
  std::vector<std::string> args;
  std::string current;
  bool inArg = false, quoted = false;
  // foo "a b" %U x%%y gives foo, a b and x%y: the quotes join a b, %U adds nothing and opens no
  // argument, and %% becomes %.
  for (size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < exec.size()) {
        current += exec[++i];
      } else {
        current += c;
      }
    } else if (c == ' ' || c == '\t') {
      if (inArg) args.push_back(std::exchange(current, {}));
      inArg = false;
    } else if (c == '"') {
      quoted = inArg = true;
    } else if (c == '%' && i + 1 < exec.size()) {
      if (exec[++i] == '%') current += '%';
      inArg = inArg || !current.empty();
    } else {
      current += c;
      inArg = true;
    }
  }
  if (inArg && !current.empty()) args.push_back(current);
  return args;
}

std::optional<std::vector<std::string>> FindMouseSettingsCommand(const std::vector<fs::path>& dataFolders) {
  for (const char* entry : kMouseEntries)
    for (const fs::path& folder : dataFolders) {
      // Each entry is read with a 1 MiB limit; an absent or unreadable file moves on to the next
      // folder.
      const auto file = ReadWholeFile<std::string>(folder / "applications" / entry, 1 << 20);
      if (file.status != TReadStatus::Ok) continue;
      const auto exec = ExecOfEntry(file.bytes);
      // ExecOfEntry also gives nothing for an entry without Exec, which ends this entry name the
      // same way.
      if (!exec) break;  // hidden here: an earlier folder overrides the later ones
      auto args = SplitDesktopExec(*exec);
      if (!args.empty() && ProgramExists(args[0])) return args;
      // The first readable copy decides: if its program is missing, later folders' copies of the
      // same entry are not tried, and the next entry name is.
      break;
    }
  return std::nullopt;
}

std::vector<fs::path> DesktopDataFolders() {
  std::vector<fs::path> folders;
  const char* home = std::getenv("XDG_DATA_HOME");
  const char* user = std::getenv("HOME");
  // XDG_DATA_HOME wins when set and non-empty; when neither it nor HOME is set, no user folder is
  // added.
  if (home && *home)
    folders.emplace_back(home);
  else if (user && *user)
    folders.push_back(fs::path(user) / ".local/share");
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string_view list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
  while (!list.empty()) {
    const size_t colon = list.find(':');
    // Empty pieces are skipped: "/a::/b" gives /a and /b.
    if (colon != 0) folders.emplace_back(std::string(list.substr(0, colon)));
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  return folders;
}

}  // namespace qv
