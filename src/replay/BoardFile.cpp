/*
 * Loads and saves custom board files. A board file holds a 4-byte header (width, height, then a
 * 16-bit mine count with its high byte first), followed by one column byte and one row byte per
 * mine. ParseBoardFile turns bytes into a clamped, de-duplicated mine list without touching game
 * state. LoadBoardBytes then resizes the board, places the mines, rebuilds BoardFileText and
 * repaints, while LoadBoardFile and LoadBoardByHand only supply the bytes. SaveBoardByHand writes
 * the current BoardFileText under a name built from templates in the boards folder.
 */
#include "replay/BoardFile.h"

#include <algorithm>
#include <system_error>

#include "counters/CountersWindow.h"
#include "engine/GameClock.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "engine/Generation.h"
#include "engine/MouseMoves.h"
#include "engine/NewGame.h"
#include "replay/FileNameTemplate.h"
#include "replay/ManualSave.h"
#include "replay/Recording.h"
#include "shell/DateTime.h"
#include "shell/Decimal.h"
#include "shell/CustomBoard.h"
#include "shell/DebugProtocol.h"
#include "shell/FCap.h"
#include "shell/MainView.h"
#include "shell/Options.h"
#include "shell/SafeFile.h"

namespace fs = std::filesystem;

namespace qv {
namespace {

constexpr int kMinSide = 8;
constexpr int kMaxSide = 30;
constexpr size_t kHeaderBytes = 4;
// The most bytes a board file can use: the header and 891 mines.
constexpr uint64_t kMaxUsedBytes = kHeaderBytes + 2 * 891;

std::string Num(int64_t v) { return DecimalText(v); }

void ShowOrHideCounters() {
  if (Options.doShowCounters)
    ShowCountersWindow();
  else
    HideCountersWindow();
}

// Logs the parser's detail line only when there is one, then logs caption 291 and shows it with
// the file path and the reason on separate lines.
void RefuseBoardFile(const fs::path& file, const std::string& reason, const std::string& logLine) {
  if (!logLine.empty()) DebugLog(logLine);
  DebugLog("#" + Caption(291));
  ShowInfo(Caption(291) + "\r\n" + file.string() + "\r\n" + reason);
}

// Runs after ApplyBoardFileSize in LoadBoardBytes, so the logged size and the BoardMaxX/BoardMaxY
// loops describe the loaded board.
void PlaceLoadedMines(const TBoardFileContent& board) {
  SolutionBoard.Fill(cellClosed);
  DisplayBoard.Fill(cellClosed);
  PaintedBoard.Fill(cellClosed);
  DebugLog("custom board file header: [" + Num(BoardWidth()) + "x" + Num(BoardHeight()) + " " + Num(MineCount) +
           " mines]");
  for (auto [c, r] : board.cells) SolutionBoard(c, r) = cellMine;
  // Numbers and 3BV are derived from the mine layout, so this call must follow the placement loop.
  ComputeNumbersAnd3BV();
  MainView().SetFace(imf1);
  MainView().SetCaption(ApplicationTitleText());
  // With auto-flag on, every mine cell is shown flagged and every other cell closed, over columns
  // 0..BoardMaxX and rows 0..BoardMaxY inclusive.
  if (Options.doAutoFlag) {
    for (int x = 0; x <= BoardMaxX; ++x)
      for (int y = 0; y <= BoardMaxY; ++y) DisplayBoard(x, y) = SolutionBoard(x, y) == cellMine ? cellFlag : cellClosed;
    DebugLog("flags auto set complete");
  }
}

}  // namespace

// A side of 5 gives 8 and a side of 200 gives 30, so the result always fits a byte.
uint8_t ClampBoardSide(int side) { return static_cast<uint8_t>(std::clamp(side, kMinSide, kMaxSide)); }

uint16_t ClampBoardMines(int mines, int width, int height) {
  // Gives at least one mine and at most MaxMinesFor the clamped size, so a header count of 0 still
  // asks for one mine position.
  return static_cast<uint16_t>(std::clamp(mines, 1, static_cast<int>(MaxMinesFor(width, height))));
}

TBoardFileParse ParseBoardFile(std::string_view bytes) {
  TBoardFileParse p;
  if (bytes.size() < kHeaderBytes) {
    p.error = "The file is shorter than a board file's header of 4 bytes.";
    return p;
  }
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  p.fileWidth = byte(0);
  p.fileHeight = byte(1);
  // Bytes 2 and 3 hold the count with the high byte first: 0x01 0x2C gives 300.
  p.fileMines = static_cast<uint16_t>(byte(2) * 256 + byte(3));
  TBoardFileContent& b = p.content;
  b.width = ClampBoardSide(p.fileWidth);
  b.height = ClampBoardSide(p.fileHeight);
  // The count is clamped against the clamped sides, and only that many positions are read; any
  // further byte pairs are ignored.
  const uint16_t listed = ClampBoardMines(p.fileMines, b.width, b.height);
  // Example: a header of 9, 9, 0, 10 asks for 10 positions if MaxMinesFor(9, 9) allows 10, so 24
  // bytes are needed; a 20-byte file is refused with 8 positions reported.
  if (bytes.size() < kHeaderBytes + 2 * size_t{listed}) {
    p.error = "The file holds " + Num(static_cast<int64_t>((bytes.size() - kHeaderBytes) / 2)) +
              " mine positions where " + Num(listed) + " are needed.";
    return p;
  }
  // One flag per cell, indexed column by column as c * height + r, to spot positions given twice.
  std::vector<bool> seen(static_cast<size_t>(b.width) * b.height, false);
  for (uint16_t i = 0; i < listed; ++i) {
    const uint8_t c = byte(kHeaderBytes + 2 * size_t{i}), r = byte(kHeaderBytes + 2 * size_t{i} + 1);
    // A position outside the clamped board rejects the whole file; with a header width of 40 the
    // board is 30 wide, so column 35 fails.
    if (c >= b.width || r >= b.height) {
      p.logLine = "#mine[" + Num(i + 1) + "] position exceeds board measurements [" + Num(c) + "," + Num(r) + "]";
      p.error = "Mine " + Num(i + 1) + " lies at column " + Num(c) + ", row " + Num(r) + ", outside the " +
                Num(b.width) + " x " + Num(b.height) + " board.";
      return p;
    }
    const size_t cell = static_cast<size_t>(c) * b.height + r;
    if (seen[cell]) continue;  // a position given twice counts once
    seen[cell] = true;
    b.cells.emplace_back(c, r);
  }
  // The stored count is the number of distinct positions: a header of 9, 9, 0, 2 with (0,0) given
  // twice yields one mine.
  b.mines = static_cast<uint16_t>(b.cells.size());
  p.ok = true;
  return p;
}

fs::path BoardsFolder() { return fs::path(Options.LastPath) / "boards"; }

// The name part is expanded against the boards folder, then the size and mine count are inserted,
// then the 3BV, date and time part ending in .qbf.
std::string BoardSaveName() {
  return ExpandFileNameTemplate("<name>_", BoardsFolder()) + Num(BoardWidth()) + "x" + Num(BoardHeight()) + "-" +
         Num(MineCount) + ExpandFileNameTemplate("mines_3BV=<3bv>_<DD>.<MM>.<YYYY>_<HH>-<MIN>-<SEC>.qbf");
}

bool SaveBoardByHand() {
  // Before the first click there is nothing to save; after it, only a won game, a finished game or
  // a playback may be saved.
  if (WaitingFirstClick) return false;
  if (!IsWon() && !GameOver && !PlaybackMode) {
    DebugLog("#not allowed - " + Caption(290));
    return false;
  }
  const fs::path folder = BoardsFolder();
  std::error_code ec;
  // Errors go to ec and are ignored here; the directory test below decides, and it also passes for
  // a folder that already existed.
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) {
    DebugLog("#" + Caption(292));
    ShowInfo(Caption(292) + "\r\n" + (folder / "").string());
    return false;
  }
  const std::string name = BoardSaveName();
  fs::path target = folder;
  // The player's name may hold the template's one sub-folder separator.
  if (const size_t p = name.find('\\'); p != std::string::npos)
    target = target / name.substr(0, p) / name.substr(p + 1);
  else
    target /= name;
  // An empty BoardFileText is refused like a failed write; on failure WriteFileSafely leaves no
  // partial file under the target name.
  if (BoardFileText.empty() || !WriteFileSafely(target, BoardFileText)) {
    DebugLog("#" + Caption(290));
    ShowInfo(Caption(290));
    return false;
  }
  DebugLog(Caption(240) + "/boards/" + name);
  ShowInfo("Board saved to \r\n\r\n/boards/" + name);
  return true;
}

