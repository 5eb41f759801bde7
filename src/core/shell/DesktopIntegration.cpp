#include "shell/DesktopIntegration.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <system_error>

#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/MainView.h"
#include "base/SafeFile.h"
#include "shell/LanguageFile.h"
#include "shell/ProcessRunner.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

std::optional<TDesktopProgram>& InstalledProgram() {
  static std::optional<TDesktopProgram> program;
  return program;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// An XDG base folder: the variable when it holds an absolute path, else the default under HOME.
fs::path XdgBase(const char* name, const fs::path& home, const char* fallback) {
  const fs::path value = Env(name);
  return value.is_absolute() ? value : home / fallback;
}

// The absolute folders of XDG_DATA_DIRS, else its freedesktop default.
std::vector<fs::path> XdgDataDirs() {
  std::vector<fs::path> dirs;
  std::string_view text = std::getenv("XDG_DATA_DIRS") ? std::getenv("XDG_DATA_DIRS") : "";
  while (!text.empty()) {
    const size_t colon = text.find(':');
    const fs::path dir = std::string(text.substr(0, colon));
    if (dir.is_absolute()) dirs.push_back(dir);
    text = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
  }
  if (dirs.empty()) dirs = {"/usr/local/share", "/usr/share"};
  return dirs;
}

void ShortcutFailed(const std::string& reason, std::string* error) {
  DebugLog("desktop shortcut creation fail");
  DebugLog("#desktop shortcut: " + reason);
  if (error != nullptr) *error = reason;
}

}  // namespace

void SetDesktopProgram(TDesktopProgram program) {
  InstalledProgram() = std::move(program);
}

const TDesktopProgram& DesktopProgram() {
  std::optional<TDesktopProgram>& program = InstalledProgram();
  if (!program) {
    TDesktopProgram self;
    std::error_code ec;
    self.exe = fs::read_symlink("/proc/self/exe", ec);
    const fs::path folder = self.exe.parent_path();
    self.shippedDataFolders = {folder / "data", folder / ".." / "share" / "gridprowler-quorvex"};
    program = std::move(self);
  }
  return *program;
}

TXdgFolders XdgFoldersFromEnvironment() {
  TXdgFolders folders;
  folders.home = Env("HOME");
  if (folders.home.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
      folders.home = pw->pw_dir;
  }
  folders.dataHome = XdgBase("XDG_DATA_HOME", folders.home, ".local/share");
  folders.configHome = XdgBase("XDG_CONFIG_HOME", folders.home, ".config");
  folders.dataDirs = XdgDataDirs();
  return folders;
}

std::optional<std::string> ForeignHomeRefusal(const TXdgFolders& folders) {
  if (::geteuid() != 0) return std::nullopt;
  for (const fs::path& folder : {folders.home, folders.dataHome, folders.configHome}) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
      if (errno == ENOENT && folder != folders.home) continue;
      return "the folder " + folder.string() + " cannot be examined as root: nothing is written";
    }
    if (info.st_uid != 0)
      return "running as root for " + folder.string() + ", which belongs to another user: nothing is written";
  }
  return std::nullopt;
}

std::vector<std::string> XdgToolEnvironment(const TXdgFolders& folders) {
  return {"HOME=" + folders.home.string(), "XDG_DATA_HOME=" + folders.dataHome.string(),
          "XDG_CONFIG_HOME=" + folders.configHome.string()};
}

namespace {

// XDG_DESKTOP_DIR of user-dirs.dirs: "$HOME/..." or an absolute path.
std::optional<fs::path> DesktopFolderOfUserDirs(const TXdgFolders& folders) {
  const auto dirs = ReadWholeFile<std::string>(folders.configHome / "user-dirs.dirs", 1 << 16);
  if (dirs.status != TReadStatus::Ok) return std::nullopt;
  std::string_view text = dirs.bytes;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    constexpr std::string_view kKey = "XDG_DESKTOP_DIR=\"";
    if (!line.starts_with(kKey) || !line.ends_with("\"")) continue;
    std::string_view value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
    if (value.starts_with("$HOME"))
      return folders.home / std::string(value.substr(value.starts_with("$HOME/") ? 6 : 5));
    if (value.starts_with("/")) return fs::path(value);
  }
  return std::nullopt;
}

