#include "shell/DesktopIntegration.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/MainView.h"
#include "base/SafeFile.h"
#include "shell/LanguageFile.h"

extern char** environ;

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kMaxShippedBytes = 1 << 16;
constexpr auto kToolTimeout = std::chrono::seconds(30);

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

// The full path of a program found in PATH; nothing when there is none.
std::optional<fs::path> FindTool(std::string_view name) {
  std::string_view dirs = std::getenv("PATH") ? std::getenv("PATH") : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const size_t colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    if (!dir.empty()) {
      const fs::path candidate = fs::path(dir) / name;
      std::error_code ec;
      if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(colon + 1);
  }
}

struct TToolRun {
  bool found = false;  // the program exists
  int exitCode = -1;   // its exit status (-1 when it did not end normally)
  std::string output;  // what it wrote to its standard output (and error, when kept)
  bool Ok() const { return found && exitCode == 0; }
};

// What a tool's error output is for: the reason of a failure, or nothing
// (a tool whose standard output is an answer).
enum class TToolErrors : uint8_t { WithOutput, Dropped };

// This process's environment with HOME and the two XDG folders of `folders`.
std::vector<std::string> ToolEnvironment(const TXdgFolders& folders) {
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string_view entry = *e;
    if (entry.starts_with("HOME=") || entry.starts_with("XDG_DATA_HOME=") ||
        entry.starts_with("XDG_CONFIG_HOME="))
      continue;
    env.emplace_back(entry);
  }
  env.push_back("HOME=" + folders.home.string());
  env.push_back("XDG_DATA_HOME=" + folders.dataHome.string());
  env.push_back("XDG_CONFIG_HOME=" + folders.configHome.string());
  return env;
}

// Runs a program found in PATH with the arguments, its standard input empty
// and its output collected; a program that runs too long is killed.
TToolRun RunTool(const TXdgFolders& folders, std::string_view name, const std::vector<std::string>& arguments,
                 TToolErrors errors = TToolErrors::WithOutput) {
  TToolRun run;
  const std::optional<fs::path> program = FindTool(name);
  if (!program) return run;
  run.found = true;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  if (errors == TToolErrors::WithOutput)
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args{program->string()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = ToolEnvironment(folders);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, program->c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    run.output = std::strerror(spawned);
    return run;
  }
  const auto deadline = std::chrono::steady_clock::now() + kToolTimeout;
  bool killed = false;
  char buffer[4096];
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(pid, SIGKILL);
      killed = true;
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (run.output.size() < (1u << 16)) run.output.append(buffer, static_cast<size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!killed && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (killed) run.output += "(did not end in time)";
  return run;
}

std::string FirstLine(std::string_view text) {
  const size_t end = text.find_first_of("\r\n");
  return std::string(text.substr(0, end));
}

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

bool IsReserved(char c) {
  return std::string_view(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos;
}

// The string escape of desktop files: a backslash is written twice.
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

// The file with key=value set in the group, other lines kept.
std::string WithIniValue(std::string_view text, std::string_view group, std::string_view key,
                         std::string_view value) {
  std::string out;
  bool inGroup = false, groupSeen = false, written = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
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

// The file a path names once its links are followed (a link's relative
// target counts from the link's folder); the path itself when it is no link.
// A user who keeps a file as a link to elsewhere keeps the link when the
// file is written through it.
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

// Makes the entry the default handler of the type in the user's
// mimeapps.list, for systems without xdg-mime.
bool WriteDefaultHandler(const TXdgFolders& folders, std::string_view entryName, std::string& error) {
  const fs::path list = ThroughLinks(folders.configHome / "mimeapps.list");
  std::error_code ec;
  fs::create_directories(folders.configHome, ec);
  const auto old = ReadWholeFile<std::string>(list, 1 << 20);
  if (old.status != TReadStatus::Ok && old.status != TReadStatus::Missing) {
    error = "cannot read " + list.string() + ": " + old.error;
    return false;
  }
  const std::string text = WithIniValue(old.status == TReadStatus::Ok ? old.bytes : std::string(),
                                        "Default Applications", kReplayMimeType, entryName);
  if (!WriteFileSafely(list, text)) {
    error = "cannot write " + list.string();
    return false;
  }
  return true;
}

bool WriteUserFile(const fs::path& file, std::string_view text, std::string& error) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) {
    error = "cannot create " + file.parent_path().string() + ": " + ec.message();
    return false;
  }
  if (!WriteFileSafely(file, text)) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

std::string ToolFailure(std::string_view tool, const TToolRun& run) {
  std::string text = std::string(tool) + " failed";
  if (run.exitCode >= 0) text += " (exit " + std::to_string(run.exitCode) + ")";
  const std::string line = FirstLine(run.output);
  if (!line.empty()) text += ": " + line;
  return text;
}

// The value of a key in the [Desktop Entry] group of a desktop file.
std::optional<std::string_view> EntryValue(std::string_view text, std::string_view key) {
  bool entryGroup = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with("[")) entryGroup = line == "[Desktop Entry]";
    if (entryGroup && line.starts_with(key) && line.substr(key.size()).starts_with("="))
      return line.substr(key.size() + 1);
  }
  return std::nullopt;
}

