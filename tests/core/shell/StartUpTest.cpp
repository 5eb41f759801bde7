/*
 * Tests the program's start-up and close through a recording host and the fixture's view.
 * ChooseProgramFolder is checked on its own for the order in which it picks a folder. FormCreate
 * is checked for the step number it ends at, what it reports, the host calls it makes and the
 * global game and option state it leaves. FormClose is checked for the configuration, protocol and
 * history files it writes. Several tests cap file sizes or fill a folder, some in a forked child,
 * to show that failed writes are reported and leave no cut or empty files.
 */
#include "engine/Generation.h"
#include "shell/StartUp.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>
#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/FData.h"
#include "base/Options.h"
#include "core/history/HistoryTestSupport.h"
#include "counters/CounterTemplate.h"
#include "engine/GameState.h"
#include "history/HistoryFile.h"
#include "shell/ConfigFile.h"
#include "support/Fakes.h"
#include "support/FullFolder.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Creates the parent folders first, so tests can write anywhere under the temporary home.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A missing file reads as an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Records what the start-up asks of the windows.
class FakeHost : public IStartUpHost {
 public:
  // What FindRunningInstance answers; when true, the start-up refuses to go on.
  bool running = false;
  bool failDisabling = false;  // a step that throws
  // Every host call in the order the start-up made it, except ShowWarning, whose texts go to
  // warnings.
  std::vector<std::string> calls;
  std::vector<std::string> warnings;
  void DisableCommand(TEndOfGameCommand command) override {
    if (failDisabling) throw std::runtime_error("no menu");
    // Indexed by the command's enum value, so the names follow that enum's order; the recorded
    // strings are what the tests compare.
    static const char* const kNames[] = {"sbSavereplay", "btnSaveBoard", "btnPreviewReplay"};
    calls.push_back("Disable " + std::string(kNames[static_cast<int>(command)]));
  }
  bool FindRunningInstance() override {
    calls.push_back("Find");
    return running;
  }
  void ShowWarning(const std::string& text) override { warnings.push_back(text); }
  void ShowRunningInstance() override { calls.push_back("ShowRunning"); }
  void Terminate() override { calls.push_back("Terminate"); }
  void SeekPlugins() override { calls.push_back("SeekPlugins"); }
  void ApplicationTitleChanged(const std::string& title) override { calls.push_back("Title " + title); }
  void FreePluginHosts() override { calls.push_back("FreePluginHosts"); }
};

// ---- The program folder ----

class ProgramFolderTest : public test::CoreTest {};

