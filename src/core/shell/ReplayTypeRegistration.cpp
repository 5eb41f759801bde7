// Registering the replay file type with the desktop: the shared-mime-info
// type, the desktop entry that opens replays and its place as the default
// handler.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <system_error>

#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/MainView.h"
#include "base/SafeFile.h"
#include "shell/DesktopIntegration.h"
#include "shell/ProcessRunner.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kMaxShippedBytes = 1 << 16;

// Used when the shipped files cannot be found beside the program.
constexpr std::string_view kFallbackMimeType =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
    "  <mime-type type=\"application/x-quorvex-replay\">\n"
    "    <comment>Gridprowler Quorvex replay</comment>\n"
    "    <generic-icon name=\"application-x-generic\"/>\n"
    "    <glob pattern=\"*.qvf\"/>\n"
    "  </mime-type>\n"
    "</mime-info>\n";

// The text of a shipped file, or the fallback when none of the folders
// holds it. An installed program keeps it in the shared folder beside its
// own (share/applications, share/mime/packages), a source tree in data/.
std::string ShippedText(const TDesktopProgram& program, std::string_view name,
                        const fs::path& installedFolder, std::string_view fallback) {
  for (const fs::path& folder : program.shippedDataFolders)
    for (const fs::path& file : {folder / name, folder.parent_path() / installedFolder / name}) {
      const auto read = ReadWholeFile<std::string>(file, kMaxShippedBytes);
      if (read.status == TReadStatus::Ok && !read.bytes.empty()) return read.bytes;
    }
  return std::string(fallback);
}

// The file a path names once its links are followed (a link's relative
// target counts from the link's folder); the path itself when it is no link.
fs::path ThroughLinks(fs::path path) {
  constexpr int kMaxLinks = 40;
  for (int i = 0; i < kMaxLinks; ++i) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
    const fs::path target = fs::read_symlink(path, ec);
    if (ec) return path;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

// Whether a file may be replaced with new content (else error says why):
// only a regular file of the running user may (a user who keeps
// mimeapps.list as a link to elsewhere keeps the link, and the file it leads
// to is rewritten). A missing file may when the path is no link.
bool MayReplace(const fs::path& path, const fs::path& file, struct stat& info, TError* error) {
  if (::lstat(file.c_str(), &info) != 0) {
    const int code = errno;
    if (code == ENOENT && file == path) return true;
    return FailErrno(error, file.string() + " cannot be examined", code);
  }
  if (!S_ISREG(info.st_mode)) return Fail(error, file.string() + " is not a regular file");
  if (info.st_uid != ::geteuid()) return Fail(error, file.string() + " belongs to another user");
  return true;
}

// Whether the user's mimeapps.list may be written (else error says why);
// `list` and `info` tell the file it leads to.
bool MayWriteDefaultHandler(const TXdgFolders& folders, fs::path& list, struct stat& info, TError* error) {
  const fs::path path = folders.configHome / "mimeapps.list";
  list = ThroughLinks(path);
  TError refusal;
  if (!MayReplace(path, list, info, &refusal))
    return Fail(error, "mimeapps.list left alone: " + refusal.message, refusal.code);
  return true;
}

// Makes the entry the default handler of the type in the user's
// mimeapps.list, for systems without xdg-mime. The new content replaces the
// file in one step, beside it and with its mode.
bool WriteDefaultHandler(const TXdgFolders& folders, std::string_view entryName, TError* error) {
  std::error_code ec;
  fs::create_directories(folders.configHome, ec);
  fs::path list;
  struct stat info {};
  if (!MayWriteDefaultHandler(folders, list, info, error)) return false;
  const auto old = ReadWholeFile<std::string>(list, 1 << 20);
  if (old.status != TReadStatus::Ok && old.status != TReadStatus::Missing)
    return Fail(error, "cannot read " + list.string() + ": " + old.error.message, old.error.code);
  const std::string text = WithIniValue(old.status == TReadStatus::Ok ? old.bytes : std::string(),
                                        "Default Applications", kReplayMimeType, entryName);
  TError written;
  std::optional<TPreparedFile> file = PrepareFileBeside(list, text, &written);
  if (!file || (old.status == TReadStatus::Ok && !file->SetMode(info.st_mode)) ||
      !file->PlaceReplacing(list, &written))
    return Fail(error,
                "cannot write " + list.string() + (written.message.empty() ? "" : ": " + written.message),
                written.code);
  return true;
}

bool WriteUserFile(const fs::path& file, std::string_view text, TError* error) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) return FailErrno(error, "cannot create " + file.parent_path().string(), ec.value());
  TError written;
  if (!WriteFileSafely(file, text, &written))
    return Fail(error, "cannot write " + file.string(), written.code);
  return true;
}