// Rebuilds the cache of the desktop entries in a folder; a failure is only noted.
void UpdateDesktopDatabase(const TXdgFolders& folders, const fs::path& applications,
                           TRegistrationResult& result) {
  const TToolRun desktop = RunTool(folders, "update-desktop-database", {applications.string()});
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
      RunTool(folders, "xdg-mime", {"default", std::string(entryName), std::string(kReplayMimeType)});
  if (xdgMime.Ok()) return true;
  if (!xdgMime.found)
    result.notes.push_back("xdg-mime was not found: the default handler was written to mimeapps.list.");
  else
    result.notes.push_back(ToolFailure("xdg-mime", xdgMime) +
                           "; the default handler was written to mimeapps.list.");
  return WriteDefaultHandler(folders, entryName, result.error);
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

  const std::optional<std::string> entry =
      DesktopEntryForProgram(ShippedText(program, kDesktopEntryFileName, "applications", {}), program.exe);
  if (!entry) {
    result.error = "the program path " + program.exe.string() + " cannot be written into a desktop entry";
    return result;
  }
  if (!WriteUserFile(result.mimeFile,
                     ShippedText(program, kMimeTypeFileName, "mime/packages", kFallbackMimeType),
                     result.error) ||
      !WriteUserFile(result.entryFile, WithIniValue(*entry, "Desktop Entry", "NoDisplay", "true"),
                     result.error))
    return result;

  const TToolRun mime = RunTool(folders, "update-mime-database", {mimeFolder.string()});
  if (!mime.found) {
    result.notes.push_back(
        "update-mime-database was not found: file managers learn the *.qvf type once the shared MIME "
        "database is updated (install shared-mime-info).");
  } else if (!mime.Ok()) {
    result.error = ToolFailure("update-mime-database", mime);
    return result;
  }
  UpdateDesktopDatabase(folders, applications, result);
  result.ok = MakeDefaultHandler(folders, kUserDesktopEntryFileName, result);
  return result;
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
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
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

std::optional<fs::path> InstalledEntryFor(const TXdgFolders& folders, const fs::path& exe) {
  for (const fs::path& dir : folders.dataDirs) {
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
  if (!folders.dataHome.is_absolute() || !folders.configHome.is_absolute()) {
    TRegistrationResult result;
    result.error = "no home folder";
    return result;
  }
  if (const std::optional<fs::path> installed = InstalledEntryFor(folders, program.exe))
    return RegisterInstalledEntry(folders, *installed);
  return RegisterUserEntry(folders, program);
}

void RegisterReplayFileType() {
  const TRegistrationResult result = RegisterReplayFileTypeIn(XdgFoldersFromEnvironment(), DesktopProgram());
  for (const std::string& note : result.notes) DebugLog("#replay file type: " + note);
  if (!result.ok) {
    DebugLog("#replay file type registration failed: " + result.error);
    MainView().ShowInfo(Caption(182));
    return;
  }
  DebugLog("replay file type registered: " + result.entryFile.string());
  std::string text = Caption(181);
  for (const std::string& note : result.notes) text += "\r\n\r\n" + note;
  MainView().ShowInfo(text);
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
  const TToolRun run = RunTool(folders, "xdg-user-dir", {"DESKTOP"}, TToolErrors::Dropped);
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
            "\nIcon=gridprowler-quorvex\nTerminal=false\nCategories=Game;LogicGame;\n";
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
    const TToolRun gio =
        RunTool(XdgFoldersFromEnvironment(), "gio", {"set", file.string(), "metadata::trusted", "true"});
    if (gio.found && !gio.Ok()) DebugLog("#desktop shortcut not marked trusted: " + FirstLine(gio.output));
    return true;
  } catch (const std::exception& e) {
    ShortcutFailed(e.what(), error);
    return false;
  }
}

bool PutShortcutOnDesktop() {
  const fs::path folder = DesktopFolder();
  const fs::path link = folder / std::string(kShortcutName);
  std::string error;
  std::error_code ec;
  bool ok = false;
  if (!fs::is_directory(folder, ec))
    ShortcutFailed("there is no desktop folder " + folder.string(), &error);
  else
    ok = CreateDesktopShortcut(DesktopProgram().exe, link, "", &error);
  MainView().ShowInfo(ok ? Caption(371) + "\r\n" + fs::path(link).replace_extension(".desktop").string()
                         : Caption(372) + "\r\n" + error);
  return ok;
}

TCentredPlace CentredWindowPlace(int areaLeft, int areaTop, int areaWidth, int areaHeight, int outerWidth,
                                 int outerHeight) {
  return {areaLeft + (areaWidth - outerWidth) / 2, areaTop + (areaHeight - outerHeight) / 2};
}

}  // namespace qv