TEST_F(ProgramFolderTest, ChoosesByEnvironmentThenPortableLayoutThenUserDataFolder) {
  const fs::path root = home.path();
  const fs::path plainExe = root / "plain";
  const fs::path portableExe = root / "portable-exe";
  const fs::path configExe = root / "config-exe";
  fs::create_directories(plainExe);
  WriteFile(portableExe / "portable", "");
  WriteFile(configExe / "quorvex.dat", "");
  const std::string xdg = (root / "xdg").string();
  const std::string userHome = (root / "home").string();
  struct Case {
    const char* what;
    TProgramFolderSources sources;
    std::optional<fs::path> expected;
  };
  // The order checked is a non-empty QUORVEX_HOME, then a file named portable beside the program,
  // then quorvex.dat beside it, then an absolute XDG data folder, then .local/share under the
  // home; with none of these there is no folder.
  const Case cases[] = {
      {"QUORVEX_HOME wins, created when missing",
       {(root / "qh" / "deep").string(), portableExe, xdg, userHome},
       root / "qh" / "deep"},
      {"portable marker", {std::nullopt, portableExe, xdg, userHome}, portableExe},
      {"configuration file beside the program", {std::nullopt, configExe, xdg, userHome}, configExe},
      {"empty QUORVEX_HOME counts as unset", {std::string(), configExe, xdg, userHome}, configExe},
      {"plain folder: XDG data folder",
       {std::nullopt, plainExe, xdg, userHome},
       root / "xdg" / "gridprowler-quorvex"},
      {"no XDG: ~/.local/share",
       {std::nullopt, plainExe, std::nullopt, userHome},
       root / "home" / ".local" / "share" / "gridprowler-quorvex"},
      {"relative XDG is ignored",
       {std::nullopt, plainExe, std::string("rel/xdg"), userHome},
       root / "home" / ".local" / "share" / "gridprowler-quorvex"},
      {"nothing to go by", {std::nullopt, plainExe, std::nullopt, std::nullopt}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<fs::path> chosen = ChooseProgramFolder(c.sources);
    EXPECT_EQ(chosen, c.expected) << c.what;
    // A chosen folder must exist afterwards, including a QUORVEX_HOME two levels below a folder
    // that was missing.
    if (chosen) {
      EXPECT_TRUE(fs::is_directory(*chosen)) << c.what;
    }
  }
}

TEST_F(ProgramFolderTest, ReadOnlyPortableFolderAndBlockedHomeAreRefused) {
  const fs::path exe = home.path() / "ro-exe";
  WriteFile(exe / "portable", "");
  ::chmod(exe.c_str(), 0555);
  const fs::path file = home.path() / "a-file";
  WriteFile(file, "x");
  // The portable folder is read-only here, so for a normal user the choice falls through to the
  // XDG folder although the marker exists.
  const std::string xdg = (home.path() / "xdg").string();
  if (::geteuid() != 0) {  // the superuser may write anywhere
    EXPECT_EQ(ChooseProgramFolder({std::nullopt, exe, xdg, std::nullopt}),
              fs::path(xdg) / "gridprowler-quorvex");
  }
  // A QUORVEX_HOME that cannot be a folder gives no program folder at all.
  EXPECT_EQ(ChooseProgramFolder({(file / "sub").string(), exe, xdg, std::nullopt}), std::nullopt);
  ::chmod(exe.c_str(), 0755);
}

// ---- The start-up sequence ----

class StartUpTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The program folder comes from quorvexHome. Shipped files come from the first existing entry
    // of shippedDataFolders, here the source data folder, because the first entry is missing.
    settings.exePath = "/opt/games/quorvex";
    settings.folders.quorvexHome = (home.path() / "program").string();
    settings.shippedDataFolders = {home.path() / "missing", test::SourceDir() / "data"};
  }
  fs::path Program() const { return home.path() / "program"; }
  // Each call replaces the arguments and runs the whole start-up again on the same host, so host
  // calls pile up unless cleared.
  TStartUpResult Start(std::vector<std::string> arguments = {}) {
    settings.arguments = std::move(arguments);
    return FormCreate(settings, host);
  }

  TStartUpSettings settings;
  FakeHost host;
};

TEST_F(StartUpTest, PlainStartRunsEveryStepAndPreparesAGame) {
  const TStartUpResult r = Start();
  EXPECT_EQ(r.end, TStartUpEnd::NoFile);
  // A plain start ends at step 50; later tests see 51 for a text file and 52 for a replay.
  EXPECT_EQ(r.step, 50);
  EXPECT_FALSE(r.terminate);
  // The program folder with a trailing slash becomes Options.LastPath.
  EXPECT_EQ(Options.LastPath, Program().string() + "/");
  EXPECT_EQ(Options.ExeName, "QUORVEX");
  // Shipped files from the first data folder that exists; the history file is created.
  EXPECT_TRUE(fs::exists(Program() / "_english.lng"));
  EXPECT_TRUE(fs::exists(Program() / "_counter_template.txt"));
  EXPECT_TRUE(fs::exists(HistoryFilePath()));
  // The three end-of-game commands are disabled first, then the running instance is looked for,
  // and the title is set last.
  const std::vector<std::string> expected = {"Disable sbSavereplay", "Disable btnSaveBoard",
                                             "Disable btnPreviewReplay", "Find",
                                             "Title Gridprowler Quorvex \x01"};
  EXPECT_EQ(host.calls, expected);
  EXPECT_EQ(ApplicationTitle, "Gridprowler Quorvex \x01");
  EXPECT_EQ(view.Count("SetCaption Gridprowler Quorvex \x01"), 1);
  EXPECT_EQ(view.Count("ReloadInterface"), 1);
  EXPECT_EQ(view.Count("PaintBoard"), 1);
  // A fresh beginner game waits for its first click with the clock at {1, 0}.
  EXPECT_EQ(GameMode, gmBeginner);
  EXPECT_EQ(WaitingFirstClick, 1);
  EXPECT_EQ(GameOver, 0);
  EXPECT_EQ(GameClock, (TGameClock{1, 0}));
  // Every cell is closed and differs from its painted copy until painted,
  // (8, 0) and (0, 8) too, which a board larger than the start level shows.
  EXPECT_EQ(DisplayBoard(29, 29), cellClosed);
  for (int x = 0; x < kGridSize; ++x)
    for (int y = 0; y < kGridSize; ++y) EXPECT_NE(PaintedBoard(x, y), DisplayBoard(x, y)) << x << "," << y;
  // With no argument, debug mode stays off and no file is kept.
  EXPECT_EQ(DebugMode, 0);
  EXPECT_TRUE(CommandLineFile.empty());
}

