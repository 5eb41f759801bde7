/*
 * Finds the user's freedesktop folders and the running program, decides whether root may write
 * into those folders, and writes launchers into the desktop folder. XdgFoldersFromEnvironment
 * feeds every step, and XdgToolEnvironment passes the same folders to the helper programs
 * (xdg-user-dir, gio), so they act on the same home. WriteShortcut only collects its outcome;
 * CreateDesktopShortcut logs that outcome at once, while PutShortcutOnDesktop runs the work
 * through StartDesktopJob and reports in the completion callback. The installed program and the
 * job flag are process-wide state; the flag allows only one background desktop command at a time.
 */
#include "shell/DesktopIntegration.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <memory>
#include <system_error>

#include "base/AsciiText.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/FData.h"
#include "base/MainView.h"
#include "base/SafeFile.h"
#include "shell/LanguageFile.h"
#include "shell/ProcessRunner.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The program as start-up described it; nothing until then (or after a reset).
std::optional<TDesktopProgram>& InstalledProgram() {
  // Empty until SetDesktopProgram or the first call of DesktopProgram fills it.
  static std::optional<TDesktopProgram> program;
  return program;
}

void ForgetDesktopProgram() {
  InstalledProgram().reset();
}
QV_SHARED_RESET_OF(ForgetDesktopProgram, InstalledProgram());

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable and an empty one read the same.
  return value ? value : "";
}

// An XDG base folder: the variable when it holds an absolute path, else the default under HOME.
fs::path XdgBase(const char* name, const fs::path& home, const char* fallback) {
  const fs::path value = Env(name);
  // A relative or empty value is ignored; with XDG_DATA_HOME unset this gives HOME/.local/share.
  return value.is_absolute() ? value : home / fallback;
}

// The absolute folders of XDG_DATA_DIRS, else its freedesktop default.
std::vector<fs::path> XdgDataDirs() {
  std::vector<fs::path> dirs;
  std::string_view text = std::getenv("XDG_DATA_DIRS") ? std::getenv("XDG_DATA_DIRS") : "";
  while (!text.empty()) {
    const size_t colon = text.find(':');
    const fs::path dir = std::string(text.substr(0, colon));
    // Empty pieces and relative pieces are dropped: "/opt/share::rel" keeps only /opt/share.
    if (dir.is_absolute()) dirs.push_back(dir);
    // Without a further colon the last piece has been taken and the loop ends.
    text = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
  }
  // The default applies also when every entry was dropped as relative.
  if (dirs.empty()) dirs = {"/usr/local/share", "/usr/share"};
  return dirs;
}

void ShortcutFailed(const TError& reason, TError* error) {
  DebugLog("desktop shortcut creation fail");
  DebugLog("#desktop shortcut: " + reason.message);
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
    // When the link cannot be read, exe stays empty and the two data folders come out relative.
    self.exe = fs::read_symlink("/proc/self/exe", ec);
    const fs::path folder = self.exe.parent_path();
    // For an exe in /usr/bin the second folder is /usr/bin/../share/gridprowler-quorvex, the share
    // folder of the install prefix.
    self.shippedDataFolders = {folder / "data", folder / ".." / "share" / "gridprowler-quorvex"};
    program = std::move(self);
  }
  return *program;
}

TXdgFolders XdgFoldersFromEnvironment() {
  TXdgFolders folders;
  folders.home = Env("HOME");
  if (folders.home.empty()) {
    // An empty or unset HOME falls back to the password database entry of the real user.
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
      folders.home = pw->pw_dir;
  }
  folders.dataHome = XdgBase("XDG_DATA_HOME", folders.home, ".local/share");
  folders.configHome = XdgBase("XDG_CONFIG_HOME", folders.home, ".config");
  folders.dataDirs = XdgDataDirs();
  return folders;
}

bool MayWriteDesktopFiles(const TXdgFolders& folders, TError* error) {
  // Any user other than root may always write.
  if (::geteuid() != 0) return true;
  for (const fs::path& folder : {folders.home, folders.dataHome, folders.configHome}) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
      const int code = errno;
      // A missing data or config home has nothing to examine and is skipped; a missing home folder
      // is a failure.
      if (code == ENOENT && folder != folders.home) continue;
      return Fail(error, "the folder " + folder.string() + " cannot be examined as root: nothing is written",
                  code);
    }
    // stat follows links, so a folder reached through a link counts by its target's owner. Any
    // folder not owned by root stops everything.
    if (info.st_uid != 0)
      return Fail(error, "running as root for " + folder.string() +
                             ", which belongs to another user: nothing is written");
  }
  return true;
}