// Rebuilds the cache of the desktop entries in a folder; a failure is only noted.
void UpdateDesktopDatabase(const TXdgFolders& folders, const fs::path& applications,
                           TRegistrationResult& result) {
  const TToolRun desktop =
      RunTool("update-desktop-database", {applications.string()}, XdgToolEnvironment(folders));
  if (!desktop.found)
    result.notes.push_back(
        "update-desktop-database was not found: the desktop's application cache is not rebuilt.");
  else if (!desktop.Ok())
    result.notes.push_back(ToolFailure("update-desktop-database", desktop));
}

// Makes the entry the default handler of replay files: xdg-mime, else
// mimeapps.list written directly.
bool MakeDefaultHandler(const TXdgFolders& folders, std::string_view entryName, TRegistrationResult& result) {
  const TToolRun xdgMime =
      RunTool("xdg-mime", {"default", std::string(entryName), std::string(kReplayMimeType)},
              XdgToolEnvironment(folders));
  if (xdgMime.Ok()) return true;
  const std::string why = xdgMime.found ? ToolFailure("xdg-mime", xdgMime) : "xdg-mime was not found";
  if (!WriteDefaultHandler(folders, entryName, &result.error)) {
    result.notes.push_back(why + ".");
    return false;
  }
  result.notes.push_back(why + (xdgMime.found ? "; " : ": ") +
                         "the default handler was written to mimeapps.list.");
  return true;
}

// The installed entry serves: it only becomes the default. An own user entry
// from an earlier registration is removed, so no other entry of ours remains
// to name a program that may go away.
TRegistrationResult RegisterInstalledEntry(const TXdgFolders& folders, const fs::path& entry) {
  TRegistrationResult result;
  result.installedEntry = true;
  result.entryFile = entry;
  const fs::path applications = folders.dataHome / "applications";
  std::error_code ec;
  if (fs::remove(applications / kUserDesktopEntryFileName, ec))
    UpdateDesktopDatabase(folders, applications, result);
  result.ok = MakeDefaultHandler(folders, kDesktopEntryFileName, result);
  return result;
}

// No installed entry runs this program: the type and a user entry under its
// own ID, hidden from the menus, go into the user's data folder.
TRegistrationResult RegisterUserEntry(const TXdgFolders& folders, const TDesktopProgram& program) {
  TRegistrationResult result;
  const fs::path mimeFolder = folders.dataHome / "mime";
  const fs::path applications = folders.dataHome / "applications";
  result.mimeFile = mimeFolder / "packages" / kMimeTypeFileName;
  result.entryFile = applications / kUserDesktopEntryFileName;

  std::string refusal;
  const std::optional<std::string> entry = DesktopEntryForProgram(
      ShippedText(program, kDesktopEntryFileName, "applications", {}), program.exe, &refusal);
  if (!entry) {
    result.error.message = refusal.empty()
                               ? "the shipped desktop entry has no Exec line that splits into words"
                               : "the program path " + program.exe.string() +
                                     " cannot be written into a desktop entry: " + refusal;
    result.tellReason = !refusal.empty();
    return result;
  }
  if (!WriteUserFile(result.mimeFile,
                     ShippedText(program, kMimeTypeFileName, "mime/packages", kFallbackMimeType),
                     &result.error) ||
      !WriteUserFile(result.entryFile, WithIniValue(*entry, "Desktop Entry", "NoDisplay", "true"),
                     &result.error))
    return result;

  const TToolRun mime = RunTool("update-mime-database", {mimeFolder.string()}, XdgToolEnvironment(folders));
  if (!mime.found) {
    result.notes.push_back(
        "update-mime-database was not found: file managers learn the *.qvf type once the shared MIME "
        "database is updated (install shared-mime-info).");
  } else if (!mime.Ok()) {
    result.error.message = ToolFailure("update-mime-database", mime);
    result.tellReason = mime.timedOut;
    return result;
  }
  UpdateDesktopDatabase(folders, applications, result);
  result.ok = MakeDefaultHandler(folders, kUserDesktopEntryFileName, result);
  return result;
}

}  // namespace

