#pragma once
// The Custom Board command: the dialog's place and fields, the density
// label, and the named presets kept as small files in "board_presets".
// Checking and applying a chosen size is in flows/CustomBoardSize.h.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/WindowGeometry.h"
#include "flows/CustomBoardSize.h"

namespace qv {

// Installing a view is the dialog's creation; nullptr forgets the view.
void SetCustomBoardView(ICustomBoardView* view);

// The density in thousandths of a per cent with a comma: "15,625 %" for
// 10 mines on 8 x 8; "-" when it cannot be computed.
std::string DensityText(int width, int height, int mines);

// The Custom Board command, before the dialog is placed: stops the game,
// forgets a loaded board and hides the counters window.
void CustomBtnStopGame();
// The fields the dialog opens with: the level's size for a standard level,
// the dialog's current values for a custom game.
TBoardSize CustomBtnFields(const TBoardSize& current);
// The dialog's place: centred over the main window's outer rectangle (the
// fractions dropped toward zero), then kept on the primary screen.
TWindowRect CustomDialogPlace(const TWindowRect& mainWindow, int width, int height);
// After the placement: a playback in progress is ended and the presets folder
// is created when missing (a failure is logged and shown). The folder's
// preset names, or nothing when the folder cannot be listed (then logged and
// shown as well).
std::optional<std::vector<std::string>> CustomBtnPrepare();

// "<LastPath>/board_presets".
std::filesystem::path PresetsFolder();
// The folder as shown in messages, with a separator at the end.
std::string PresetsFolderText();
// Creates the folder when missing; false (after "#Cannot create folder" and
// its box) when that fails.
bool EnsurePresetsFolder();
// The names of the folder's regular files whose name holds ".qbp" (any
// case), sorted; nothing when the folder cannot be read.
std::optional<std::vector<std::string>> ListPresetFiles();

// "20x12-50mines_(20,833).qbp": the size, the mines and the first six
// characters of the density label.
std::string PresetFileName(const TBoardSize& size);
// The two lines every preset file holds.
std::string_view PresetFileContent();
// Reads width, height and mines from a preset's name (compared in upper
// case; the density part is not read). Nothing unless all three are numbers
// in the places a preset name has them. The values are not clamped.
std::optional<TBoardSize> ParsePresetName(std::string_view name);
// Whether a name from the list is a plain name inside the folder.
bool IsPlainFileName(std::string_view name);

// Save: writes the preset of the fields; the refreshed list, or nothing after
// the failure was logged and shown.
std::optional<std::vector<std::string>> SaveBoardPreset(const TBoardSize& fields);
// Load: the selected preset's values for the fields (to be put in with
// SetFields), or nothing after the failure was logged and shown. An empty
// selection is "no file selected".
std::optional<TBoardSize> LoadBoardPreset(std::string_view selected);
// Delete: removes the selected file without asking and returns the refreshed
// list, or nothing after a failure was shown.
std::optional<std::vector<std::string>> DeleteBoardPreset(std::string_view selected);

}  // namespace qv