std::vector<std::string> XdgToolEnvironment(const TXdgFolders& folders) {
  return {"HOME=" + folders.home.string(), "XDG_DATA_HOME=" + folders.dataHome.string(),
          "XDG_CONFIG_HOME=" + folders.configHome.string()};
}

namespace {

// XDG_DESKTOP_DIR of user-dirs.dirs: "$HOME/..." or an absolute path.
std::optional<fs::path> DesktopFolderOfUserDirs(const TXdgFolders& folders) {
  // The file is read only up to 64 KiB (1 << 16 bytes).
  const auto dirs = ReadWholeFile<std::string>(folders.configHome / "user-dirs.dirs", 1 << 16);
  if (dirs.status != TReadStatus::Ok) return std::nullopt;
  std::string_view rest = dirs.bytes, line;
  while (NextLine(rest, line, "\n")) {
    constexpr std::string_view kKey = "XDG_DESKTOP_DIR=\"";
    // Only a value wholly in double quotes is taken; the size arithmetic drops both quotes.
    if (!line.starts_with(kKey) || !line.ends_with("\"")) continue;
    std::string_view value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
    if (value.starts_with("$HOME"))
      return folders.home / std::string(value.substr(value.starts_with("$HOME/") ? 6 : 5));
    // A relative value is skipped and the next line is tried.
    if (value.starts_with("/")) return fs::path(value);
  }
  return std::nullopt;
}

bool IsFolder(const fs::path& path) {
  std::error_code ec;
  // A relative or empty answer (an empty output line, say) is never taken as the desktop folder.
  return path.is_absolute() && fs::is_directory(path, ec);
}

}  // namespace

namespace {

// Set when StartDesktopJob starts work and cleared just before that work's report runs.
bool g_desktopJobRunning = false;
QV_SHARED(g_desktopJobRunning);

// The desktop folder as xdg-user-dir (or user-dirs.dirs) names it; a tool
// that hung is noted.
fs::path DesktopFolderFor(const TXdgFolders& folders, std::vector<std::string>& stopped) {
  // Only the standard output is the answer: a broken script may complain on
  // its error output and still end well.
  const TToolRun run =
      RunTool("xdg-user-dir", {"DESKTOP"}, XdgToolEnvironment(folders), TToolErrors::Dropped);
  // A hung tool is recorded for the report whether or not any answer came.
  if (run.timedOut) stopped.push_back(ToolFailure("xdg-user-dir", run));
  // user-dirs.dirs is read only when the tool did not succeed. A successful tool naming no
  // existing folder goes straight to ~/Desktop.
  if (run.Ok()) {
    const fs::path folder = FirstLine(run.output);
    if (IsFolder(folder)) return folder;
  } else if (const std::optional<fs::path> folder = DesktopFolderOfUserDirs(folders);
             folder && IsFolder(*folder)) {
    return *folder;
  }
  return folders.home / "Desktop";
}

// What writing a launcher did; nothing is logged or shown while it runs.
struct TShortcutWrite {
  bool ok = false;
  fs::path file;                     // the launcher
  TError error;                      // why it was not written
  std::vector<std::string> notes;    // what the helper programs said (logged)
  std::vector<std::string> stopped;  // the helper programs that hung (shown too)
};

TShortcutWrite WriteShortcut(const fs::path& target, const fs::path& linkName, std::string_view arguments,
                             const TXdgFolders& folders) {
  TShortcutWrite result;
  // A copy, because replace_extension changes the path in place: "Foo" becomes "Foo.desktop" and
  // "Foo.lnk" becomes "Foo.desktop".
  result.file = fs::path(linkName).replace_extension(".desktop");
  std::string refusal;
  const std::optional<std::string> program = ExecProgramWord(target, &refusal);
  if (!program) {
    result.error.message =
        "the program path " + target.string() + " cannot be written into a launcher: " + refusal;
    return result;
  }
  // The launcher's Name is the stem: "/x/Foo.lnk" gives "Foo".
  const std::string name = linkName.stem().string();
  // The arguments are written after the program word as given, so only control characters and
  // UTF-8 are checked; quoting them is the caller's part.
  if (!IsValidUtf8(name) || HasControl(name) || HasControl(arguments) || !IsValidUtf8(arguments)) {
    result.error.message = "the names cannot be written into a launcher";
    return result;
  }
  std::string text = "[Desktop Entry]\nType=Application\nName=" + EscapedString(name) + "\nExec=" + *program;
  if (!arguments.empty()) text += " " + std::string(arguments);
  text += "\nPath=" + EscapedString(target.parent_path().string()) +
          "\nIcon=gridprowler-quorvex\nTerminal=false\nCategories=Game;LogicGame;\nStartupWMClass=" +
          std::string(kWindowClass) + "\n";
  TError written;
  if (!WriteFileSafely(result.file, text, &written)) {
    Fail(&result.error,
         "cannot write " + result.file.string() + (written.message.empty() ? "" : ": " + written.message),
         written.code);
    return result;
  }
  std::error_code ec;
  // 0755: the owner may write, and everyone may read and run it. The error_code overload reports
  // instead of throwing.
  fs::permissions(result.file,
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec,
                  ec);
  if (ec) {
    FailErrno(&result.error, "cannot make " + result.file.string() + " executable", ec.value());
    return result;
  }
  // Desktops that run launchers from the desktop folder only when they are trusted read this mark.
  const TToolRun gio =
      RunTool("gio", {"set", result.file.string(), "metadata::trusted", "true"}, XdgToolEnvironment(folders));
  // A gio that hung is shown to the user. A gio that was found but failed is only logged. A
  // missing gio is silent. In every case the launcher counts as written.
  if (gio.timedOut)
    result.stopped.push_back(ToolFailure("gio", gio));
  else if (gio.found && !gio.Ok())
    result.notes.push_back("not marked trusted: " + ToolFailure("gio", gio));
  result.ok = true;
  return result;
}

void LogShortcutNotes(const std::vector<std::string>& notes) {
  for (const std::string& note : notes) DebugLog("#desktop shortcut: " + note);
}

}  // namespace