bool LoadBoardFile(const fs::path& file) {
  // At most kMaxUsedBytes are read, enough for the header and the longest mine list, so a longer
  // file is parsed from its head only.
  const TFileRead<std::string> read = ReadFileHead<std::string>(file, kMaxUsedBytes);
  if (read.status != TReadStatus::Ok) {
    RefuseBoardFile(file, read.error.empty() ? "The file cannot be read." : read.error, {});
    return false;
  }
  return LoadBoardBytes(read.bytes, file);
}

bool LoadBoardBytes(std::string_view bytes, const fs::path& source) {
  const TBoardFileParse parse = ParseBoardFile(bytes);
  if (!parse.ok) {
    RefuseBoardFile(source, parse.error, parse.logLine);
    return false;
  }
  const TBoardFileContent& board = parse.content;
  // The board is resized before the mines are placed, and BoardFileText is rebuilt afterwards so
  // that a later save writes the loaded layout.
  ApplyBoardFileSize({board.width, board.height, board.mines});
  PlaceLoadedMines(board);
  BoardFileText = BuildBoardFileText();
  DebugLog("game start on " + std::string(LevelInfo(GameMode).word) + " board " + Num(board.width) + "x" +
           Num(board.height) + ", " + Num(MineCount) + " mines");
  ShowOrHideCounters();
  // Marks the board as loaded and not yet played on.
  BoardLoaded = 1;
  BoardTouched = 0;
  MainView().PaintBoard();
  return true;
}

bool LoadBoardByHand(IFileDialogs& dialogs) {
  TFileDialogRequest request;
  std::error_code ec;
  // The dialog starts in the boards folder when it exists, and otherwise in the last used folder.
  request.folder = fs::is_directory(BoardsFolder(), ec) ? BoardsFolder() : fs::path(Options.LastPath);
  request.filter =
      "Gridprowler Board Files (QBF, GBF)|*.QBF;*.GBF|Gridprowler Quorvex Board Files (QBF)|*.QBF|"
      "Gridprowler Board Files (GBF)|*.GBF";
  request.defaultExtension = "qbf";
  const auto chosen = dialogs.OpenFileName(request);
  // A cancelled dialog or an empty name loads nothing.
  if (!chosen || chosen->empty()) return false;
  return LoadBoardFile(*chosen);
}

}  // namespace qv