TEST_F(StartUpTest, StartUpLevelComesFromTheConfigurationAndCustomStartsAsEightByEight) {
  Options.LastPath = Program().string() + "/";
  fs::create_directories(Program());
  // Each level is saved to the configuration before the start. The leftover BoardMaxX and
  // MineCount show that custom does not reuse them: it starts 8 wide with 10 mines, and expert
  // starts 30 wide with 99.
  for (auto [level, width, mines] : {std::tuple{gmExpert, 30, 99}, {gmCustom, 8, 10}}) {
    ApplyDefaultOptions();
    Options.doStartUpMode = level;
    Options.doProhibitMultInstances = false;
    SaveOptions();
    BoardMaxX = 20;  // left over from an earlier custom game
    MineCount = 200;
    const TStartUpResult r = Start();
    EXPECT_EQ(r.end, TStartUpEnd::NoFile);
    EXPECT_EQ(GameMode, level);
    EXPECT_EQ(BoardWidth(), width);
    EXPECT_EQ(MineCount, mines);
    EXPECT_EQ(ApplicationTitle, "Gridprowler Quorvex ");
  }
}

TEST_F(StartUpTest, RunningInstanceRefusesTheStartAndNothingIsWritten) {
  host.running = true;
  // DEBUGMODE is passed but DebugMode stays 0, so the refusal at step 31 comes before the
  // arguments are read.
  const TStartUpResult r = Start({"DEBUGMODE"});
  EXPECT_EQ(r.end, TStartUpEnd::InstanceRefused);
  EXPECT_EQ(r.step, 31);
  EXPECT_TRUE(r.terminate);
  ASSERT_EQ(host.warnings.size(), 1u);
  EXPECT_EQ(host.warnings[0],
            "Gridprowler Quorvex already running.\r\n\r\nSolutions:\r\n1) Find process in the TaskBar.\r\n"
            "2) Press Boss-Key [Alt+F2] to show the Gridprowler Quorvex window.\r\n"
            "3) Disable Prohibit Multiple Instances option.");
  EXPECT_EQ(host.calls.back(), "Terminate");
  EXPECT_EQ(host.calls[host.calls.size() - 2], "ShowRunning");
  EXPECT_EQ(ApplicationTitle, "warning");
  EXPECT_EQ(DebugMode, 0);
  // Neither the history file nor the configuration is written when the start is refused.
  EXPECT_FALSE(fs::exists(HistoryFilePath()));
  EXPECT_FALSE(fs::exists(Program() / kConfigFileName));
}

TEST_F(StartUpTest, OptionOffDoesNotLookForARunningInstance) {
  fs::create_directories(Program());
  Options.LastPath = Program().string() + "/";
  ApplyDefaultOptions();
  Options.doProhibitMultInstances = false;
  SaveOptions();
  host.running = true;
  // With the option off, the start ends normally even though running is true.
  EXPECT_EQ(Start().end, TStartUpEnd::NoFile);
  EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "Find"), 0);
}