fs::path DesktopFolder() {
  std::vector<std::string> notes;
  return DesktopFolderFor(XdgFoldersFromEnvironment(), notes);
}

bool CreateDesktopShortcut(const fs::path& target, const fs::path& linkName, std::string_view arguments,
                           TError* error) {
  try {
    // Catches what the path and string operations throw, so this function never throws.
    const TShortcutWrite result = WriteShortcut(target, linkName, arguments, XdgFoldersFromEnvironment());
    LogShortcutNotes(result.notes);
    if (!result.ok) ShortcutFailed(result.error, error);
    return result.ok;
  } catch (const std::exception& e) {
    ShortcutFailed({e.what()}, error);
    return false;
  }
}

bool StartDesktopJob(std::function<void()> work, std::function<void()> done) {
  // Commands are not queued: a second one while work runs is refused.
  if (g_desktopJobRunning) {
    DebugLog("#desktop helper programs are still running: the command is not repeated");
    return false;
  }
  g_desktopJobRunning = true;
  RunInBackground(std::move(work), [done = std::move(done)] {
    // The flag is cleared before done runs, so the report may start another job.
    g_desktopJobRunning = false;
    done();
  });
  return true;
}

void PutShortcutOnDesktop() {
  const TXdgFolders folders = XdgFoldersFromEnvironment();
  const fs::path exe = DesktopProgram().exe;
  // Shared by both callbacks: the work fills it and the report reads it. folders and exe are
  // captured as copies for the background work.
  auto job = std::make_shared<TShortcutWrite>();
  StartDesktopJob(
      [folders, exe, job] {
        try {
          // On refusal MayWriteDesktopFiles has already filled job->error, and ok stays false.
          if (!MayWriteDesktopFiles(folders, &job->error)) return;
          std::vector<std::string> stopped;
          const fs::path folder = DesktopFolderFor(folders, stopped);
          // Stored now so that a missing desktop folder still reports the tools that hung.
          job->stopped = stopped;
          std::error_code ec;
          if (!fs::is_directory(folder, ec)) {
            job->error.message = "there is no desktop folder " + folder.string();
            return;
          }
          *job = WriteShortcut(exe, folder / std::string(kShortcutName), "", folders);
          // WriteShortcut's result replaced the whole job, so the tools that hung while finding
          // the folder are put back in front.
          job->stopped.insert(job->stopped.begin(), stopped.begin(), stopped.end());
        } catch (const std::exception& e) {
          job->error.message = e.what();
        }
      },
      [job] {
        // Hung tools are logged as well as shown.
        LogShortcutNotes(job->stopped);
        LogShortcutNotes(job->notes);
        std::string text;
        if (job->ok) {
          text = Caption(kCapTheShortcutWasPutOn) + "\r\n" + job->file.string();
        } else {
          // Logged here with no error out-parameter; the reason goes into the box below.
          ShortcutFailed(job->error, nullptr);
          text = Caption(kCapTheShortcutCouldNotBe) + "\r\n" + job->error.message;
        }
        // Each stopped tool follows after a blank line, on success and on failure alike.
        for (const std::string& note : job->stopped) text += "\r\n\r\n" + note;
        MainView().ShowInfo(text);
      });
}

}  // namespace qv
