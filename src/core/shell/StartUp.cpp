/*
 * Runs program start-up as a fixed table of 52 steps, and shuts down again at close. FormCreate
 * walks the table in order, counting each step in the shared StartupStep before running it. A step
 * returns nothing to go on or a TStartUpEnd that ends the run, and an exception from any step is
 * reported with that step's number. Early steps reset shared game state, then the program folder
 * is chosen and stored in Options.LastPath, and options and history are loaded. The last steps
 * examine the command-line file. FormClose releases plugin hosts and saves options and kept
 * records, each stage guarded on its own.
 */
#include "shell/StartUp.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "base/AsciiText.h"
#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/FData.h"
#include "base/MainView.h"
#include "base/Options.h"
#include "base/SafeFile.h"
#include "engine/GameClock.h"
#include "engine/GameState.h"
#include "engine/Generation.h"
#include "engine/Recording.h"
#include "flows/NewGame.h"
#include "history/HistoryFile.h"
#include "shell/ConfigFile.h"
#include "shell/LanguageFile.h"

namespace qv {

uint8_t AboutFormCreated = 0;
QV_SHARED(AboutFormCreated);
uint8_t OptionsFormCreated = 0;
QV_SHARED(OptionsFormCreated);
uint8_t HistoryFormCreated = 0;
QV_SHARED(HistoryFormCreated);
uint8_t LocalHighScoresFormCreated = 0;
QV_SHARED(LocalHighScoresFormCreated);
uint8_t LhsGainFormCreated = 0;
QV_SHARED(LhsGainFormCreated);
uint8_t CustomBoardFormCreated = 0;
QV_SHARED(CustomBoardFormCreated);
uint8_t MultFormCreated = 0;
QV_SHARED(MultFormCreated);
uint8_t FormulaFormCreated = 0;
QV_SHARED(FormulaFormCreated);
std::string CommandLineFile;
QV_SHARED(CommandLineFile);
// Holds the 1-based number of the step being run, or of the step that ended the run; it is 0
// before the first step.
uint8_t StartupStep = 0;
QV_SHARED(StartupStep);
// Set by InstallShipped to the shipped data folder that was used.
std::filesystem::path ShippedDataFolder;
QV_SHARED(ShippedDataFolder);

namespace fs = std::filesystem;

namespace {

// Keeps an unset variable (nothing) apart from one set to an empty string.
std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool IsWritableFolder(const fs::path& folder) {
  std::error_code ec;
  // Creating entries in a folder needs search permission (X_OK) as well as write permission.
  return fs::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool HoldsPortableLayout(const fs::path& folder) {
  std::error_code ec;
  // Either the config file or the portable marker in a folder makes it count as a portable layout.
  return fs::exists(folder / kConfigFileName, ec) || fs::exists(folder / std::string(kPortableMarker), ec);
}

// The folder, created when missing; nothing when it cannot be made a
// folder, and then error says why.
std::optional<fs::path> Ensured(const fs::path& folder, TError* error) {
  std::error_code ec;
  // The creation error is kept only for the message; whether a folder exists afterwards decides.
  fs::create_directories(folder, ec);
  std::error_code statError;
  if (fs::is_directory(folder, statError)) return folder;
  // Anything at that path that is not a folder, a dangling link included, gives the not-a-folder
  // message. Otherwise the errno of the creation is reported, or of the status check when the
  // creation gave none.
  if (fs::exists(fs::symlink_status(folder, statError)))
    Fail(error, "\"" + folder.string() + "\" is not a folder");
  else
    FailErrno(error, "\"" + folder.string() + "\" cannot be created", (ec ? ec : statError).value());
  return std::nullopt;
}

// The user's data folder: XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::optional<fs::path> UserDataFolder(const TProgramFolderSources& sources) {
  // A relative XDG_DATA_HOME is ignored and HOME is used instead; HOME=/home/a gives
  // /home/a/.local/share.
  if (sources.xdgDataHome && !sources.xdgDataHome->empty() && fs::path(*sources.xdgDataHome).is_absolute())
    return fs::path(*sources.xdgDataHome);
  if (sources.home && !sources.home->empty()) return fs::path(*sources.home) / ".local" / "share";
  return std::nullopt;
}

// The state one start-up run works on.
struct TRun {
  const TStartUpSettings& settings;
  IStartUpHost& host;
  // Set by the steps that call host.Terminate, and returned in the result.
  bool terminate = false;
};

using TStep = std::optional<TStartUpEnd> (*)(TRun&);
// A step that returns this lets FormCreate go on to the next step.
constexpr std::optional<TStartUpEnd> kGoOn = std::nullopt;

void InstallShipped(const TStartUpSettings& settings, const fs::path& folder) {
  // The first existing folder of the list is used and later ones are ignored. With none, nothing
  // is installed and ShippedDataFolder stays as it was.
  for (const fs::path& data : settings.shippedDataFolders) {
    std::error_code ec;
    if (!fs::is_directory(data, ec)) continue;
    ShippedDataFolder = data;
    InstallShippedFiles(folder, data);
    return;
  }
}

std::optional<TStartUpEnd> ChooseFolderStep(TRun& run) {
  TError problem;
  const std::optional<fs::path> folder = ChooseProgramFolder(run.settings.folders, &problem);
  if (!folder) {
    // Nothing can be read or kept without a program folder: say why and end.
    DebugLog("no program folder: " + problem.message);
    ShowInfo(NoProgramFolderMessage(problem.message));
    run.host.Terminate();
    run.terminate = true;
    return TStartUpEnd::NoProgramFolder;
  }
  std::string text = folder->string();
  // A trailing slash is ensured: /home/a/x becomes /home/a/x/, and a path already ending in / is
  // kept.
  if (text.empty() || text.back() != '/') text += '/';
  // FormClose saves options only when LastPath is non-empty, so a run that ended above without a
  // folder saves none.
  Options.LastPath = text;
  // Temporary files of writes that a crash interrupted; a write in progress
  // (another instance's) holds a lock on its file and is left alone.
  if (const int removed = RemoveStaleTemporaryFiles(*folder))
    DebugLog(std::to_string(removed) + " temporary files of interrupted writes removed");
  // Shipped files are installed into the chosen folder before LoadOptions runs four steps later.
  InstallShipped(run.settings, *folder);
  return kGoOn;
}

std::optional<TStartUpEnd> SingleInstanceStep(TRun& run) {
  // Relies on LoadOptions, the step before, having set the option.
  if (Options.doProhibitMultInstances && run.host.FindRunningInstance()) {
    run.host.ShowWarning(RunningInstanceWarning());
    run.host.ShowRunningInstance();
    run.host.Terminate();
    run.terminate = true;
    return TStartUpEnd::InstanceRefused;
  }
  Options.ExeName = UpperAscii(run.settings.exePath.filename().string());
  return kGoOn;
}

// The board placeholders: no cell is painted yet, so the first painting of
// any board size draws every cell.
std::optional<TStartUpEnd> PlaceholderBoardsStep(TRun&) {
  // Every cell of the full kGridSize grid is reset, not only the current board.
  for (int x = 0; x < kGridSize; ++x)
    for (int y = 0; y < kGridSize; ++y) {
      DisplayBoard(x, y) = cellClosed;
      SolutionBoard(x, y) = static_cast<TCellState>(x + y);
      PaintedBoard(x, y) = kCellUnpainted;
    }
  return kGoOn;
}

std::optional<TStartUpEnd> LayoutStep(TRun&) {
  // GameMode was set from Options.doStartUpMode in the step before.
  if (GameMode < gmCustom) {
    ApplyLevelTable();
  } else {
    // A custom level starts with the 8 x 8 board and 10 mines set above.
    BoardMaxX = 7;
    BoardMaxY = 7;
    MineCount = 10;
  }
  MainView().ReloadInterface();
  return kGoOn;
}

// A replay named on the command line: the progress bar's creation reads,
// verifies and plays it.
std::optional<TStartUpEnd> ReplayStep(TRun&) {
  // The last step of the table: every run that passes the command-line checks ends here.
  PlaybackMode = 1;
  return TStartUpEnd::ReplayFile;
}

std::optional<TStartUpEnd> CommandLineFileStep(TRun&) {
  // With no argument, step 48 left the name empty, so the run ends here at step 50.
  if (CommandLineFile.empty()) return TStartUpEnd::NoFile;
  // Opened the way every reader opens a file: a pipe or a device never waits.
  const TOpenedFile file = OpenForReading(CommandLineFile, std::numeric_limits<uint64_t>::max());
  // A readable file goes on to the extension check.
  if (file.status == TReadStatus::Ok) return kGoOn;
  const std::string path = CommandLineFile;
  // Cleared on every failure, so later code sees no command-line file.
  CommandLineFile.clear();
  // A name with nothing behind it ends quietly. An argument DEBUGMODE sets DebugMode and then ends
  // here, unless a file of that name exists.
  if (file.status == TReadStatus::Missing) return TStartUpEnd::NoFile;
  // Something of that name exists but is no file that can be read.
  DebugLog("command-line file refused: " + file.error.message);
  ShowInfo(NotAFileMessage(path, file.error.message));
  return TStartUpEnd::NotAReplayFile;
}

std::optional<TStartUpEnd> ReplayExtensionStep(TRun&) {
  const std::string& f = CommandLineFile;
  // The last four characters are compared case-insensitively, so "game.qvf" passes, while "a.txt"
  // and any name shorter than four characters fail.
  if (f.size() < 4 || UpperAscii(f.substr(f.size() - 4)) != ".QVF") {
    const std::string path = f;
    CommandLineFile.clear();
    ShowInfo(NotAReplayFileMessage(path));
    return TStartUpEnd::NotAReplayFile;
  }
  return kGoOn;
}

// Steps 1 to 52, in order.
const std::array<TStep, 52>& Steps() {
  // clang-format off
  static const std::array<TStep, 52> steps = {{
      [](TRun&) { return kGoOn; },  // the replay sender is a constant here
      [](TRun&) { LeftClicks = 0; return kGoOn; },
      [](TRun&) { RightClicks = 0; return kGoOn; },
      [](TRun&) { DoubleClicks = 0; return kGoOn; },
      [](TRun&) { Solved3BV = 0; return kGoOn; },
      [](TRun&) { ReplayEventCount = 0; return kGoOn; },
      [](TRun&) { PlaybackIndex = 0; return kGoOn; },
      [](TRun&) { PlaybackMode = 0; return kGoOn; },
      [](TRun&) { PreviewMode = 0; return kGoOn; },
      [](TRun&) { GameMode = gmBeginner; return kGoOn; },
      [](TRun&) { BoardMaxX = 7; return kGoOn; },
      [](TRun&) { BoardMaxY = 7; return kGoOn; },
      [](TRun&) { MineCount = 10; return kGoOn; },
      [](TRun&) { LeftButtonHeld = 0; return kGoOn; },
      [](TRun&) { RightButtonHeld = 0; return kGoOn; },
      [](TRun&) { MiddleButtonHeld = 0; return kGoOn; },
      [](TRun&) { CommandLineFile.clear(); return kGoOn; },
      [](TRun&) { ReplayPlayerName.clear(); return kGoOn; },
      [](TRun&) { GameStartStamp.clear(); return kGoOn; },
      [](TRun&) { GameEndStamp.clear(); return kGoOn; },
      [](TRun&) { ReplayCountry = 0; return kGoOn; },
      [](TRun&) { Board3BV = 1; return kGoOn; },
      [](TRun&) { ::tzset(); return kGoOn; },
      [](TRun&) { WaitingFirstClick = 1; return kGoOn; },
      [](TRun&) { GameOver = 0; return kGoOn; },
      ChooseFolderStep,
      [](TRun& r) { r.host.DisableCommand(TEndOfGameCommand::sbSavereplay); return kGoOn; },
      [](TRun& r) { r.host.DisableCommand(TEndOfGameCommand::btnSaveBoard); return kGoOn; },
      [](TRun& r) { r.host.DisableCommand(TEndOfGameCommand::btnPreviewReplay); return kGoOn; },
      [](TRun&) { LoadOptions(); return kGoOn; },
      SingleInstanceStep,
      [](TRun& r) { if (Options.doSeekPlugins) r.host.SeekPlugins(); ClearReplayEvents(); return kGoOn; },
      [](TRun&) { ClearHistoryEntries(); return kGoOn; },
      [](TRun& r) { ApplicationTitle = ApplicationTitleText(); r.host.ApplicationTitleChanged(ApplicationTitle); return kGoOn; },
      [](TRun& r) { r.host.ShowMouseSpeedState(); return kGoOn; },
      [](TRun&) { MainView().SetCaption(ApplicationTitle); return kGoOn; },
      [](TRun& r) { if (Options.doHighPriority) r.host.RaisePriority(); return kGoOn; },
      [](TRun&) { SetGameClock(Options.doZeroTimer0 ? 0 : 1, 0); return kGoOn; },
      [](TRun&) { MainView().ClearBoardImage(); return kGoOn; },
      [](TRun&) { MainView().PaintMinesCounter(); return kGoOn; },
      [](TRun&) { MainView().PaintTimer(); return kGoOn; },
      [](TRun&) { GameMode = static_cast<TGameMode>(Options.doStartUpMode); return kGoOn; },
      LayoutStep,
      PlaceholderBoardsStep,
      [](TRun&) { MainView().PaintBoard(); return kGoOn; },
      [](TRun&) { MainView().ApplyAlwaysOnTop(); return kGoOn; },
      [](TRun&) { LoadHistoryFile(); return kGoOn; },
      [](TRun& r) { CommandLineFile = r.settings.arguments.empty() ? "" : r.settings.arguments.front(); return kGoOn; },
      [](TRun&) { if (UpperAscii(CommandLineFile) == "DEBUGMODE") DebugMode = 1; return kGoOn; },
      CommandLineFileStep,
      ReplayExtensionStep,
      ReplayStep,
  }};
  // clang-format on
  return steps;
}

// All three actions share one try, so the first that throws skips the rest. Nothing escapes, which
// matters because FormCreate calls this from its catch handler.
void ReportFailedStep() {
  try {
    DebugLog(StartupErrorLogLine(StartupStep));
    SaveDebugProtocol();
    ShowInfo(StartupErrorMessage(StartupStep));
  } catch (...) {
  }
}

// Does nothing, so SIGXFSZ no longer ends the process and a write beyond the file size limit fails
// with EFBIG instead.
void OnFileSizeLimit(int) {}

}  // namespace

void KeepRunningPastFileSizeLimit() {
  // A handler that does nothing rather than an ignored signal: a program
  // started from here gets the default action back when it is executed.
  struct sigaction action {};
  action.sa_handler = OnFileSizeLimit;
  sigemptyset(&action.sa_mask);
  // Calls interrupted by the signal are restarted rather than failing with EINTR.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGXFSZ, &action, nullptr);
}

void NextStartupStep() {
  // StartupStep is a uint8_t; the 52 steps fit.
  ++StartupStep;
}

TProgramFolderSources ProgramFolderSourcesFromEnvironment(const fs::path& exeFolder) {
  // Fields in the order of TProgramFolderSources: QUORVEX_HOME, the executable folder,
  // XDG_DATA_HOME, HOME.
  return {Env("QUORVEX_HOME"), exeFolder, Env("XDG_DATA_HOME"), Env("HOME")};
}

std::optional<fs::path> ChooseProgramFolder(const TProgramFolderSources& sources, TError* error) {
  // A non-empty QUORVEX_HOME wins outright: if it cannot be made a folder, the choice fails rather
  // than falling back.
  if (sources.quorvexHome && !sources.quorvexHome->empty())
    return Ensured(fs::path(*sources.quorvexHome), error);
  // The executable folder is never created. It is used only when it is writable and holds the
  // portable layout.
  if (!sources.exeFolder.empty() && IsWritableFolder(sources.exeFolder) &&
      HoldsPortableLayout(sources.exeFolder))
    return sources.exeFolder;
  const std::optional<fs::path> data = UserDataFolder(sources);
  if (!data) {
    Fail(error, "neither QUORVEX_HOME nor HOME names a folder");
    return std::nullopt;
  }
  // With HOME=/home/a and no XDG_DATA_HOME, this is kDataFolderName inside /home/a/.local/share,
  // created when missing.
  return Ensured(*data / std::string(kDataFolderName), error);
}

TStartUpResult FormCreate(const TStartUpSettings& settings, IStartUpHost& host) {
  TRun run{settings, host};
  // Reset so that each call counts its steps from 1.
  StartupStep = 0;
  try {
    InitTextDefaults();
    for (TStep step : Steps()) {
      // Counted before the step runs, so an exception is reported with the number of the step that
      // threw: ChooseFolderStep is step 26, LoadOptions 30, and the command-line checks 50 to 52.
      NextStartupStep();
      // The result carries the end, the step that gave it and whether the host was told to
      // terminate.
      if (const std::optional<TStartUpEnd> end = step(run)) return {*end, StartupStep, run.terminate};
    }
  } catch (...) {
    ReportFailedStep();
    return {TStartUpEnd::Failed, StartupStep, run.terminate};
  }
  return {TStartUpEnd::ReplayFile, StartupStep, run.terminate};  // the last step always ends the run
}

void FormClose(IStartUpHost& host) {
  try {
    host.FreePluginHosts();
    // Options are saved only when a program folder was chosen.
    if (!Options.LastPath.empty()) SaveOptionsAtClose();
  } catch (...) {
    // If releasing plugins or saving options throws, the debug protocol is saved and the host
    // terminated; the stages below still run.
    SaveDebugProtocol();
    host.Terminate();
  }
  // Each remaining stage has its own try, so one that fails does not skip the next.
  try {
    WriteKeptHistoryRecords();  // games won while the history file could not be written
  } catch (...) {
  }
  try {
    SaveShutDownProtocol();
  } catch (...) {
  }
}

std::string StartupErrorLogLine(uint8_t step) {
  // Both error texts carry the step number taken from StartupStep.
  return "an unknown error #" + std::to_string(step) + " occured at the program process launch";
}

std::string StartupErrorMessage(uint8_t step) {
  return "Unknown error #" + std::to_string(step) + " occured. Trying to process.";
}

std::string NotAReplayFileMessage(const std::string& path) {
  return "File \"" + path + "\"\r\n\r\nis not an Quorvex Video File (.QVF)";
}

std::string NotAFileMessage(const std::string& path, const std::string& reason) {
  return "File \"" + path + "\"\r\n\r\n" + Caption(kCapCannotBeOpenedAsA, {reason});
}

std::string NoProgramFolderMessage(const std::string& problem) {
  return Caption(kCapGridprowlerQuorvexCannotStartIts, {problem}) + "\r\n\r\n" +
         Caption(kCapSetQuorvexHomeToA);
}

std::string RunningInstanceWarning() {
  return "Gridprowler Quorvex already running.\r\n\r\nSolutions:\r\n1) Find process in the TaskBar.\r\n"
         "2) Press Boss-Key [Alt+F2] to show the Gridprowler Quorvex window.\r\n"
         "3) Disable Prohibit Multiple Instances option.";
}

}  // namespace qv