TEST_F(StartUpTest, CommandLineArguments) {
  WriteFile(home.path() / "notes.txt", "hello");
  WriteFile(home.path() / "game.qvf", "the progress bar reads it");
  struct Case {
    const char* what;
    std::string argument;
    TStartUpEnd end;
    uint8_t debugMode;
    size_t infos;
  };
  fs::create_directory(home.path() / "x.qvf");
  // A link to its own name, so resolving it loops.
  fs::create_symlink("loop.qvf", home.path() / "loop.qvf");
  // Opening a named pipe for reading can wait for a writer; this case expects a refusal instead.
  ASSERT_EQ(::mkfifo((home.path() / "pipe.qvf").c_str(), 0600), 0);
  const Case cases[] = {
      {"debug mode in small letters", "debugmode", TStartUpEnd::NoFile, 1, 0},
      {"missing file: nothing shown", (home.path() / "gone.qvf").string(), TStartUpEnd::NoFile, 0, 0},
      {"a folder is no file", home.path().string(), TStartUpEnd::NotAReplayFile, 0, 1},
      {"a folder named like a replay", (home.path() / "x.qvf").string(), TStartUpEnd::NotAReplayFile, 0, 1},
      {"a link loop", (home.path() / "loop.qvf").string(), TStartUpEnd::NotAReplayFile, 0, 1},
      {"a named pipe", (home.path() / "pipe.qvf").string(), TStartUpEnd::NotAReplayFile, 0, 1},
      {"a text file", (home.path() / "notes.txt").string(), TStartUpEnd::NotAReplayFile, 0, 1},
      {"a replay with its extension in small letters", (home.path() / "game.qvf").string(),
       TStartUpEnd::ReplayFile, 0, 0},
  };
  for (const Case& c : cases) {
    // Clears the globals one case leaves for the next, such as DebugMode and CommandLineFile, and
    // then sets the fixture's view as the main view again.
    ResetSharedState();
    SetMainView(&view);
    view.infos.clear();
    // Only the first argument is acted on; the second shows that any further ones are ignored.
    const TStartUpResult r = Start({c.argument, "ignored"});
    const bool replay = c.end == TStartUpEnd::ReplayFile;
    const bool textFile = c.argument.ends_with(".txt");
    EXPECT_EQ(r.end, c.end) << c.what;
    // Worked out: game.qvf gives 52, notes.txt gives 51, and every other case, whether a missing
    // file or a refused folder, gives 50.
    EXPECT_EQ(r.step, replay ? 52 : textFile ? 51 : 50) << c.what;
    EXPECT_EQ(DebugMode, c.debugMode) << c.what;
    // Only a replay stays for the progress bar's creation to play.
    EXPECT_EQ(CommandLineFile, replay ? c.argument : "") << c.what;
    EXPECT_EQ(PlaybackMode, replay ? 1 : 0) << c.what;
    ASSERT_EQ(view.infos.size(), c.infos) << c.what;
    // The text file's message differs and is checked in the next test.
    if (c.infos == 1 && !textFile) {
      EXPECT_TRUE(
          view.infos[0].starts_with("File \"" + c.argument + "\"\r\n\r\ncannot be opened as a file: "))
          << view.infos[0];
    }
  }
}

TEST_F(StartUpTest, TextFileIsRefusedWithItsName) {
  const std::string path = (home.path() / "readme.txt").string();
  WriteFile(path, "text");
  Start({path});
  ASSERT_EQ(view.infos.size(), 1u);
  EXPECT_EQ(view.infos[0], "File \"" + path + "\"\r\n\r\nis not an Quorvex Video File (.QVF)");
}

