/*
 * Turns a board file into a game that waits for its first click on the loaded mines. The file is
 * read up to a size cap and parsed whole before anything changes. Only a parse that succeeds
 * applies the board's size, places the mines on cleared boards, derives the numbers and 3BV, and
 * paints the board. Every refusal goes through RefuseBoardFile, which logs and shows the caption,
 * the path and the reason. LoadBoardByHand only picks the path and then takes the same route.
 */
#include "flows/LoadBoard.h"

#include <system_error>

#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/Decimal.h"
#include "base/FCap.h"
#include "base/MainView.h"
#include "base/Options.h"
#include "base/SafeFile.h"
#include "counters/CountersWindow.h"
#include "engine/GameState.h"
#include "engine/Generation.h"
#include "flows/CustomBoardSize.h"
#include "replay/BoardFile.h"
#include "replay/ManualSave.h"

namespace fs = std::filesystem;

namespace qv {
namespace {

std::string Num(int64_t v) {
  return DecimalText(v);
}

// An empty logLine means the parser had nothing extra to log, so only the caption line is written.
void RefuseBoardFile(const fs::path& file, const std::string& reason, const std::string& logLine) {
  if (!logLine.empty()) DebugLog(logLine);
  DebugLog("#" + Caption(kCapCannotLoadFile));
  ShowInfo(Caption(kCapCannotLoadFile) + "\r\n" + file.string() + "\r\n" + reason);
}

// Needs ApplyBoardFileSize to have run first, so the three fills and the mine cells cover the new
// board's size. Numbers and 3BV are computed only after every mine is set, and auto-flagging comes
// last.
void PlaceLoadedMines(const TBoardFileContent& board) {
  SolutionBoard.Fill(cellClosed);
  DisplayBoard.Fill(cellClosed);
  PaintedBoard.Fill(cellClosed);
  DebugLog("custom board file header: [" + Num(BoardWidth()) + "x" + Num(BoardHeight()) + " " +
           Num(MineCount) + " mines]");
  for (auto [c, r] : board.cells) SolutionBoard(c, r) = cellMine;
  ComputeNumbersAnd3BV();
  MainView().SetFace(imf1);
  MainView().SetCaption(ApplicationTitleText());
  if (Options.doAutoFlag) {
    AutoFlagMines();
    DebugLog("flags auto set complete");
  }
}

}  // namespace

// The largest file looked at as a board file.
constexpr uint64_t kBoardFileReadLimit = uint64_t{1} << 20;

bool LoadBoardFile(const fs::path& file) {
  // Only the first bytes of a board file are used; a file far larger than
  // any board file is not one and is not read at all.
  TFileRead<std::string> read = ReadWholeFile<std::string>(file, kBoardFileReadLimit);
  // Bytes past kBoardFileMaxBytes are dropped, so the parser sees at most what a board file can
  // hold.
  if (read.bytes.size() > kBoardFileMaxBytes) read.bytes.resize(kBoardFileMaxBytes);
  if (read.status != TReadStatus::Ok) {
    // An empty error message is replaced by a generic reason, so the report never ends on a blank
    // line.
    RefuseBoardFile(file, read.error.message.empty() ? "The file cannot be read." : read.error.message, {});
    return false;
  }
  return LoadBoardBytes(read.bytes, file);
}

bool LoadBoardBytes(std::string_view bytes, const fs::path& source) {
  // The parse comes before any state change, so a refused file leaves the running game as it was.
  const TBoardFileParse parse = ParseBoardFile(bytes);
  if (!parse.ok) {
    RefuseBoardFile(source, parse.error.message, parse.logLine);
    return false;
  }
  const TBoardFileContent& board = parse.content;
  ApplyBoardFileSize({board.width, board.height, board.mines});
  PlaceLoadedMines(board);
  // Rebuilt after the mines are placed, so the text describes the loaded board and not the
  // previous one.
  BoardFileText = BuildBoardFileText();
  DebugLog("game start on " + std::string(LevelInfo(GameMode).word) + " board " + Num(board.width) + "x" +
           Num(board.height) + ", " + Num(MineCount) + " mines");
  ShowCountersPerOption();
  // Marks the game as a loaded board with no move made on it yet.
  BoardLoaded = 1;
  BoardTouched = 0;
  MainView().PaintBoard();
  return true;
}

bool LoadBoardByHand(IFileDialogs& dialogs) {
  TFileDialogRequest request;
  std::error_code ec;
  // The error_code overload means a failing directory check falls back to LastPath instead of
  // throwing.
  request.folder = fs::is_directory(BoardsFolder(), ec) ? BoardsFolder() : fs::path(Options.LastPath);
  request.filter =
      "Gridprowler Board Files (QBF, GBF)|*.QBF;*.GBF|Gridprowler Quorvex Board Files (QBF)|*.QBF|"
      "Gridprowler Board Files (GBF)|*.GBF";
  request.defaultExtension = "qbf";
  const auto chosen = dialogs.OpenFileName(request);
  // A cancelled dialog (no value) or an empty name returns false without any report.
  if (!chosen || chosen->empty()) return false;
  return LoadBoardFile(*chosen);
}

}  // namespace qv
