#pragma once
// The program on a freedesktop desktop: the replay file type (a
// shared-mime-info type for "*.qvf" and a desktop entry that opens it, made
// the default handler) and a launcher on the desktop. The System page of
// the preferences window calls these; they act at once. The desktop files'
// text is made in DesktopEntry, the helper programs run by ProcessRunner.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Error.h"
#include "shell/DesktopEntry.h"

namespace qv {

inline constexpr std::string_view kReplayMimeType = "application/x-quorvex-replay";
// The program's reverse-DNS ID: the installed desktop entry is "<ID>.desktop".
inline constexpr std::string_view kDesktopId = "org.example.quorvex.gridprowler_quorvex";
inline constexpr std::string_view kDesktopEntryFileName = "org.example.quorvex.gridprowler_quorvex.desktop";
// A user's own entry for a program without an installed entry: an ID of its
// own, so it never hides the installed one.
inline constexpr std::string_view kUserDesktopEntryFileName =
    "org.example.quorvex.gridprowler_quorvex_user.desktop";
inline constexpr std::string_view kMimeTypeFileName = "gridprowler-quorvex.xml";
// The launcher's name on the desktop ("Gridprowler Quorvex.desktop").
inline constexpr std::string_view kShortcutName = "Gridprowler Quorvex";

// The program file and the folders of the shipped files, as the start-up
// found them. Until set: this process's executable and the data folders
// beside it.
struct TDesktopProgram {
  std::filesystem::path exe;
  std::vector<std::filesystem::path> shippedDataFolders;
};
void SetDesktopProgram(TDesktopProgram program);
const TDesktopProgram& DesktopProgram();

// The user's folders, from HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and
// XDG_DATA_DIRS (with their freedesktop defaults).
struct TXdgFolders {
  std::filesystem::path home;
  std::filesystem::path dataHome;               // applications/ and mime/ live here
  std::filesystem::path configHome;             // mimeapps.list and user-dirs.dirs
  std::vector<std::filesystem::path> dataDirs;  // the installed applications/ and mime/
};
TXdgFolders XdgFoldersFromEnvironment();
// The variables a helper program run for these folders gets in place of
// this process's: HOME, XDG_DATA_HOME and XDG_CONFIG_HOME.
std::vector<std::string> XdgToolEnvironment(const TXdgFolders& folders);

// Whether this process may write desktop files for these folders (else
// error says why): the superuser started for a home folder it does not own
// (sudo -E) would leave root's files in another user's home and follow that
// user's links.
bool MayWriteDesktopFiles(const TXdgFolders& folders, TError* error = nullptr);

// What registering the replay file type did.
struct TRegistrationResult {
  bool ok = false;                  // the entry is the default handler of the type
  bool installedEntry = false;      // the entry is the installed one, nothing was written beside it
  std::filesystem::path mimeFile;   // the user's copy of the type; empty with the installed entry
  std::filesystem::path entryFile;  // the entry that opens replays
  TError error;                     // why it failed
  std::vector<std::string> notes;   // tools that were not found, and what that means
  bool tellReason = false;          // the user is told why: a tool hung, or no entry can run the program
};
// The installed desktop entry ("<ID>.desktop" in the applications folder of
// the user's data folder, else of one of the system's data folders: the first
// found is the one the desktop uses) when it runs this program file; nothing
// else.
std::optional<std::filesystem::path> InstalledEntryFor(const TXdgFolders& folders,
                                                       const std::filesystem::path& exe);
// When the installed entry runs this program, it only becomes the default
// handler of the type (an own user entry left from earlier is removed), so
// removing the installation leaves no handler behind. Otherwise the type and
// a user entry under its own ID (with the program's real path in its Exec
// line, hidden from menus) are written into the user's data folder and the
// MIME and desktop databases rebuilt where their tools exist. Either entry is
// made the default with xdg-mime, or mimeapps.list written directly (through
// a link to a regular file of this user when it is one; any other link is
// refused, and then nothing is written at all). Run by root for another
// user's home, nothing is written.
// Registering again writes the same files anew.
TRegistrationResult RegisterReplayFileTypeIn(const TXdgFolders& folders, const TDesktopProgram& program);
// The System page's command: registers for this user, the helper programs
// running away from the windows, then tells the user "QVF extension
// registration done" (with the notes: tools missing, failing or stopped
// after the time limit) or "Registry Access Failure" (with the reason when
// a tool was stopped or the program's path cannot be run from an entry); the
// debug protocol gets the reason of a failure.
void RegisterReplayFileType();

// The user's desktop folder: what `xdg-user-dir DESKTOP` prints on its
// standard output (or, without that tool, XDG_DESKTOP_DIR of
// user-dirs.dirs) when it is an existing folder, else ~/Desktop, which may
// not exist.
std::filesystem::path DesktopFolder();

// Creates or replaces a launcher: the link name with its extension replaced
// by ".desktop" (appended when it has none), running target with the
// arguments in the target's folder. The file is made executable and, where
// `gio` exists, marked trusted. Never throws; a failure logs "desktop
// shortcut creation fail" (and the reason, also put in error when given)
// and returns false.
bool CreateDesktopShortcut(const std::filesystem::path& target, const std::filesystem::path& linkName,
                           std::string_view arguments, TError* error = nullptr);
// The System page's command: a launcher of the running program named
// "Gridprowler Quorvex" in the desktop folder, when that folder exists
// (else the failure line) and the home folder is the running user's when
// that is root. The helper programs run away from the windows; then the user
// is told where the launcher was put, or why it could not be, with what the
// helper programs said (one that hung was stopped).
void PutShortcutOnDesktop();

// Runs a desktop command's work (which waits for helper programs) away from
// the windows, then its report; false, with a log line, while the previous
// command's work still runs.
bool StartDesktopJob(std::function<void()> work, std::function<void()> done);

}  // namespace qv