TEST_F(StartUpTest, FailingStepReportsItsNumberAndSkipsTheRest) {
  host.failDisabling = true;
  // debugmode is given but not applied, because the failure at step 27 skips the rest.
  const TStartUpResult r = Start({"debugmode"});
  EXPECT_EQ(r.end, TStartUpEnd::Failed);
  EXPECT_EQ(r.step, 27);
  ASSERT_EQ(view.infos.size(), 1u);
  EXPECT_EQ(view.infos[0], "Unknown error #27 occured. Trying to process.");
  EXPECT_TRUE(DebugLogContains("an unknown error #27 occured at the program process launch"));
  EXPECT_TRUE(host.calls.empty());  // steps 28 and later did not run
  EXPECT_EQ(DebugMode, 0);
}

TEST_F(StartUpTest, AProgramFolderThatIsNoFolderIsSaidAndTheProgramEnds) {
  WriteFile(home.path() / "blocker", "x");
  // Both a regular file and a path beneath one fail as the program folder.
  for (const fs::path& home_ : {home.path() / "blocker", home.path() / "blocker" / "sub"}) {
    SCOPED_TRACE(home_.string());
    view.infos.clear();
    host.calls.clear();
    settings.folders.quorvexHome = home_.string();
    const TStartUpResult r = Start();
    EXPECT_EQ(r.end, TStartUpEnd::NoProgramFolder);
    EXPECT_EQ(r.step, 26);
    EXPECT_TRUE(r.terminate);
    EXPECT_EQ(host.calls, std::vector<std::string>{"Terminate"});  // nothing after the folder step
    ASSERT_EQ(view.infos.size(), 1u);
    EXPECT_NE(view.infos[0].find("program folder \"" + home_.string() + "\""), std::string::npos)
        << view.infos[0];
    // LastPath stays empty when no folder was chosen.
    EXPECT_EQ(Options.LastPath, "");
  }
  // The file in the way keeps its content.
  EXPECT_EQ(ReadFile(home.path() / "blocker"), "x");
}

TEST_F(StartUpTest, CloseWritesConfigurationAndLastProtocol) {
  ASSERT_EQ(Start().end, TStartUpEnd::NoFile);
  // Logged after the start, so it must reach the saved protocol.
  DebugLog("a line before the close");
  FormClose(host);
  // Freeing the plugin hosts is the last host call of the close.
  EXPECT_EQ(host.calls.back(), "FreePluginHosts");
  EXPECT_TRUE(fs::exists(Program() / kConfigFileName));
  const std::string saved = ReadFile(Program() / "_debug_protocol_last.txt");
  EXPECT_NE(saved.find("a line before the close"), std::string::npos);
  EXPECT_NE(saved.find("preferences saved"), std::string::npos);
  // The line about the save itself comes after the save.
  EXPECT_EQ(saved.find("protocol save ok"), std::string::npos);
  EXPECT_EQ(NewestDebugLine(), "protocol save ok");
}

// A game the history file could not take while the disk was full reaches it
// when the program closes.
TEST_F(StartUpTest, CloseWritesTheGamesTheHistoryFileLacks) {
  ASSERT_EQ(Start().end, TStartUpEnd::NoFile);
  Options.doHistoryLog = true;
  {
    // A limit of 0 bytes makes the append fail, and the game waits for the close.
    test::TFileSizeLimit fullDisk(0);
    EXPECT_FALSE(AppendHistoryRecord());
  }
  ASSERT_EQ(fs::file_size(Program() / "history.dat"), 0u);
  FormClose(host);
  // The close grows the file from 0 to 14 bytes with the one game that could not be appended.
  EXPECT_EQ(fs::file_size(Program() / "history.dat"), 14u);
}

