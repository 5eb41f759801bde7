/*
 * Exercises the freedesktop integration: registering the replay file type and its handler entry,
 * writing mimeapps.list, quoting program paths into Exec lines, finding an installed entry,
 * putting a trusted launcher on the desktop and stopping helper tools at a time limit. The fixture
 * points HOME and the XDG variables at a temporary tree and clears the desktop session variables.
 * It sets as desktop program a shell script in a folder whose name needs quoting; that script
 * writes its arguments to started.txt, so a launch can be seen. Helpers run real or fake tools
 * through the shell, and tests whose tools are missing skip.
 */
#include "shell/DesktopIntegration.h"

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <thread>

#include "base/DebugProtocol.h"
#include "shell/ProcessRunner.h"
#include "support/Fakes.h"
#include "support/ScopedEnv.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

using test::ScopedEnv;

// Runs a shell command; its exit status and its standard output.
std::pair<int, std::string> Shell(const std::string& command) {
  std::string out;
  // Standard error is merged so callers see a tool's complaints in the returned text.
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  // A pipe that cannot be opened gives status -1 and no output.
  if (pipe == nullptr) return {-1, out};
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  const int status = ::pclose(pipe);
  // A command ended by a signal also gives -1, apart from any exit code.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string Quoted(const fs::path& path) {
  std::string out = "'";
  // Shell single-quoting: each ' closes the quote, adds an escaped quote and reopens, so it's
  // becomes 'it'\''s'.
  for (char c : path.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Writes a file, its folders made first.
void PutFile(const fs::path& file, std::string_view bytes) {
  // Folders that already exist are left as they are.
  fs::create_directories(file.parent_path());
  test::PutFileBytes(file, bytes);
}

bool HaveTool(const char* name) {
  // command -v exits with 0 only when the shell finds the name.
  return Shell(std::string("command -v ") + name).first == 0;
}

// A user's empty XDG tree in a temporary folder, and a program file whose
// path needs quoting in an Exec line.
class DesktopIntegrationTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    root = home.path();
    env.Set("HOME", (root / "home").string());
    env.Set("XDG_DATA_HOME", (root / "data").string());
    env.Set("XDG_CONFIG_HOME", (root / "config").string());
    // The installed entries are looked for in a fake /usr/share first.
    env.Set("XDG_DATA_DIRS", (root / "usr/share").string() + ":/usr/share");
    // No desktop session: the tools use the freedesktop files alone.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "XDG_SESSION_DESKTOP", "DBUS_SESSION_BUS_ADDRESS"})
      env.Set(name, std::nullopt);
    fs::create_directories(root / "home");
    // A folder name with double quotes, a dollar sign and blanks forces every escape an Exec line
    // needs.
    const fs::path programFolder = root / "my \"best\" $games";
    fs::create_directories(programFolder);
    exe = programFolder / "quorvex";
    // The program notes the arguments it was started with.
    test::PutFileBytes(exe, "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + Quoted(root / "started.txt") + "\n");
    // The owner may execute the script, so a launcher can start it.
    fs::permissions(exe, fs::perms::owner_all);
    // The second member is the folder of shipped data in the source tree.
    SetDesktopProgram({exe, {test::SourceDir() / "data"}});
  }
  void TearDown() override {
    // Clears the desktop program so the next test does not start this test's script.
    SetDesktopProgram({});
    CoreTest::TearDown();
  }
  fs::path Data() const { return root / "data"; }
  // Polls every 50 ms until the file ends with a line break or the wait runs out, then returns
  // what was read last, which may be partial.
  std::string Started(std::chrono::seconds wait) const {
    const auto until = std::chrono::steady_clock::now() + wait;
    std::string text;
    while (!(text = test::FileBytes(root / "started.txt")).ends_with("\n") &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return text;
  }

  fs::path root, exe;
  ScopedEnv env;
};

// Any of the four tools missing skips the whole test.
TEST_F(DesktopIntegrationTest, RegisteringMakesOurEntryTheHandlerOfReplayFiles) {
  for (const char* tool :
       {"xdg-mime", "update-mime-database", "update-desktop-database", "desktop-file-validate"})
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
  RegisterReplayFileType();
  // A first registration reports a single info.
  ASSERT_EQ(view.infos, std::vector<std::string>{"QVF extension registration done"});

  const fs::path mime = Data() / "mime/packages/gridprowler-quorvex.xml";
  const fs::path entry = Data() / "applications" / kUserDesktopEntryFileName;
  EXPECT_EQ(test::FileBytes(mime), test::FileBytes(test::SourceDir() / "data/gridprowler-quorvex.xml"));
  const std::string text = test::FileBytes(entry);
  // In the written entry the path is double-quoted and each quote and dollar sign gets a
  // backslash, which the key-file format in turn doubles to \\" and \\$.
  EXPECT_NE(text.find("\nExec=\"" + root.string() + "/my \\\\\"best\\\\\" \\\\$games/quorvex\" %f\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("MimeType=application/x-quorvex-replay;"), std::string::npos);
  EXPECT_NE(text.find("\nNoDisplay=true\n"), std::string::npos) << "a handler, not a second menu entry";
  const auto [valid, complaints] = Shell("desktop-file-validate " + Quoted(entry));
  EXPECT_EQ(valid, 0) << complaints;
  // globs2 holds the pattern only once update-mime-database has rebuilt the database from the
  // written package file.
  EXPECT_NE(test::FileBytes(Data() / "mime/globs2").find(":application/x-quorvex-replay:*.qvf"),
            std::string::npos)
      << "the MIME database was rebuilt";
  EXPECT_TRUE(fs::exists(Data() / "applications/mimeinfo.cache"));
  EXPECT_EQ(Shell("xdg-mime query default application/x-quorvex-replay").second,
            std::string(kUserDesktopEntryFileName) + "\n");

  // Again: the same files, one default line.
  RegisterReplayFileType();
  // The second run adds one info, again the plain success.
  EXPECT_EQ(view.infos.size(), 2u);
  EXPECT_EQ(view.infos.back(), "QVF extension registration done");
  // The entry is rewritten byte for byte the same.
  EXPECT_EQ(test::FileBytes(entry), text);
  const std::string list = test::FileBytes(root / "config/mimeapps.list");
  // find and rfind agree only when the key appears at most once, so a second run adds no second
  // default line.
  EXPECT_EQ(list.find("application/x-quorvex-replay="), list.rfind("application/x-quorvex-replay=")) << list;

  // Opening a replay in a file manager starts the program with the file.
  if (!HaveTool("gio")) GTEST_SKIP() << "gio is not installed: opening a file is not tried";
  const fs::path replay = root / "my game.qvf";
  test::PutFileBytes(replay, "+ not a real replay");
  // gio open starts the program through the registered entry. Up to 20 s is allowed for the script
  // to write its arguments.
  EXPECT_EQ(Shell("gio open " + Quoted(replay)).first, 0);
  // The blank in the replay's name must not split it: the program gets one argument.
  EXPECT_EQ(Started(std::chrono::seconds(20)), replay.string() + "\n");
}

TEST_F(DesktopIntegrationTest, WithoutTheToolsTheDefaultIsWrittenDirectlyAndTheUserIsTold) {
  const fs::path emptyBin = root / "bin";
  // An empty folder as PATH hides every helper tool.
  fs::create_directories(emptyBin);
  // The user keeps mimeapps.list elsewhere, behind a link: the link stays.
  fs::create_directories(root / "config");
  fs::create_directories(root / "dotfiles");
  test::PutFileBytes(root / "dotfiles/mimeapps.list",
                     "[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\n"
                     "application/x-quorvex-replay=old.desktop\ntext/html=browser.desktop\n");
  // The relative link target is resolved from the config folder, reaching dotfiles.
  fs::create_symlink("../dotfiles/mimeapps.list", root / "config/mimeapps.list");
  {
    // The PATH change lasts only for this block, since ScopedEnv restores it on leaving.
    ScopedEnv path;
    path.Set("PATH", emptyBin.string());
    RegisterReplayFileType();
  }
  ASSERT_EQ(view.infos.size(), 1u);
  // Without the tools the success is followed by a blank line and a note about the missing tool.
  EXPECT_TRUE(view.infos[0].starts_with("QVF extension registration done\r\n\r\n")) << view.infos[0];
  EXPECT_NE(view.infos[0].find("update-mime-database was not found"), std::string::npos);
  EXPECT_TRUE(fs::exists(Data() / "applications" / kUserDesktopEntryFileName));
  EXPECT_TRUE(fs::exists(Data() / "mime/packages/gridprowler-quorvex.xml"));
  EXPECT_TRUE(fs::is_symlink(root / "config/mimeapps.list"));
  // Only the replay type's value is replaced, written through the link into the dotfiles copy; the
  // other groups and lines are kept as they were.
  EXPECT_EQ(test::FileBytes(root / "dotfiles/mimeapps.list"),
            "[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\n"
            "application/x-quorvex-replay=" +
                std::string(kUserDesktopEntryFileName) + "\ntext/html=browser.desktop\n");
  if (HaveTool("xdg-mime")) {
    EXPECT_EQ(Shell("xdg-mime query default application/x-quorvex-replay").second,
              std::string(kUserDesktopEntryFileName) + "\n");
  }
}

TEST_F(DesktopIntegrationTest, AProgramInAPrefixTheDesktopDoesNotSearchWritesItsEntryFromItsSharedFolder) {
  // The prefix root/opt is not among the XDG data folders, so the entry is taken from the
  // applications folder beside the program's shared data folder.
  const fs::path share = root / "opt/share";
  fs::create_directories(share / "gridprowler-quorvex");
  PutFile(share / "applications" / kDesktopEntryFileName,
          "[Desktop Entry]\nType=Application\nName=Installed\nExec=gridprowler-quorvex %f\n");
  PutFile(share / "mime/packages/gridprowler-quorvex.xml", "<mime-info/>\n");
  const TRegistrationResult result = RegisterReplayFileTypeIn(
      XdgFoldersFromEnvironment(), {root / "opt/games/q", {share / "gridprowler-quorvex"}});
  EXPECT_TRUE(result.ok) << result.error.message;
  // installedEntry is false because a copy is written into the user's data folder rather than an
  // installed entry being used.
  EXPECT_FALSE(result.installedEntry);
  EXPECT_EQ(result.entryFile, Data() / "applications" / kUserDesktopEntryFileName);
  // The Exec line's program is replaced by the program's path and %f kept, and NoDisplay=true is
  // appended so the copy is no second menu item.
  EXPECT_EQ(test::FileBytes(result.entryFile), "[Desktop Entry]\nType=Application\nName=Installed\nExec=" +
                                                   root.string() + "/opt/games/q %f\nNoDisplay=true\n");
  EXPECT_EQ(test::FileBytes(result.mimeFile), "<mime-info/>\n");
}

// A prefix whose path needs quoting and escaping: its installed entry's Exec
// line is read through its escapes, so the user entry runs the program with
// the installed arguments; an installed Exec line that does not split into
// words is refused, not copied.
TEST_F(DesktopIntegrationTest, AnEntryFromAPrefixThatNeedsEscapesRunsTheProgramWithItsArguments) {
  // Each name brings in a quote, dollar sign, backtick or backslash, alone or together.
  for (const char* name : {"my \"best\" games", "a$b", "a`b", "a\\b", "a\\\"b$`c"}) {
    SCOPED_TRACE(name);
    const fs::path prefix = root / "opt" / name;
    const fs::path program = prefix / "games/gridprowler-quorvex";
    const fs::path share = prefix / "share";
    PutFile(program, "#!/bin/sh\n");
    fs::create_directories(share / "gridprowler-quorvex");
    PutFile(share / "applications" / kDesktopEntryFileName,
            "[Desktop Entry]\nType=Application\nName=Q\nTryExec=" + EscapedString(program.string()) +
                "\nExec=" + *DesktopExecArgument(program.string()) + " --play %f\n");
    const TRegistrationResult result =
        RegisterReplayFileTypeIn(XdgFoldersFromEnvironment(), {program, {share / "gridprowler-quorvex"}});
    EXPECT_TRUE(result.ok) << result.error.message;
    const std::string entry = test::FileBytes(result.entryFile);
    // The user entry's Exec value matches the installed one exactly, arguments included.
    EXPECT_EQ(EntryValue(entry, "Exec"), *DesktopExecArgument(program.string()) + " --play %f") << entry;
    // ExecProgram undoes both escape levels and gets back the program's path.
    EXPECT_EQ(ExecProgram(*EntryValue(entry, "Exec")), program.string());
    // TryExec takes the path with only key-file escaping, no quoting.
    EXPECT_EQ(EntryValue(entry, "TryExec"), EscapedString(program.string()));
  }
  // Each Exec line fails to split into words in its own way, such as an unclosed quote or a
  // reserved ";" outside quotes.
  for (const char* exec : {"q \"unclosed %f", "\"q\"x %f", "q a;b %f", "\"q\\\\\" %f"}) {
    SCOPED_TRACE(exec);
    const fs::path share = root / "bad/share";
    PutFile(share / "applications" / kDesktopEntryFileName,
            "[Desktop Entry]\nName=Q\nExec=" + std::string(exec) + "\n");
    // Clears the user data so an entry from an earlier iteration cannot pass the check that none
    // exists.
    fs::remove_all(Data());
    const TRegistrationResult result = RegisterReplayFileTypeIn(
        XdgFoldersFromEnvironment(), {root / "bad/games/q", {share / "gridprowler-quorvex"}});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.message, "the shipped desktop entry has no Exec line that splits into words");
    // tellReason is false for this refusal.
    EXPECT_FALSE(result.tellReason);
    EXPECT_FALSE(fs::exists(result.entryFile));
  }
}

// Everything under a folder that names the text; empty when nothing does.
std::vector<fs::path> FilesNaming(const fs::path& folder, const std::string& text) {
  // The error_code form stops at a missing or unreadable folder, giving an empty list instead of
  // throwing.
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(folder, ec))
    if (e.is_regular_file() && test::FileBytes(e.path()).find(text) != std::string::npos)
      found.push_back(e.path());
  return found;
}

TEST_F(DesktopIntegrationTest,
       WithTheInstalledEntryOnlyTheDefaultChangesAndRemovingTheProgramLeavesNoHandler) {
  // A packaged program: its entry in a searched data folder runs it by its path.
  const fs::path usr = root / "usr";
  // root/usr/share is among the XDG data folders set in SetUp, so this entry counts as installed.
  const fs::path program = usr / "games/gridprowler-quorvex";
  PutFile(program, "#!/bin/sh\n");
  fs::permissions(program, fs::perms::owner_all);
  const fs::path installed = usr / "share/applications" / kDesktopEntryFileName;
  PutFile(installed, "[Desktop Entry]\nType=Application\nName=Q\nExec=" +
                         *DesktopExecArgument(program.string()) + " %f\n");
  // A user entry of ours from an earlier registration of another copy.
  PutFile(Data() / "applications" / kUserDesktopEntryFileName, "[Desktop Entry]\nExec=/old/q %f\n");
  SetDesktopProgram({program, {usr / "share/gridprowler-quorvex"}});

  RegisterReplayFileType();
  ASSERT_EQ(view.infos.size(), 1u);
  EXPECT_TRUE(view.infos[0].starts_with("QVF extension registration done")) << view.infos[0];
  // The log names the installed entry as the registered handler.
  EXPECT_TRUE(DebugLogContains("replay file type registered: " + installed.string()));
  EXPECT_FALSE(fs::exists(Data() / "mime/packages/gridprowler-quorvex.xml")) << "the installed type serves";
  EXPECT_FALSE(fs::exists(Data() / "applications" / kUserDesktopEntryFileName)) << "the old entry is gone";
  const std::string list = test::FileBytes(root / "config/mimeapps.list");
  EXPECT_NE(list.find("application/x-quorvex-replay=" + std::string(kDesktopEntryFileName)),
            std::string::npos)
      << list;

  // The package is removed: nothing of the user's names the missing program.
  fs::remove_all(usr);
  // No file of the user's data or config names the removed program, so no handler is left pointing
  // at it.
  EXPECT_EQ(FilesNaming(root / "data", program.string()), std::vector<fs::path>{});
  EXPECT_EQ(FilesNaming(root / "config", program.string()), std::vector<fs::path>{});
}

TEST_F(DesktopIntegrationTest, TheInstalledEntryCountsOnlyWhenTheDesktopUsesItAndItRunsThisProgram) {
  const fs::path bin = root / "bin";
  const fs::path program = bin / "gridprowler-quorvex";
  PutFile(program, "#!/bin/sh\n");
  fs::permissions(program, fs::perms::owner_all);
  const fs::path first = root / "first", second = root / "second";
  const auto entryIn = [](const fs::path& dir) { return dir / "applications" / kDesktopEntryFileName; };
  const auto put = [&](const fs::path& dir, const std::string& lines) {
    PutFile(entryIn(dir), "[Desktop Entry]\nName=Q\n" + lines + "\n");
  };
  TXdgFolders folders = XdgFoldersFromEnvironment();
  // Only these two data folders are searched, in this order.
  folders.dataDirs = {first, second};
  ScopedEnv path;
  // PATH holds just bin, so a bare program name resolves to the test program.
  path.Set("PATH", bin.string());

  EXPECT_EQ(InstalledEntryFor(folders, program), std::nullopt) << "no entry anywhere";
  put(second, "Exec=" + program.string() + " %f");
  EXPECT_EQ(InstalledEntryFor(folders, program), entryIn(second)) << "found in a later folder";
  put(first, "Exec=/usr/games/another %f");
  // The first folder's entry hides later ones even when it runs another program, so nothing counts
  // as installed.
  EXPECT_EQ(InstalledEntryFor(folders, program), std::nullopt) << "the first entry hides ours";
  put(first, "Exec=gridprowler-quorvex %f");
  EXPECT_EQ(InstalledEntryFor(folders, program), entryIn(first)) << "a bare name found in PATH";
  // A Desktop Action group placed before Desktop Entry; only the Desktop Entry group's Exec line
  // is read.
  PutFile(entryIn(first),
          "[Desktop Action x]\nExec=" + program.string() + "\n[Desktop Entry]\nExec=another\n");
  EXPECT_EQ(InstalledEntryFor(folders, program), std::nullopt) << "an action's Exec line is not the entry's";

  struct Case {
    const char* exec;
    const char* program;
  } cases[] = {
      {"/usr/games/q %f", "/usr/games/q"},
      {"q", "q"},
      {"\"/opt/my games/q\" %f", "/opt/my games/q"},
      {"\"/a\\\\\"b\\\\$c\\\\`d\" %f", "/a\"b$c`d"},
      {"\"/a\\\\\\\\b\"", "/a\\b"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExecProgram(c.exec), c.program) << c.exec;
  // What the entry writer quotes, the reader takes back.
  for (const char* path : {"/opt/my \"best\" $games/q", "/a\\b`c"})
    EXPECT_EQ(ExecProgram(*DesktopExecArgument(path) + " %f"), path);
}

TEST_F(DesktopIntegrationTest, AFailureIsReportedAsRegistryAccessFailure) {
  // A file where the data folder should be fails for every user.
  test::PutFileBytes(Data(), "not a folder");
  RegisterReplayFileType();
  // The player sees the bare title, while the log holds the reason.
  EXPECT_EQ(view.infos, std::vector<std::string>{"Registry Access Failure"});
  // Failure lines in the log start with "#".
  EXPECT_TRUE(DebugLogContains("#replay file type registration failed: cannot create"));
}

// A program path no desktop entry can run is refused by both commands before
// anything is written, and the player is told why: a launcher looks for the
// program by its path as written, so a "%" (written "%%") is never found, and
// a line break would end the Exec value.
TEST_F(DesktopIntegrationTest, AProgramPathNoEntryCanRunIsRefusedAndNothingIsWritten) {
  const fs::path desktop = root / "home/Desktop";
  fs::create_directories(desktop);
  // Each folder name makes the program path impossible to write: a percent sign, alone or with
  // other text, or a line break.
  struct Case {
    const char* folder;
    const char* reason;
  } cases[] = {
      {"100% sure", "it holds a \"%\", with which a desktop's launcher cannot find the program"},
      {"50%", "it holds a \"%\", with which a desktop's launcher cannot find the program"},
      {"two\nlines", "it holds a line break or another control character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const fs::path program = root / c.folder / "quorvex";
    PutFile(program, "#!/bin/sh\n");
    fs::permissions(program, fs::perms::owner_all);
    SetDesktopProgram({program, {test::SourceDir() / "data"}});
    // Clears earlier messages so each iteration sees only its own two.
    view.infos.clear();
    RegisterReplayFileType();
    PutShortcutOnDesktop();
    const std::string path = program.string();
    // Both commands name the path and the reason. Registration speaks of a desktop entry, the
    // shortcut of a launcher.
    EXPECT_EQ(view.infos,
              (std::vector<std::string>{"Registry Access Failure\r\n\r\nthe program path " + path +
                                            " cannot be written into a desktop entry: " + c.reason,
                                        "The shortcut could not be put on the desktop:\r\nthe program path " +
                                            path + " cannot be written into a launcher: " + c.reason}));
    EXPECT_TRUE(DebugLogContains("#replay file type registration failed: the program path " + path));
    EXPECT_TRUE(DebugLogContains("desktop shortcut creation fail"));
    // Neither command wrote anything before refusing.
    EXPECT_FALSE(fs::exists(Data())) << "nothing of the type or the entry";
    EXPECT_FALSE(fs::exists(root / "config/mimeapps.list")) << "no default handler";
    EXPECT_EQ(test::EntryCount(desktop), 0u) << "no launcher";
  }
  // Building an entry directly refuses such a path too.
  EXPECT_EQ(DesktopEntryForProgram("[Desktop Entry]\nExec=q %f\n", "/opt/100%/q"), std::nullopt);
}

TEST_F(DesktopIntegrationTest, ExecLinesQuoteWhatTheyMust) {
  struct Case {
    const char* argument;
    const char* written;
  } cases[] = {
      {"/usr/bin/quorvex", "/usr/bin/quorvex"},
      {"/opt/my games/quorvex", "\"/opt/my games/quorvex\""},
      {"/a\"b$c`d", "\"/a\\\\\"b\\\\$c\\\\`d\""},
      {"/a\\b", "\"/a\\\\\\\\b\""},
      {"/100%/q", "/100%%/q"},
  };
  for (const Case& c : cases) EXPECT_EQ(DesktopExecArgument(c.argument), c.written) << c.argument;
  // A line break or an empty path cannot be written at all.
  EXPECT_EQ(DesktopExecArgument("/a\nb"), std::nullopt);
  EXPECT_EQ(DesktopExecArgument(""), std::nullopt);

  const std::string shipped =
      "[Desktop Entry]\nName=Q\nTryExec=quorvex\nExec=quorvex --play\n"
      "[Desktop Action stats]\nName=S\nExec=\"quorvex x\" --stats\n";
  // Each Exec line, the action's included, gets the quoted program as first word. TryExec gets the
  // raw path, and %f is appended to the main entry only.
  EXPECT_EQ(DesktopEntryForProgram(shipped, "/opt/q v/quorvex"),
            "[Desktop Entry]\nName=Q\nTryExec=/opt/q v/quorvex\nExec=\"/opt/q v/quorvex\" --play %f\n"
            "[Desktop Action stats]\nName=S\nExec=\"/opt/q v/quorvex\" --stats\n");
  // The reason is the program path's alone: none for a missing Exec line.
  std::string refusal = "left from before";
  EXPECT_EQ(DesktopEntryForProgram("[Desktop Entry]\nName=Q\n", "/q", &refusal), std::nullopt)
      << "no Exec line";
  EXPECT_EQ(refusal, "");
  // A path that is not UTF-8 is refused with that reason.
  EXPECT_EQ(DesktopEntryForProgram(shipped, "/opt/\xFF/q", &refusal), std::nullopt) << "not UTF-8";
  EXPECT_EQ(refusal, "it is not UTF-8");
}

TEST_F(DesktopIntegrationTest, TheShortcutIsOneTrustedLauncherInTheDesktopFolder) {
  // The user's desktop folder has another name; a fake gio notes what it is asked.
  fs::create_directories(root / "config");
  // user-dirs.dirs names a desktop folder under $HOME that does not exist yet.
  test::PutFileBytes(root / "config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
  const fs::path desktop = root / "home/Bureau";
  const fs::path bin = root / "bin";
  fs::create_directories(bin);
  // The fake gio appends its arguments to gio.txt, each ended by "|".
  test::PutFileBytes(bin / "gio", "#!/bin/sh\nprintf '%s|' \"$@\" >> " + Quoted(root / "gio.txt") + "\n");
  fs::permissions(bin / "gio", fs::perms::owner_all);
  ScopedEnv path;
  // bin comes first, so the fake gio is found before any real one.
  path.Set("PATH", bin.string() + ":" + std::getenv("PATH"));
  EXPECT_EQ(DesktopFolder(), root / "home/Desktop") << "the named folder does not exist yet";
  // Neither the named folder nor ~/Desktop exists, so the shortcut fails.
  PutShortcutOnDesktop();  // no desktop folder yet
  EXPECT_TRUE(DebugLogContains("desktop shortcut creation fail"));
  EXPECT_FALSE(fs::exists(desktop));
  // The player is told either way: the failure with its reason, the success with the launcher's place.
  EXPECT_EQ(view.infos, std::vector<std::string>{"The shortcut could not be put on the desktop:\r\n"
                                                 "there is no desktop folder " +
                                                 (root / "home/Desktop").string()});

  fs::create_directories(desktop);
  EXPECT_EQ(DesktopFolder(), desktop);
  {
    ScopedEnv noTools;
    // Only bin is searched, so no xdg-user-dir can answer.
    noTools.Set("PATH", bin.string());
    EXPECT_EQ(DesktopFolder(), desktop) << "without xdg-user-dir, user-dirs.dirs is read directly";
  }

  view.infos.clear();
  PutShortcutOnDesktop();
  PutShortcutOnDesktop();
  // Both calls write the same file name, so one launcher remains.
  EXPECT_EQ(test::EntryCount(desktop), 1u) << "the second replaces the first";
  const fs::path link = desktop / "Gridprowler Quorvex.desktop";
  EXPECT_EQ(view.infos,
            std::vector<std::string>(2, "The shortcut was put on the desktop:\r\n" + link.string()));
  const std::string text = test::FileBytes(link);
  // The launcher's Exec holds the quoted program and no %f.
  EXPECT_NE(text.find("\nExec=" + *DesktopExecArgument(exe.string()) + "\n"), std::string::npos) << text;
  // Path= holds the program's folder as is, without Exec quoting.
  EXPECT_NE(text.find("\nPath=" + root.string() + "/my \"best\" $games\n"), std::string::npos) << text;
  // A desktop shell ties the program's windows to the launcher by their class.
  EXPECT_NE(text.find("\nStartupWMClass=gridprowler-quorvex\n"), std::string::npos) << text;
  EXPECT_TRUE((fs::status(link).permissions() & fs::perms::owner_exec) != fs::perms::none);
  // Each shortcut call runs gio once to mark the launcher trusted.
  EXPECT_EQ(test::FileBytes(root / "gio.txt"), "set|" + link.string() + "|metadata::trusted|true|set|" +
                                                   link.string() + "|metadata::trusted|true|");
  if (HaveTool("desktop-file-validate")) {
    const auto [valid, complaints] = Shell("desktop-file-validate " + Quoted(link));
    EXPECT_EQ(valid, 0) << complaints;
  }

  // The link name's extension gives way to ".desktop".
  EXPECT_TRUE(CreateDesktopShortcut(exe, desktop / "Other.exe", "--x"));
  EXPECT_NE(test::FileBytes(desktop / "Other.desktop").find(" --x\n"), std::string::npos);
  // A folder that is a file fails for every user.
  EXPECT_FALSE(CreateDesktopShortcut(exe, desktop / "Gridprowler Quorvex.desktop" / "x", ""));
}

TEST_F(DesktopIntegrationTest, OnlyAnExistingFolderOnTheToolsStandardOutputIsTheDesktop) {
  // A tool that complains on its error output first (as a script does with a
  // blank in HOME) and then prints its answer; a folder that does not exist
  // gives way to ~/Desktop.
  const fs::path bin = root / "bin";
  fs::create_directories(bin);
  fs::create_directories(root / "home/Schreibtisch");
  ScopedEnv path;
  path.Set("PATH", bin.string());
  struct Case {
    std::string answer;
    fs::path desktop;
  } cases[] = {
      {(root / "home/Schreibtisch").string(), root / "home/Schreibtisch"},
      {(root / "home/Missing").string(), root / "home/Desktop"},
      {"", root / "home/Desktop"},
  };
  for (const Case& c : cases) {
    // The fake tool writes a complaint to standard error, then its answer on standard output.
    test::PutFileBytes(bin / "xdg-user-dir", "#!/bin/sh\necho \"" + (root / "xdg-user-dir").string() +
                                                 ": 3: test: unexpected operator\" >&2\nprintf '%s\\n' " +
                                                 Quoted(c.answer) + "\n");
    fs::permissions(bin / "xdg-user-dir", fs::perms::owner_all);
    // The complaint is ignored. An answer naming no existing folder, or an empty one, falls back
    // to ~/Desktop.
    EXPECT_EQ(DesktopFolder(), c.desktop) << c.answer;
  }
}

// mimeapps.list is rewritten in place only when it is, or leads by a link
// to, a regular file of this user; its mode stays. Anything else is left alone.
TEST_F(DesktopIntegrationTest, MimeappsListIsFollowedOnlyToARegularFileOfThisUser) {
  const fs::path bin = root / "bin";
  fs::create_directories(bin);
  ScopedEnv path;
  path.Set("PATH", bin.string());  // no xdg-mime: the list is written directly
  const fs::path list = root / "config/mimeapps.list";
  const fs::path shared = root / "shared";
  const std::string before = "[Default Applications]\ntext/html=browser.desktop\n";
  struct Case {
    const char* what;
    // Each case builds the state on disk and returns the file whose content and mode are checked.
    std::function<fs::path()> make;  // the file that must end up written (or left alone)
    fs::perms mode;
    std::string refusal;  // empty: written
  } cases[] = {
      {"a plain file",
       [&] {
         test::PutFileBytes(list, before);
         return list;
       },
       fs::perms::owner_read | fs::perms::owner_write, ""},
      {"a link to this user's file",
       [&] {
         test::PutFileBytes(shared / "mine.list", before);
         fs::create_symlink(shared / "mine.list", list);
         return shared / "mine.list";
       },
       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write |
           fs::perms::others_read,
       ""},
      {"a link to a folder",
       [&] {
         fs::create_directories(shared / "folder");
         fs::create_symlink(shared / "folder", list);
         return shared / "folder";
       },
       fs::perms::owner_all, "is not a regular file"},
      {"a link to nothing",
       [&] {
         fs::create_symlink(shared / "missing", list);
         return shared / "missing";
       },
       fs::perms::none, "cannot be examined"},
      {"a link to another user's file (as root)",
       [&] {
         test::PutFileBytes(shared / "theirs.list", before);
         // Handing the file to another uid needs root, so this case is skipped for other users.
         EXPECT_EQ(::chown((shared / "theirs.list").c_str(), 65534, 65534), 0);
         fs::create_symlink(shared / "theirs.list", list);
         return shared / "theirs.list";
       },
       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write |
           fs::perms::others_read,
       "belongs to another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.refusal == "belongs to another user" && ::geteuid() != 0) continue;
    // Every case starts from fresh config, shared and data folders.
    fs::remove_all(root / "config");
    fs::remove_all(shared);
    fs::remove_all(Data());
    fs::create_directories(root / "config");
    fs::create_directories(shared);
    const fs::path file = c.make();
    // The mode replaces the file's own. A dangling link has no target, so it gets none.
    if (c.mode != fs::perms::none) fs::permissions(file, c.mode, fs::perm_options::replace);
    const TRegistrationResult result =
        RegisterReplayFileTypeIn(XdgFoldersFromEnvironment(), DesktopProgram());
    EXPECT_TRUE(fs::is_symlink(list) || file == list) << "a link stays a link";
    if (c.refusal.empty()) {
      EXPECT_TRUE(result.ok) << result.error.message;
      // The default line is appended after the existing content.
      EXPECT_EQ(test::FileBytes(file),
                before + "application/x-quorvex-replay=" + std::string(kUserDesktopEntryFileName) + "\n");
      EXPECT_EQ(fs::status(file).permissions(), c.mode) << "the mode is kept";
    } else {
      EXPECT_FALSE(result.ok);
      // The message names the link's target, not the link.
      EXPECT_NE(result.error.message.find("mimeapps.list left alone: " + file.string() + " " + c.refusal),
                std::string::npos)
          << result.error.message;
      // Refused before anything is written, and nothing claims the default was.
      EXPECT_FALSE(fs::exists(Data())) << "an entry nothing makes the handler";
      // No note may claim anything was written.
      for (const std::string& note : result.notes) EXPECT_EQ(note.find("written"), std::string::npos) << note;
      if (fs::is_regular_file(file)) {
        EXPECT_EQ(test::FileBytes(file), before);
        EXPECT_EQ(fs::status(file).permissions(), c.mode);
      }
    }
  }
}

// Run as root (sudo -E) with another user's HOME: nothing is written there,
// and a link that user planted does not make root rewrite a file.
TEST_F(DesktopIntegrationTest, RootWritesNoDesktopFileIntoAnotherUsersHome) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: the program runs as root for another user's home";
  const fs::path secret = root / "secret";
  test::PutFileBytes(secret, "root's own\n");
  fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  fs::create_directories(root / "config");
  fs::create_directories(root / "home/Desktop");
  // A link to root's own file, planted in the other user's config.
  fs::create_symlink(secret, root / "config/mimeapps.list");
  for (const char* folder : {"home", "home/Desktop", "config"})
    ASSERT_EQ(::lchown((root / folder).c_str(), 65534, 65534), 0);
  const fs::path bin = root / "bin";
  fs::create_directories(bin);
  ScopedEnv path;
  path.Set("PATH", bin.string());

  RegisterReplayFileType();
  PutShortcutOnDesktop();
  // Both commands report, the registration as a bare failure.
  EXPECT_EQ(view.infos.size(), 2u);
  EXPECT_EQ(view.infos[0], "Registry Access Failure");
  EXPECT_TRUE(DebugLogContains("running as root for " + (root / "home").string() +
                               ", which belongs to another user: nothing is written"));
  // The linked file keeps its content and its mode.
  EXPECT_EQ(test::FileBytes(secret), "root's own\n");
  EXPECT_EQ(fs::status(secret).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(fs::exists(Data()));
  EXPECT_TRUE(fs::is_empty(root / "home/Desktop"));
}

// A per-user install (cmake --install --prefix ~/.local) puts the entry in
// XDG_DATA_HOME: it serves as the installed one, so nothing is written beside
// it, and removing that install leaves no entry of ours naming its program.
TEST_F(DesktopIntegrationTest, APerUserInstallsEntryServesAsTheInstalledOne) {
  // The program's path runs through "..", so it differs from its canonical form.
  const fs::path program = Data() / "../games/gridprowler-quorvex";
  PutFile(program, "#!/bin/sh\n");
  fs::permissions(program, fs::perms::owner_all);
  const fs::path installed = Data() / "applications" / kDesktopEntryFileName;
  PutFile(installed, "[Desktop Entry]\nType=Application\nName=Q\nExec=" +
                         *DesktopExecArgument(fs::weakly_canonical(program).string()) + " %f\n");
  PutFile(Data() / "mime/packages/gridprowler-quorvex.xml", "<mime-info/>\n");  // the install's type
  SetDesktopProgram({fs::weakly_canonical(program), {Data() / "gridprowler-quorvex"}});

  // The non-canonical path still matches the entry that names the canonical one.
  EXPECT_EQ(InstalledEntryFor(XdgFoldersFromEnvironment(), program), installed);
  RegisterReplayFileType();
  ASSERT_EQ(view.infos.size(), 1u);
  EXPECT_TRUE(view.infos[0].starts_with("QVF extension registration done")) << view.infos[0];
  EXPECT_TRUE(DebugLogContains("replay file type registered: " + installed.string()));
  // Nothing is written beside the per-user install's entry.
  EXPECT_FALSE(fs::exists(Data() / "applications" / kUserDesktopEntryFileName)) << "no hidden duplicate";
  const std::string list = test::FileBytes(root / "config/mimeapps.list");
  EXPECT_NE(list.find("application/x-quorvex-replay=" + std::string(kDesktopEntryFileName)),
            std::string::npos)
      << list;

  // The install is removed: nothing of the user's names the missing program.
  fs::remove(program);
  fs::remove(installed);
  fs::remove(Data() / "mime/packages/gridprowler-quorvex.xml");
  // Matching by file name catches the program however its path was written.
  EXPECT_EQ(FilesNaming(root / "data", program.filename().string()), std::vector<fs::path>{});
}

// Helper programs that hang are stopped after the time limit and the user is
// told; the work goes on without them. One that answers and exits is heard
// even when a child it left holds its output open.
TEST_F(DesktopIntegrationTest, HangingHelperProgramsAreStoppedAndTheUserIsTold) {
  const fs::path bin = root / "bin";
  fs::create_directories(bin);
  // Writes an executable sh script under bin with the given body.
  const auto tool = [&](const char* name, const std::string& script) {
    test::PutFileBytes(bin / name, "#!/bin/sh\n" + script);
    fs::permissions(bin / name, fs::perms::owner_all);
  };
  ScopedEnv path;
  // System folders follow bin, so the scripts find sleep.
  path.Set("PATH", bin.string() + ":/usr/bin:/bin");
  // Tools are stopped after one second.
  SetToolTimeLimit(std::chrono::seconds(1));
  fs::create_directories(root / "config");
  fs::create_directories(root / "home/Bureau");
  test::PutFileBytes(root / "config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
  // xdg-user-dir and xdg-mime hang.
  tool("xdg-user-dir", "exec sleep 30\n");
  tool("xdg-mime", "exec sleep 30\n");
  // The tools that do their work at once answer at once: the machine's own
  // may be slower than the limit on a busy machine.
  for (const char* quick : {"gio", "update-desktop-database", "update-mime-database"})
    tool(quick, "exit 0\n");

  // The shortcut goes on, using user-dirs.dirs once xdg-user-dir is stopped, and its message adds
  // the stop note.
  PutShortcutOnDesktop();
  RegisterReplayFileType();
  ASSERT_EQ(view.infos.size(), 2u);
  EXPECT_EQ(view.infos[0], "The shortcut was put on the desktop:\r\n" + (root / "home/Bureau").string() +
                               "/Gridprowler Quorvex.desktop\r\n\r\n"
                               "xdg-user-dir did not end within 1 second and was stopped");
  EXPECT_TRUE(
      DebugLogContains("#desktop shortcut: xdg-user-dir did not end within 1 second and was stopped"));
  // Once xdg-mime is stopped, the default handler is written into mimeapps.list directly.
  EXPECT_NE(
      view.infos[1].find("xdg-mime did not end within 1 second and was stopped; the default handler was "
                         "written to mimeapps.list."),
      std::string::npos)
      << view.infos[1];
  EXPECT_NE(test::FileBytes(root / "config/mimeapps.list").find(kUserDesktopEntryFileName),
            std::string::npos);
  // A hanging update-mime-database makes registration fail, with the stop note as reason.
  tool("update-mime-database", "exec sleep 30\n");
  RegisterReplayFileType();
  ASSERT_EQ(view.infos.size(), 3u);
  EXPECT_EQ(view.infos[2],
            "Registry Access Failure\r\n\r\nupdate-mime-database did not end within 1 second and was "
            "stopped");

  // The longer limit leaves only the child holding the output open as a possible delay.
  SetToolTimeLimit(std::chrono::seconds(20));
  fs::create_directories(root / "home/Schreibtisch");
  // The background sleep keeps the tool's standard output open after it exits, and its process id
  // is saved for the cleanup below.
  tool("xdg-user-dir", "sleep 30 &\necho \"$!\" > '" + (root / "child").string() + "'\necho " +
                           (root / "home/Schreibtisch").string() + "\n");
  // The answer is taken once the tool exits, without waiting for the child.
  EXPECT_EQ(DesktopFolder(), root / "home/Schreibtisch") << "the answer is used, not thrown away";
  ::kill(std::stoi(test::FileBytes(root / "child")), SIGKILL);
}

}  // namespace
}  // namespace qv
