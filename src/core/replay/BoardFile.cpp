/*
 * Turns the raw bytes of a board file into a playable board, and saves the current board into the
 * boards folder by hand. ParseBoardFile reads the four-byte header and brings the size and mine
 * count into the custom board ranges. It then checks that enough positions follow and that each
 * lies on the clamped board. SaveBoardByHand checks the game state, makes the folder, builds the
 * name from templates and writes BoardFileText.
 */
#include "replay/BoardFile.h"

#include <algorithm>
#include <system_error>

#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/Decimal.h"
#include "base/FCap.h"
#include "base/MainView.h"
#include "base/Options.h"
#include "base/SafeFile.h"
#include "engine/GameClock.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "engine/Generation.h"
#include "engine/MouseMoves.h"
#include "engine/Recording.h"
#include "replay/FileNameTemplate.h"
#include "replay/ManualSave.h"

namespace fs = std::filesystem;

namespace qv {
namespace {

constexpr int kMinSide = 8;
constexpr int kMaxSide = 30;
constexpr size_t kHeaderBytes = 4;
// The most bytes a board file can use: the header and 891 mines.

std::string Num(int64_t v) {
  return DecimalText(v);
}

}  // namespace

uint8_t ClampBoardSide(int side) {
  return static_cast<uint8_t>(std::clamp(side, kMinSide, kMaxSide));
}

uint16_t ClampBoardMines(int mines, int width, int height) {
  // Callers pass the already clamped width and height, so the upper bound matches the board that
  // will be played.
  return static_cast<uint16_t>(std::clamp(mines, 1, static_cast<int>(MaxMinesFor(width, height))));
}

TBoardFileParse ParseBoardFile(std::string_view bytes) {
  TBoardFileParse p;
  if (bytes.size() < kHeaderBytes) {
    p.error.message = "The file is shorter than a board file's header of 4 bytes.";
    return p;
  }
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  p.fileWidth = byte(0);
  p.fileHeight = byte(1);
  // Big-endian: bytes 0x01 0x2C give 300.
  p.fileMines = static_cast<uint16_t>(byte(2) * 256 + byte(3));
  TBoardFileContent& b = p.content;
  b.width = ClampBoardSide(p.fileWidth);
  b.height = ClampBoardSide(p.fileHeight);
  const uint16_t listed = ClampBoardMines(p.fileMines, b.width, b.height);
  // The size check uses the clamped count, not the stored one. For example, 10 mines need 4 + 20 =
  // 24 bytes, and a 23-byte file reports (23 - 4) / 2 = 9 positions.
  if (bytes.size() < kHeaderBytes + 2 * size_t{listed}) {
    p.error.message = "The file holds " + Num(static_cast<int64_t>((bytes.size() - kHeaderBytes) / 2)) +
                      " mine positions where " + Num(listed) + " are needed.";
    return p;
  }
  std::vector<bool> seen(static_cast<size_t>(b.width) * b.height, false);
  for (uint16_t i = 0; i < listed; ++i) {
    const uint8_t c = byte(kHeaderBytes + 2 * size_t{i}), r = byte(kHeaderBytes + 2 * size_t{i} + 1);
    // Positions are checked against the clamped size. A header width of 40 becomes 30, so a mine
    // at column 35 refuses the whole file.
    if (c >= b.width || r >= b.height) {
      p.logLine =
          "#mine[" + Num(i + 1) + "] position exceeds board measurements [" + Num(c) + "," + Num(r) + "]";
      p.error.message = "Mine " + Num(i + 1) + " lies at column " + Num(c) + ", row " + Num(r) +
                        ", outside the " + Num(b.width) + " x " + Num(b.height) + " board.";
      return p;
    }
    // Column-major index, unique while c < width and r < height: on a board 16 high, (2,3) gives
    // 35.
    const size_t cell = static_cast<size_t>(c) * b.height + r;
    if (seen[cell]) continue;  // a position given twice counts once
    seen[cell] = true;
    b.cells.emplace_back(c, r);
  }
  // The count of distinct cells, which can be below the listed count when positions repeat.
  b.mines = static_cast<uint16_t>(b.cells.size());
  p.ok = true;
  return p;
}

fs::path BoardsFolder() {
  return fs::path(Options.LastPath) / "boards";
}

std::string BoardSaveName() {
  // Only the "<name>_" part is expanded with the boards folder as base, so any sub-folder it names
  // is created there. A 16x16 board with 40 mines gives "...16x16-40mines_3BV=...".
  return ExpandFileNameTemplate("<name>_", BoardsFolder()) + Num(BoardWidth()) + "x" + Num(BoardHeight()) +
         "-" + Num(MineCount) +
         ExpandFileNameTemplate("mines_3BV=<3bv>_<DD>.<MM>.<YYYY>_<HH>-<MIN>-<SEC>.qbf");
}

bool SaveBoardByHand() {
  // Before the first click there is no board yet, so this returns false without a log line.
  if (WaitingFirstClick) return false;
  if (!IsWon() && !GameOver && !PlaybackMode) {
    DebugLog("#not allowed - " + Caption(kCapCannotSaveFile));
    return false;
  }
  const fs::path folder = BoardsFolder();
  std::error_code ec;
  // The error code is ignored here; the is_directory check below decides.
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) {
    DebugLog("#" + Caption(kCapCannotCreateFolder));
    ShowInfo(Caption(kCapCannotCreateFolder) + "\r\n" + (folder / "").string());
    return false;
  }
  const std::string name = BoardSaveName();
  fs::path target = folder;
  // The player's name may hold the template's one sub-folder separator.
  if (const size_t p = name.find('\\'); p != std::string::npos)
    target = target / name.substr(0, p) / name.substr(p + 1);
  else
    target /= name;
  // An empty BoardFileText is treated as a failed write.
  if (BoardFileText.empty() || !WriteFileSafely(target, BoardFileText)) {
    DebugLog("#" + Caption(kCapCannotSaveFile));
    ShowInfo(Caption(kCapCannotSaveFile));
    return false;
  }
  DebugLog(Caption(kCapBoardSavedTo) + "/boards/" + name);
  ShowInfo("Board saved to \r\n\r\n/boards/" + name);
  return true;
}

}  // namespace qv