// Under a file-size limit (ulimit -f) a write past it fails as a write to a
// full disk fails, and the program goes on: the start-up leaves out the
// shipped file it cannot copy, and a won game the history file cannot take
// is kept and the player told. (The limit's signal would end the program.)
TEST_F(StartUpTest, AFileSizeLimitFailsWritesInsteadOfEndingTheProgram) {
  std::vector<uint8_t> history;
  // Four hundred records are written to history.dat first, so the child's start-up meets a history
  // file that already exists.
  for (uint16_t i = 0; i < 400; ++i) {
    const THistoryFileRecord r = EncodeHistoryRecord(test::Game(0, 10 + i % 100, 0));
    history.insert(history.end(), r.begin(), r.end());
  }
  fs::create_directories(Program());
  test::WriteBytes(Program() / "history.dat", history);
  const pid_t child = ::fork();
  if (child == 0) {
    // 4096 bytes serves as both the soft and the hard limit; exit code 2 marks a limit that could
    // not be set, apart from a failed check.
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
    KeepRunningPastFileSizeLimit();
    const bool started = Start().end == TStartUpEnd::NoFile;
    // Under this limit the language file must be left out and the counters template copied.
    const bool leftOut =
        !fs::exists(Program() / "_english.lng") && fs::exists(Program() / "_counter_template.txt");
    Options.doHistoryLog = true;
    // The append must fail, and the player must be told through exactly one message.
    const bool kept = !AppendHistoryRecord() && view.infos.size() == 1;
    ::_exit(started && leftOut && kept ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Being ended by a signal would mean the file-size limit's signal still ends the program.
  EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The existing history is unchanged byte for byte: the failed append neither cut nor added
  // anything.
  EXPECT_EQ(test::ReadBytes(Program() / "history.dat"), history);
}

// A first start on a full disk: nothing can be copied or saved, and no file
// is left empty or cut (an empty counters template would keep the shipped one
// out for good); the player is told at the close that the preferences could
// not be saved. Once there is room, the next start installs the shipped files.
TEST_F(StartUpTest, AFirstStartOnAFullDiskLeavesNoEmptyOrCutFile) {
  // The program folder lies inside a folder that has no free space.
  test::TFullFolder disk(home.path() / "disk");
  settings.folders.quorvexHome = (disk.path() / "program").string();
  const fs::path program = disk.path() / "program";
  ASSERT_EQ(Start().end, TStartUpEnd::NoFile);
  LoadCountersTemplate();  // as the windows do once they exist
  FormClose(host);
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(program)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  // An empty history and the lock file are what they should be when empty.
  EXPECT_EQ(names, (std::vector<std::string>{"history.dat", "history.lock"})) << disk.Mounted();
  ASSERT_EQ(view.infos.size(), 1u);
  // The single message at the close starts with the preferences caption and the configuration
  // file's path.
  EXPECT_TRUE(view.infos[0].starts_with(Caption(kCapThePreferencesCouldNotBe) + "\r\n" +
                                        (program / kConfigFileName).string()))
      << view.infos[0];

  // Once there is room, a second start copies both shipped files whole.
  disk.Free();
  ASSERT_EQ(Start().end, TStartUpEnd::NoFile);
  EXPECT_EQ(ReadFile(program / "_counter_template.txt"),
            ReadFile(test::SourceDir() / "data" / "_counter_template.txt"));
  EXPECT_EQ(ReadFile(program / "_english.lng"), ReadFile(test::SourceDir() / "data" / "_english.lng"));
}

// A configuration file kept as it is on purpose (read-only) is not written
// at the close, and the player hears nothing of it.
TEST_F(StartUpTest, CloseLeavesAReadOnlyConfigurationFileQuietly) {
  ASSERT_EQ(Start().end, TStartUpEnd::NoFile);
  WriteFile(Program() / kConfigFileName, "kept");
  fs::permissions(Program() / kConfigFileName, fs::perms::owner_read, fs::perm_options::replace);
  FormClose(host);
  EXPECT_EQ(ReadFile(Program() / kConfigFileName), "kept");
  EXPECT_TRUE(view.infos.empty());
}

TEST_F(StartUpTest, CloseWithoutProgramFolderWritesNothingAndSaysSo) {
  // Closing without a start means no program folder was chosen, so nothing is written under home
  // and the protocol save is logged as an error.
  FormClose(host);
  EXPECT_TRUE(fs::is_empty(home.path()));
  EXPECT_EQ(NewestDebugLine(), "protocol save error");
}

}  // namespace
}  // namespace qv
