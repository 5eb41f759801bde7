/*
 * Serves the Custom Board dialog: it stops the running game, opens with the level's or the current
 * size, centres the dialog, and lists, saves, loads and deletes size presets in
 * "<LastPath>/board_presets". The folder is checked or created before each save, list and delete,
 * and every step that changes the folder ends by listing it again, so callers always get a fresh
 * sorted list or nothing. A preset's width, height and mines live only in its file name, built by
 * PresetFileName from DensityText and read back by ParsePresetName. The file content is fixed and
 * never read. Failures are logged with "#" and shown to the player before nothing is returned.
 */
#include "shell/CustomBoard.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "base/AsciiText.h"
#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/MainView.h"
#include "base/Options.h"
#include "base/SafeFile.h"
#include "base/Screen.h"
#include "counters/CountersWindow.h"
#include "engine/GameClock.h"
#include "engine/GameFlow.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "engine/Generation.h"
#include "engine/MouseMoves.h"
#include "engine/Recording.h"
#include "flows/NewGame.h"
#include "shell/MainLayout.h"

namespace qv {

namespace {

namespace fs = std::filesystem;

// A failure that is logged with "#" in front and shown as it is.
void Report(int caption) {
  DebugLog("#" + Caption(caption));
  ShowInfo(Caption(caption));
}

// Presets this program writes hold two short lines.
constexpr uintmax_t kMaxPresetFileBytes = 64 << 10;

bool ContainsPresetExtension(std::string_view name) {
  // The extension may stand anywhere in the name, not only at its end, and in any case:
  // "a.QBP.bak" counts.
  return LowerAscii(name).find(".qbp") != std::string::npos;
}

// A whole decimal number: optional blanks in front, an optional sign, digits.
std::optional<int> WholeNumber(std::string_view text) {
  return ParseWholeNumber<int>(TrimStart(text, " "));
}

// Position (counted from 1) of the first occurrence, 0 when there is none.
size_t Pos(std::string_view needle, std::string_view haystack) {
  const size_t at = haystack.find(needle);
  // Counting from 1 lets the callers test a minimum place, with 0 always falling below it.
  return at == std::string_view::npos ? 0 : at + 1;
}

}  // namespace

void SetCustomBoardView(ICustomBoardView* view) {
  InstallCustomBoardView(view);
}

std::string DensityText(int width, int height, int mines) {
  const int64_t cells = static_cast<int64_t>(width) * height;
  // A zero or negative area would make the division below meaningless.
  if (cells <= 0) return "-";
  // Integer division gives the integer part of the quotient exactly.
  const int64_t thousandths = static_cast<int64_t>(mines) * 100000 / cells;
  // 10 mines on 8 x 8 gives 1000000 / 64 = 15625, so the text is "15625 %".
  std::string text = std::to_string(thousandths) + " %";
  // Padding to seven characters keeps two digits before the comma: 1 mine on 8 x 8 gives 1562,
  // padded to "01562 %" and shown as "01,562 %".
  if (text.size() < 7) text.insert(0, 7 - text.size(), '0');
  text.insert(2, ",");
  return text;
}

void CustomBtnStopGame() {
  GameFlow().StopGame();
  BoardLoaded = 0;
  BoardTouched = 0;
  HideCountersWindow();
}

TBoardSize CustomBtnFields(const TBoardSize& current) {
  if (GameMode >= gmCustom) return current;
  const TLevelInfo& level = LevelInfo(GameMode);
  // The level's maxX and maxY plus one give the width and height.
  return {level.maxX + 1, level.maxY + 1, level.mines};
}

TWindowRect CustomDialogPlace(const TWindowRect& m, int width, int height) {
  return CentredOver(m, width, height, PrimaryScreenSize());
}

std::optional<std::vector<std::string>> CustomBtnPrepare() {
  MainView().HidePlaybackCursor();
  MainView().HideProgressBar();
  // Both modes are cleared before the folder is touched, so a failure below still leaves the
  // playback ended.
  PlaybackMode = 0;
  PreviewMode = 0;
  if (!EnsurePresetsFolder()) return std::nullopt;
  std::optional<std::vector<std::string>> names = ListPresetFiles();
  if (!names) Report(kCapCannotLoadFolder);
  return names;
}

fs::path PresetsFolder() {
  return fs::path(Options.LastPath) / "board_presets";
}

std::string PresetsFolderText() {
  return (PresetsFolder() / "").string();
}

bool EnsurePresetsFolder() {
  std::error_code ec;
  const fs::path folder = PresetsFolder();
  // An empty LastPath is refused rather than creating a folder relative to the working directory;
  // an existing folder is accepted as it is.
  if (!Options.LastPath.empty() && (fs::is_directory(folder, ec) || fs::create_directories(folder, ec))) {
    SyncFolder(folder.parent_path());
    return true;
  }
  DebugLog("#" + Caption(kCapCannotCreateFolder));
  ShowInfo(Caption(kCapCannotCreateFolder) + "\r\n" + PresetsFolderText());
  return false;
}

std::optional<std::vector<std::string>> ListPresetFiles() {
  std::error_code ec;
  fs::directory_iterator it(PresetsFolder(), ec);
  if (ec) return std::nullopt;
  std::vector<std::string> names;
  // A failed step sets ec; the test after the loop then returns nothing rather than a partial
  // list.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code typeError;
    std::string name = it->path().filename().string();
    // Only the name carries a preset: a file that is no small regular file is not one.
    if (ContainsPresetExtension(name) && it->symlink_status(typeError).type() == fs::file_type::regular &&
        it->file_size(typeError) <= kMaxPresetFileBytes && !typeError)
      names.push_back(std::move(name));
  }
  if (ec) return std::nullopt;
  std::sort(names.begin(), names.end());
  return names;
}

