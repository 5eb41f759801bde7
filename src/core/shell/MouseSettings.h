#pragma once
// The Mouse Setup menu's two working parts on this platform: the pointer
// speed as a text, and the desktop's own mouse settings program, found
// through its desktop entry.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The pointer acceleration the X server applies, or nothing when it could
// not be read: "acceleration 2/1 from 4 pixels" or "unknown".
std::string MouseSpeedText(std::optional<std::pair<uint16_t, uint16_t>> acceleration, uint16_t threshold);
// The Mouse Speed item's check mark: whether the pointer is accelerated.
bool MouseSpeedChecked(std::optional<std::pair<uint16_t, uint16_t>> acceleration);

// The program and arguments of a desktop entry's Exec value: quoted
// arguments joined, field codes (%f, %U, ...) dropped, "%%" kept as "%".
std::vector<std::string> SplitDesktopExec(std::string_view exec);

// The command line of the first mouse settings entry of the known desktops
// found in the application folders of the given data folders (in order)
// whose program exists; nothing when there is none.
std::optional<std::vector<std::string>> FindMouseSettingsCommand(
    const std::vector<std::filesystem::path>& dataFolders);
// The data folders of the environment: $XDG_DATA_HOME (or ~/.local/share),
// then $XDG_DATA_DIRS (or /usr/local/share and /usr/share).
std::vector<std::filesystem::path> DesktopDataFolders();

}  // namespace qv
