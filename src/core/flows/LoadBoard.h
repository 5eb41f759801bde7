#pragma once
// Loading a board file into a game: the whole file is checked first, then the
// board's size is applied like a custom board and the game waits for its
// first click on the loaded mines.

#include <filesystem>
#include <string_view>

namespace qv {

class IFileDialogs;

// Loads the board file and prepares a game on it (the next first left release
// starts it without generation). A refused file changes nothing: it is
// logged and reported. Returns whether the board was loaded.
bool LoadBoardFile(const std::filesystem::path& file);

// The same for bytes already read; source names them in the refusal.
bool LoadBoardBytes(std::string_view bytes, const std::filesystem::path& source);

// Load board: the open dialog in the boards folder, then LoadBoardFile.
bool LoadBoardByHand(IFileDialogs& dialogs);

}  // namespace qv