std::string PresetFileName(const TBoardSize& size) {
  // The first six characters drop the " %" from a label such as "20,833 %" (50 mines on 20 x 12),
  // giving "20,833".
  const std::string density = DensityText(size.width, size.height, size.mines).substr(0, 6);
  return std::to_string(size.width) + "x" + std::to_string(size.height) + "-" + std::to_string(size.mines) +
         "mines_(" + density + ").qbp";
}

std::string_view PresetFileContent() {
  return "Quorvex Custom Board Preset\r\nversion=0.43 demo\r\n";
}

std::optional<TBoardSize> ParsePresetName(std::string_view name) {
  const std::string upper = UpperAscii(name);
  // The places of the shortest valid name, "8x8-1mines_(".
  if (Pos("X", upper) < 2 || Pos("_(", upper) < 11 || Pos("-", upper) < 4 || Pos("MINES_(", upper) < 6)
    return std::nullopt;
  std::string_view rest = upper;
  TBoardSize size;
  // The checks above make sure an 'X' exists, so x is a real index here.
  const size_t x = rest.find('X');
  const std::optional<int> width = WholeNumber(rest.substr(0, x));
  rest.remove_prefix(x + 1);
  const size_t dash = rest.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::optional<int> height = WholeNumber(rest.substr(0, dash));
  rest.remove_prefix(dash + 1);
  const size_t minesAt = rest.find("MINES_(");
  if (minesAt == std::string_view::npos) return std::nullopt;
  // The density in the brackets is never parsed; a name whose density does not match its size
  // still loads.
  const std::optional<int> mines = WholeNumber(rest.substr(0, minesAt));
  if (!width || !height || !mines) return std::nullopt;
  size.width = *width;
  size.height = *height;
  size.mines = *mines;
  return size;
}

bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::optional<std::vector<std::string>> SaveBoardPreset(const TBoardSize& fields) {
  if (!EnsurePresetsFolder()) return std::nullopt;
  const fs::path file = PresetsFolder() / PresetFileName(fields);
  std::optional<std::vector<std::string>> names;
  if (WriteFileSafely(file, PresetFileContent())) names = ListPresetFiles();
  if (!names) Report(kCapCannotSaveFile);
  return names;
}

std::optional<TBoardSize> LoadBoardPreset(std::string_view selected) {
  if (selected.empty()) {
    Report(kCapFileNotSelected);
    return std::nullopt;
  }
  // Only the name carries the preset; the file's content is not read.
  const std::string_view name = selected.substr(selected.find_last_of('/') + 1);
  std::optional<TBoardSize> size = ParsePresetName(name);
  if (!size) Report(kCapCannotLoadFile);
  return size;
}

std::optional<std::vector<std::string>> DeleteBoardPreset(std::string_view selected) {
  if (selected.empty()) {
    ShowInfo(Caption(kCapFileNotSelected));
    return std::nullopt;
  }
  // A name that could step out of the folder is not deleted, but the list is still refreshed
  // below.
  if (IsPlainFileName(selected)) {
    // A failed deletion is not reported; a folder of that name is never removed.
    std::error_code ec;
    const fs::path file = PresetsFolder() / std::string(selected);
    if (fs::symlink_status(file, ec).type() != fs::file_type::directory && fs::remove(file, ec))
      SyncFolder(PresetsFolder());
  }
  // The folder is checked again, and created when missing, before it is listed.
  if (!EnsurePresetsFolder()) return std::nullopt;
  std::optional<std::vector<std::string>> names = ListPresetFiles();
  if (!names) Report(kCapCannotLoadFolder);
  return names;
}

}  // namespace qv