std::optional<fs::path> InstalledEntryFor(const TXdgFolders& folders, const fs::path& exe) {
  // The desktop searches the user's own data folder (a per-user install)
  // before the system's.
  std::vector<fs::path> searched{folders.dataHome};
  searched.insert(searched.end(), folders.dataDirs.begin(), folders.dataDirs.end());
  for (const fs::path& dir : searched) {
    const fs::path file = dir / "applications" / kDesktopEntryFileName;
    const auto read = ReadWholeFile<std::string>(file, kMaxShippedBytes);
    if (read.status == TReadStatus::Missing) continue;
    // The first entry of that ID is the one the desktop uses.
    if (read.status != TReadStatus::Ok) return std::nullopt;
    const std::optional<std::string_view> exec = EntryValue(read.bytes, "Exec");
    if (!exec) return std::nullopt;
    fs::path program = ExecProgram(*exec);
    if (!program.is_absolute()) {
      const std::optional<fs::path> found = program.empty() ? std::nullopt : FindTool(program.string());
      if (!found) return std::nullopt;
      program = *found;
    }
    std::error_code ec;
    if (fs::equivalent(program, exe, ec)) return file;
    return std::nullopt;
  }
  return std::nullopt;
}

TRegistrationResult RegisterReplayFileTypeIn(const TXdgFolders& folders, const TDesktopProgram& program) {
  TRegistrationResult refused;
  if (!folders.dataHome.is_absolute() || !folders.configHome.is_absolute()) {
    refused.error.message = "no home folder";
    return refused;
  }
  if (!MayWriteDesktopFiles(folders, &refused.error)) return refused;
  // Nothing is written when the default could not be: no entry is left that
  // nothing makes the handler.
  fs::path list;
  struct stat info {};
  if (!MayWriteDefaultHandler(folders, list, info, &refused.error)) return refused;
  if (const std::optional<fs::path> installed = InstalledEntryFor(folders, program.exe))
    return RegisterInstalledEntry(folders, *installed);
  return RegisterUserEntry(folders, program);
}

namespace {

void ReportRegistration(const TRegistrationResult& result) {
  for (const std::string& note : result.notes) DebugLog("#replay file type: " + note);
  if (!result.ok) {
    DebugLog("#replay file type registration failed: " + result.error.message);
    MainView().ShowInfo(Caption(kCapRegistryAccessFailure) +
                        (result.tellReason ? "\r\n\r\n" + result.error.message : ""));
    return;
  }
  DebugLog("replay file type registered: " + result.entryFile.string());
  std::string text = Caption(kCapQVFExtensionRegistrationDone);
  for (const std::string& note : result.notes) text += "\r\n\r\n" + note;
  MainView().ShowInfo(text);
}

}  // namespace

void RegisterReplayFileType() {
  const TXdgFolders folders = XdgFoldersFromEnvironment();
  const TDesktopProgram program = DesktopProgram();
  auto result = std::make_shared<TRegistrationResult>();
  StartDesktopJob(
      [folders, program, result] {
        try {
          *result = RegisterReplayFileTypeIn(folders, program);
        } catch (const std::exception& e) {
          result->ok = false;
          result->error.message = e.what();
        }
      },
      [result] { ReportRegistration(*result); });
}

}  // namespace qv
