#pragma once
// Board files (extension qbf; the other program's GBF files have the same
// layout): width, height, the mine count (most significant byte first) and
// the column and row of every mine. Saving writes BoardFileText unchanged;
// loading checks the whole file first and only then starts a game on it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Error.h"

namespace qv {

class IFileDialogs;

// A board file as it will be played: the size and mine count brought into
// the custom board dialog's ranges, the distinct mine cells.
// The most bytes a board file can use: the header and 891 mines.
inline constexpr uint64_t kBoardFileMaxBytes = 4 + 2 * 891;

struct TBoardFileContent {
  uint8_t width = 0;
  uint8_t height = 0;
  uint16_t mines = 0;  // distinct mine cells
  std::vector<std::pair<uint8_t, uint8_t>> cells;
};

struct TBoardFileParse {
  bool ok = false;
  TBoardFileContent content;
  TError error;         // why the file is refused, for the user
  std::string logLine;  // the protocol line of a mine off the board (else empty)
  // The header as stored and as brought into range.
  uint8_t fileWidth = 0, fileHeight = 0;
  uint16_t fileMines = 0;
};

// The width or height as the custom board dialog's field holds it (8..30),
// the mines in 1..MaxMinesFor(width, height).
uint8_t ClampBoardSide(int side);
uint16_t ClampBoardMines(int mines, int width, int height);

// Checks the bytes of a board file: a header of four bytes, then as many
// mine positions as the mine count (brought into range) says, each inside
// the board. Extra bytes behind them are ignored. A position given twice
// counts once.
TBoardFileParse ParseBoardFile(std::string_view bytes);

// The boards folder of the program folder.
std::filesystem::path BoardsFolder();
// The name of a board saved by hand:
// "<name>_" W "x" H "-" M "mines_3BV=<3bv>_<DD>.<MM>.<YYYY>_<HH>-<MIN>-<SEC>.qbf".
std::string BoardSaveName();

// Save board: writes BoardFileText to the boards folder once the game is won,
// over or played back. Returns whether a file was written.
bool SaveBoardByHand();

}  // namespace qv