bool IsFolder(const fs::path& path) {
  std::error_code ec;
  return path.is_absolute() && fs::is_directory(path, ec);
}

}  // namespace

fs::path DesktopFolder() {
  const TXdgFolders folders = XdgFoldersFromEnvironment();
  // Only the standard output is the answer: a broken script may complain on
  // its error output and still end well.
  const TToolRun run =
      RunTool("xdg-user-dir", {"DESKTOP"}, XdgToolEnvironment(folders), TToolErrors::Dropped);
  if (run.Ok()) {
    const fs::path folder = FirstLine(run.output);
    if (IsFolder(folder)) return folder;
  } else if (const std::optional<fs::path> folder = DesktopFolderOfUserDirs(folders);
             folder && IsFolder(*folder)) {
    return *folder;
  }
  return folders.home / "Desktop";
}

bool CreateDesktopShortcut(const fs::path& target, const fs::path& linkName, std::string_view arguments,
                           std::string* error) {
  try {
    fs::path file = linkName;
    file.replace_extension(".desktop");
    const std::optional<std::string> program = DesktopExecArgument(target.string());
    const std::string name = linkName.stem().string();
    if (!program || !IsValidUtf8(target.string()) || !IsValidUtf8(name) || HasControl(name) ||
        HasControl(arguments) || !IsValidUtf8(arguments)) {
      ShortcutFailed("the names cannot be written into a launcher", error);
      return false;
    }
    std::string text =
        "[Desktop Entry]\nType=Application\nName=" + EscapedString(name) + "\nExec=" + *program;
    if (!arguments.empty()) text += " " + std::string(arguments);
    text += "\nPath=" + EscapedString(target.parent_path().string()) +
            "\nIcon=gridprowler-quorvex\nTerminal=false\nCategories=Game;LogicGame;\nStartupWMClass=" +
            std::string(kWindowClass) + "\n";
    std::string written;
    if (!WriteFileSafely(file, text, &written)) {
      ShortcutFailed("cannot write " + file.string() + (written.empty() ? "" : ": " + written), error);
      return false;
    }
    std::error_code ec;
    fs::permissions(file,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    ec);
    if (ec) {
      ShortcutFailed("cannot make " + file.string() + " executable: " + ec.message(), error);
      return false;
    }
    // Desktops that run launchers from the desktop folder only when they are trusted read this mark.
    const TToolRun gio = RunTool("gio", {"set", file.string(), "metadata::trusted", "true"},
                                 XdgToolEnvironment(XdgFoldersFromEnvironment()));
    if (gio.found && !gio.Ok()) DebugLog("#desktop shortcut not marked trusted: " + FirstLine(gio.output));
    return true;
  } catch (const std::exception& e) {
    ShortcutFailed(e.what(), error);
    return false;
  }
}

bool PutShortcutOnDesktop() {
  const std::optional<std::string> foreign = ForeignHomeRefusal(XdgFoldersFromEnvironment());
  const fs::path folder = foreign ? fs::path() : DesktopFolder();
  const fs::path link = folder / std::string(kShortcutName);
  std::string error;
  std::error_code ec;
  bool ok = false;
  if (foreign)
    ShortcutFailed(*foreign, &error);
  else if (!fs::is_directory(folder, ec))
    ShortcutFailed("there is no desktop folder " + folder.string(), &error);
  else
    ok = CreateDesktopShortcut(DesktopProgram().exe, link, "", &error);
  MainView().ShowInfo(ok ? Caption(kCapTheShortcutWasPutOn) + "\r\n" +
                               fs::path(link).replace_extension(".desktop").string()
                         : Caption(kCapTheShortcutCouldNotBe) + "\r\n" + error);
  return ok;
}

}  // namespace qv
