/*
 * Draws the mines of a new game, derives its numbers and 3BV, then prepares the display and the
 * texts recorded at the game's start. BeginGame, on the first left release, calls GenerateBoard.
 * GenerateBoard repeats TryAttempt until the active rule accepts a board or the attempt limit is
 * reached; each attempt uses the one shared builder to place the mines, applies the first-click
 * rule for the clicked cell, and writes the numbers to SolutionBoard and the 3BV to Board3BV. The
 * display is then closed apart from flags and question marks, and BeginGame records the board file
 * text, logs the start, tells GameFlow and starts the clock. PlaceMines and ComputeNumbersAnd3BV
 * offer the mine placement and the numbering as separate steps.
 */
#include "engine/Generation.h"

#include <algorithm>

#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/Decimal.h"
#include "base/MainView.h"
#include "base/Options.h"
#include "base/Seams.h"
#include "engine/BoardBuilder.h"
#include "engine/GameClock.h"
#include "engine/GameFlow.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"

namespace qv {

std::string ApplicationTitle = "warning";
QV_SHARED(ApplicationTitle);
namespace {

constexpr int kMinSide = 8;
constexpr int kMaxSide = 30;
constexpr uint32_t kMaxAttemptsSetting = 50;
// The default rule allows up to this many boards; when none of them passes, the last one drawn is
// played.
constexpr uint32_t kDefaultRuleBoards = 1001;

// One builder serves every attempt. ReadyBuilder sets its geometry before each use, so a size
// change between games reaches it.
TBoardBuilder& Builder() {
  static TBoardBuilder builder;
  return builder;
}

std::string Decimal(unsigned value) {
  return DecimalText(value);
}

// Writes exactly `digits` characters, zero-padded, and keeps only the low digits: 7 with 3 digits
// gives "007", and 1234 gives "234". buf holds at most 8.
void AppendDigits(std::string& out, unsigned value, int digits) {
  char buf[8];
  for (int i = digits - 1; i >= 0; --i) {
    buf[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(buf, static_cast<size_t>(digits));
}

std::string GeometryText() {
  return Decimal(static_cast<unsigned>(BoardWidth())) + "x" + Decimal(static_cast<unsigned>(BoardHeight())) +
         ", " + Decimal(MineCount) + " mines";
}

// The generation rules: the first aid option set, else the default rule.
enum class TRule { MustHave7, MustHave8, AtMost3BV, AtLeast3BV, Default };

TRule ActiveRule() {
  if (Options.doMustHave7) return TRule::MustHave7;
  if (Options.doMustHave8) return TRule::MustHave8;
  if (Options.doApprox3BV) return TRule::AtMost3BV;
  if (Options.doApprox3BV2) return TRule::AtLeast3BV;
  return TRule::Default;
}

// The default thresholds are exclusive: an expert board with 3BV 94 is redrawn and one with 95 is
// kept. Custom boards are always accepted.
bool Accepted(TRule rule) {
  switch (rule) {
    case TRule::MustHave7:
      return BoardHasSeven();
    case TRule::MustHave8:
      return BoardHasEight();
    case TRule::AtMost3BV:
      return Get3BV() <= Options.se3BVValue;
    case TRule::AtLeast3BV:
      return Get3BV() >= Options.se3BVValue2;
    case TRule::Default:
      break;
  }
  switch (GameMode) {
    case gmBeginner:
      return Get3BV() > 1;
    case gmIntermediate:
      return Get3BV() > 24;
    case gmExpert:
      return Get3BV() > 94;
    default:
      return true;
  }
}

// Boards an aid rule may draw: the attempts setting, kept to 1..50, times 1000.
uint32_t AidLimit() {
  // For example, a setting of 0 becomes 1 (1000 boards) and 120 becomes 50 (50000 boards).
  const uint32_t setting = std::clamp<uint32_t>(Options.seAttemptsValue, 1, kMaxAttemptsSetting);
  return setting * 1000;
}

const char* SearchCaption(TRule rule) {
  switch (rule) {
    case TRule::MustHave7:
      return " - searching \"7\"";
    case TRule::MustHave8:
      return " - searching \"8\"";
    default:
      return " - searching 3BV";
  }
}

void LogAidSearch(TRule rule, bool generated, uint32_t attempts) {
  const std::string outcome = std::string(generated ? " was generated" : " was not generated") + " with " +
                              Decimal(attempts) + " attempts";
  switch (rule) {
    case TRule::MustHave7:
      DebugLog("board with \"7\"" + outcome);
      break;
    case TRule::MustHave8:
      DebugLog("board with \"8\"" + outcome);
      break;
    case TRule::AtMost3BV:
      DebugLog("3bv <= " + Decimal(Options.se3BVValue) + " board" + outcome);
      break;
    case TRule::AtLeast3BV:
      DebugLog("3bv >= " + Decimal(Options.se3BVValue2) + " board" + outcome);
      break;
    case TRule::Default:
      break;
  }
}

// The display after generation: closed, except for the player's marks.
void CloseDisplayKeepingMarks() {
  for (int x = 0; x <= BoardMaxX; ++x)
    for (int y = 0; y <= BoardMaxY; ++y) {
      TCellState& cell = DisplayBoard(x, y);
      // Pressed closed cells and any earlier display state also become closed; only flags and
      // question marks, pressed or not, stay.
      if (cell != cellQuestion && cell != cellQuestionPressed && cell != cellFlag) cell = cellClosed;
    }
}

void ShowMinesOnDisplay() {
  for (int x = 0; x <= BoardMaxX; ++x)
    for (int y = 0; y <= BoardMaxY; ++y)
      if (SolutionBoard(x, y) == cellMine) DisplayBoard(x, y) = cellMine;
}

void LogRefusal() {
  DebugLog("#board generation refused: board " + GeometryText());
}

TBoardBuilder& ReadyBuilder() {
  TBoardBuilder& b = Builder();
  b.SetGeometry(BoardWidth(), BoardHeight());
  return b;
}

// Numbers and 3BV of the builder's mines into SolutionBoard and Board3BV.
void FinishAttempt(TBoardBuilder& b) {
  b.WriteTo(SolutionBoard);
  Board3BV = b.Compute3BV();
}

// One attempt; false when drawing the mines failed: the board then holds
// whatever was drawn, with its numbers and 3BV.
bool TryAttempt(uint8_t x, uint8_t y) {
  TBoardBuilder& b = ReadyBuilder();
  bool ok = true;
  // A failing draw is logged and the protocol saved, but the numbers and 3BV are still written so
  // that SolutionBoard matches its mines. The false result ends the search.
  try {
    IRandom& rng = Rng();
    b.PlaceRandomMines(MineCount, rng);
    b.MoveMineAwayFrom(x, y, rng);
  } catch (...) {
    ok = false;
    DebugLog("fatal error: can not generate board");
    SaveDebugProtocol();
  }
  FinishAttempt(b);
  return ok;
}

}  // namespace

void AutoFlagMines() {
  for (int x = 0; x <= BoardMaxX; ++x)
    for (int y = 0; y <= BoardMaxY; ++y)
      DisplayBoard(x, y) = SolutionBoard(x, y) == cellMine ? cellFlag : cellClosed;
}

uint16_t Get3BV() {
  return Board3BV;
}
void CountSolved3BV() {
  ++Solved3BV;
}

uint16_t MaxMinesFor(int width, int height) {
  // 99 percent of the cells, rounded down: 8x8 gives 63 and 30x16 gives 475.
  return static_cast<uint16_t>(width * height * 99 / 100);
}

bool BoardGeometryValid() {
  const int w = BoardWidth(), h = BoardHeight();
  return w >= kMinSide && w <= kMaxSide && h >= kMinSide && h <= kMaxSide && MineCount >= 1 &&
         MineCount <= MaxMinesFor(w, h);
}

void PlaceMines(uint16_t count) {
  const int w = BoardWidth(), h = BoardHeight();
  // The retry loop below needs a free cell for every mine, so the count must stay below the number
  // of cells.
  if (w > kMaxSide || h > kMaxSide || count >= w * h) {
    DebugLog("#mine placement refused: " + Decimal(count) + " mines on board " +
             Decimal(static_cast<unsigned>(w)) + "x" + Decimal(static_cast<unsigned>(h)));
    return;
  }
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) SolutionBoard(x, y) = cellClosed;
  IRandom& rng = Rng();
  // k advances only when a closed cell is hit, so a cell that is picked twice is simply drawn
  // again.
  for (uint16_t k = 0; k < count;) {
    const int x = static_cast<int>(rng.Random(static_cast<uint32_t>(w)));
    const int y = static_cast<int>(rng.Random(static_cast<uint32_t>(h)));
    if (SolutionBoard(x, y) == cellClosed) {
      SolutionBoard(x, y) = cellMine;
      ++k;
    }
  }
  CloseDisplayKeepingMarks();
}

void DrawBoardAttempt(uint8_t x, uint8_t y) {
  if (!BoardGeometryValid() || !InBoard(x, y)) {
    LogRefusal();
    return;
  }
  TBoardBuilder& b = ReadyBuilder();
  IRandom& rng = Rng();
  b.PlaceRandomMines(MineCount, rng);
  b.MoveMineAwayFrom(x, y, rng);
  FinishAttempt(b);
}

void GenerateBoard(uint8_t x, uint8_t y) {
  if (!BoardGeometryValid() || !InBoard(x, y)) {
    LogRefusal();
    return;
  }
  const TRule rule = ActiveRule();
  const bool aid = rule != TRule::Default;
  if (aid) MainView().SetCaption(std::string("Gridprowler Quorvex ") + SearchCaption(rule));
  const uint32_t limit = aid ? AidLimit() : kDefaultRuleBoards;
  uint32_t attempts = 0;
  bool accepted = false;
  // At least one board is always drawn. A failed attempt stops the search, and that board is the
  // one played.
  do {
    ++attempts;
    if (!TryAttempt(x, y)) break;
    accepted = Accepted(rule);
  } while (!accepted && attempts < limit);
  // The display follows the board that is played: the marks survive, and
  // with the mines-shown aid its mines are shown.
  CloseDisplayKeepingMarks();
  if (Options.doShowMinesPos) ShowMinesOnDisplay();
  if (aid) {
    // Accepted is asked again of the board left in place, so a search that ran out of attempts
    // logs "was not generated".
    LogAidSearch(rule, Accepted(rule), attempts);
    MainView().SetCaption(ApplicationTitleText());
  }
}

void ComputeNumbersAnd3BV() {
  if (BoardWidth() > kMaxSide || BoardHeight() > kMaxSide) {
    LogRefusal();
    return;
  }
  TBoardBuilder& b = ReadyBuilder();
  // The mines already on SolutionBoard are the input; their numbers and 3BV replace whatever was
  // there.
  b.LoadMines(SolutionBoard);
  FinishAttempt(b);
}

uint16_t Compute3BV() {
  const int w = std::min(BoardWidth(), kMaxSide), h = std::min(BoardHeight(), kMaxSide);
  return TBoardBuilder::ThreeBVOf(SolutionBoard, w, h);
}

std::string BuildBoardFileText() {
  std::string text;
  // For example, 30x16 with 99 mines gives the bytes 30, 16, 0, 99, then 198 coordinate bytes, 202
  // bytes in all.
  text.reserve(4 + 2 * static_cast<size_t>(MineCount));
  text += static_cast<char>(BoardWidth());
  text += static_cast<char>(BoardHeight());
  text += static_cast<char>(MineCount / 256);
  text += static_cast<char>(MineCount % 256);
  for (int x = 0; x <= BoardMaxX; ++x)
    for (int y = 0; y <= BoardMaxY; ++y)
      if (SolutionBoard(x, y) == cellMine) {
        text += static_cast<char>(x);
        text += static_cast<char>(y);
      }
  return text;
}

std::string StampTimeText() {
  std::string text =
      Decimal(LocalNow.day) + "." + FormatClock(LocalNow.hour, LocalNow.minute, LocalNow.second) + ":";
  // Milliseconds always take three digits, so 7 ms is written ":007".
  AppendDigits(text, LocalNow.millisecond % 1000u, 3);
  return text;
}

std::string BuildGameStartStamp() {
  // For example, a custom 9x9 board with 10 mines gives "3|W9H9M10|" before the time.
  std::string stamp = Decimal(GameMode) + "|";
  if (GameMode == gmCustom)
    stamp += "W" + Decimal(static_cast<unsigned>(BoardWidth())) + "H" +
             Decimal(static_cast<unsigned>(BoardHeight())) + "M" + Decimal(MineCount) + "|";
  return stamp + StampTimeText();
}

std::string ApplicationTitleText() {
  std::string title = "Gridprowler Quorvex ";
  if (Options.doProhibitMultInstances) title += '\x01';
  return title;
}

void BeginGame(uint8_t x, uint8_t y) {
  // A normal start happens only while waiting for the first click, not playing back and with no
  // board loaded. A loaded board only starts the clock, and any other call does nothing.
  if (WaitingFirstClick == 1 && PlaybackMode == 0 && BoardLoaded == 0) {
    if (!BoardGeometryValid() || !InBoard(x, y)) {
      LogRefusal();
      return;
    }
    MainView().SetCaption(ApplicationTitleText());
    // The search runs at normal priority: raising it is neither possible
    // unprivileged nor needed at a few microseconds per board.
    GenerateBoard(x, y);
    // Auto-flag runs after generation because it reads the mines and overwrites every display
    // cell, marks included.
    if (Options.doAutoFlag) {
      AutoFlagMines();
      DebugLog("flags auto set complete");
    }
    BoardFileText = BuildBoardFileText();
    DebugLog(std::string("game start on ") + LevelInfo(GameMode).word + " board " + GeometryText());
    GameFlow().BoardGenerated();
    StartGameClock();
  } else if (BoardLoaded == 1) {
    BoardLoaded = 0;
    StartGameClock();
  }
}

}  // namespace qv
