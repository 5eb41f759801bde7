#pragma once
// The program's start-up sequence (run while the main window is created),
// the choice of the program folder, the command line, and the shut-down
// work of the main window's close. Window work is reached through
// IStartUpHost, which the application object implements.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Error.h"

namespace qv {

// Created flags of the secondary windows: 1 exactly while the window
// exists. The windows are built when first needed, and their owner (the
// lazy window of the window layer) keeps the flag; the core only reads it.
// (The debug windows' flags live in DebugProtocol.h; the counters window
// and the progress bar are created while their views are installed:
// CountersFormCreated(), ProgressBarFormCreated().)
extern uint8_t AboutFormCreated;
extern uint8_t OptionsFormCreated;
extern uint8_t HistoryFormCreated;
extern uint8_t LocalHighScoresFormCreated;
extern uint8_t LhsGainFormCreated;
extern uint8_t CustomBoardFormCreated;
extern uint8_t MultFormCreated;
extern uint8_t FormulaFormCreated;

// The first command-line argument while the start-up examines it;
// afterwards empty, or the replay file that the progress bar's creation plays.
extern std::string CommandLineFile;

// The folder of the files the program ships (language files, the counters
// template, the help page) that the start-up found; empty when none.
extern std::filesystem::path ShippedDataFolder;

// The application's title: "warning" until the start-up sets the real one.

// The start-up step counter: the step running, or the last one run.
extern uint8_t StartupStep;
// Raises the step counter by one; called before every step.
void NextStartupStep();

// The program's folder name under the user's data folder.
inline constexpr std::string_view kDataFolderName = "gridprowler-quorvex";
// A file of this name beside the executable asks for the portable layout.
inline constexpr std::string_view kPortableMarker = "portable";

// What the choice of the program folder looks at.
struct TProgramFolderSources {
  std::optional<std::string> quorvexHome;  // QUORVEX_HOME
  std::filesystem::path exeFolder;         // the executable's folder
  std::optional<std::string> xdgDataHome;  // XDG_DATA_HOME
  std::optional<std::string> home;         // HOME
};
// The sources of this process for an executable in the given folder.
TProgramFolderSources ProgramFolderSourcesFromEnvironment(const std::filesystem::path& exeFolder);

// The program folder: QUORVEX_HOME when set; else the executable's folder
// when it is writable and holds the configuration file or the portable
// marker; else the user's data folder (XDG_DATA_HOME, by default
// ~/.local/share) with kDataFolderName. A missing folder is created.
// Nothing when no folder could be found or created, and then error says why.
std::optional<std::filesystem::path> ChooseProgramFolder(const TProgramFolderSources& sources,
                                                         TError* error = nullptr);

// The main-menu commands the start-up names: the ones a game's end enables.
enum class TEndOfGameCommand : uint8_t { sbSavereplay, btnSaveBoard, btnPreviewReplay };

// The window work the start-up and shut-down ask for. Defaults do nothing
// and find no other instance.
class IStartUpHost {
 public:
  virtual ~IStartUpHost() = default;
  // Disables one main-menu command.
  virtual void DisableCommand(TEndOfGameCommand command) {}
  // Whether an instance that refuses others is running already.
  virtual bool FindRunningInstance() { return false; }
  // A warning box with the single button Yes; returns when it is closed.
  virtual void ShowWarning(const std::string& text) {}
  // Brings the running instance's main window up.
  virtual void ShowRunningInstance() {}
  // Asks the application to end as soon as its message loop starts.
  virtual void Terminate() {}
  // Searches and loads the plug-ins (with doSeekPlugins).
  virtual void SeekPlugins() {}
  // The application title changed; a title ending in the character 1
  // makes this instance findable by later ones.
  virtual void ApplicationTitleChanged(const std::string& title) {}
  // The mouse speed command shows the system's setting.
  virtual void ShowMouseSpeedState() {}
  // Raises the process priority (doHighPriority).
  virtual void RaisePriority() {}
  // Frees the plug-in host list at shut-down.
  virtual void FreePluginHosts() {}
};

// What the start-up is given.
struct TStartUpSettings {
  std::vector<std::string> arguments;  // the command line after the program's name
  std::filesystem::path exePath;       // the executable
  // Folders holding the files the program ships, first existing one used.
  std::vector<std::filesystem::path> shippedDataFolders;
  TProgramFolderSources folders;
};

enum class TStartUpEnd {
  NoFile,           // the usual start: the first argument names no file (or there is none)
  InstanceRefused,  // another instance runs: told to terminate
  NotAReplayFile,   // the first argument is a file that is no replay, or no file that can be read: refused
  NoProgramFolder,  // the program folder cannot be used: said, and told to terminate
  ReplayFile,       // a replay file: the progress bar's creation plays it
  Failed,           // a step failed: the rest were skipped
};

struct TStartUpResult {
  TStartUpEnd end = TStartUpEnd::NoFile;
  uint8_t step = 0;        // the step counter when the sequence ended
  bool terminate = false;  // the application was told to terminate
};

// Makes a write past the file-size limit (ulimit -f) fail with EFBIG, as a
// write to a full disk fails, instead of ending the program with SIGXFSZ: the
// game being written is then kept and the player told. main calls it before
// anything is written.
void KeepRunningPastFileSizeLimit();

// The main window's creation work: seeds, text defaults, the state reset,
// the program folder, the configuration, the single-instance test, the
// stores, the title, the level and layout, the history and the command
// line, step by step. A failing step logs and shows its step number and
// skips the rest. Never throws.
TStartUpResult FormCreate(const TStartUpSettings& settings, IStartUpHost& host);

// The main window's close work: frees the plug-in hosts, writes the
// configuration file and the games the history file still lacks, and saves
// the protocol to "_debug_protocol_last.txt".
// Never throws.
void FormClose(IStartUpHost& host);

// The message of a failed start-up step.
std::string StartupErrorLogLine(uint8_t step);
std::string StartupErrorMessage(uint8_t step);
// The box shown when the first argument is an existing file that is no replay.
std::string NotAReplayFileMessage(const std::string& path);
// The refusal of a command-line argument that exists but cannot be read as a file.
std::string NotAFileMessage(const std::string& path, const std::string& reason);
// Why the program ends at once when its folder cannot be used.
std::string NoProgramFolderMessage(const std::string& problem);
// The warning of a refused second instance.
std::string RunningInstanceWarning();

}  // namespace qv
