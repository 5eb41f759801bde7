/*
 * Checks a chosen board size and mine count and applies it. ApplyCustomBoard refuses out-of-range
 * values with an information box and changes nothing. Otherwise it writes the board bounds and
 * mine count, stops the game and resets the clock, then either hands a size that equals a standard
 * level to that level's button flow or runs the custom reset below. ApplyBoardFileSize first
 * clamps a file header the way the dialog fields would, keeps it as the shared field values,
 * pushes it into the dialog and applies it.
 */
#include "flows/CustomBoardSize.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/MainView.h"
#include "base/Options.h"
#include "base/Seams.h"
#include "counters/CountersWindow.h"
#include "engine/GameClock.h"
#include "engine/GameFlow.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "engine/Generation.h"
#include "engine/MouseMoves.h"
#include "engine/Recording.h"
#include "flows/NewGame.h"

namespace qv {
namespace {

TSeam<ICustomBoardView> g_view("CustomBoardView");
// Written only by ApplyBoardFileSize; until then it holds TBoardSize's member defaults.
TBoardSize g_fields;
QV_SHARED(g_fields);

// A level matches only when all three values agree: a level with maxX = maxY = 8 and 10 mines
// matches 9 x 9 with 10 mines, while 9 x 9 with 11 mines falls through to nullopt and a custom
// game.
std::optional<TGameMode> StandardLevelOf(const TBoardSize& size) {
  for (TGameMode mode : {gmBeginner, gmIntermediate, gmExpert}) {
    const TLevelInfo& level = LevelInfo(mode);
    if (size.width == level.maxX + 1 && size.height == level.maxY + 1 && size.mines == level.mines)
      return mode;
  }
  return std::nullopt;
}

// The custom game's reset, in the order the game's state expects it.
void StartCustomGame(const TBoardSize& size) {
  ++GameSerial;
  GameMode = gmCustom;
  ReplayPlayerName.clear();
  LeftClicks = RightClicks = DoubleClicks = Solved3BV = 0;
  LeftButtonHeld = RightButtonHeld = MiddleButtonHeld = 0;
  ReleasePressedCells();
  WaitingFirstClick = 1;
  PlaybackMode = 0;
  PreviewMode = 0;
  MainView().HideProgressBar();
  GameOver = 0;
  ResetDisplayBoard();
  // Empties the recording so that the new game's events start again at slot 0.
  ClearReplayEvents();
  MainView().ReloadInterface();
  MainView().ClearBoardImage();
  MainView().PaintBoard();
  MainView().DisableSaveCommands();
  DebugLog(Caption(kCapCustomModeSelected));
  CustomBoardView().LeaveDialog();
  DebugLog("data clearance done for custom board " + std::to_string(size.width) + "x" +
           std::to_string(size.height) + ", " + std::to_string(size.mines) + " mines");
  ShowCountersPerOption();
}

}  // namespace

void InstallCustomBoardView(ICustomBoardView* view) {
  g_view.Install(view);
}
ICustomBoardView& CustomBoardView() {
  return g_view.Get();
}
const TBoardSize& CustomBoardFields() {
  return g_fields;
}

// Computed in 64 bits and truncated: 30 x 30 gives 900 * 99 / 100 = 891, and 8 x 8 gives 6336 /
// 100 = 63.
int CustomMaxMines(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  return static_cast<int>(static_cast<int64_t>(width) * height * 99 / 100);
}

TBoardSize ClampToFields(const TBoardSize& size) {
  TBoardSize out;
  out.width = std::clamp(size.width, kCustomMinSide, kCustomMaxSide);
  out.height = std::clamp(size.height, kCustomMinSide, kCustomMaxSide);
  // Mines are bounded by the already clamped sides: width 40, height 5 and mines 2000 become 30 x
  // 8 with 237 mines.
  out.mines = std::clamp(size.mines, 1, CustomMaxMines(out.width, out.height));
  return out;
}

bool ApplyCustomBoard(const TBoardSize& fields) {
  // The checks run width, height, mines in turn; only the first failing one shows its message.
  if (fields.width < kCustomMinSide || fields.width > kCustomMaxSide) {
    ShowInfo(Caption(kCapBoardWidthValueMustBe));
    return false;
  }
  if (fields.height < kCustomMinSide || fields.height > kCustomMaxSide) {
    ShowInfo(Caption(kCapBoardHeightValueMustBe));
    return false;
  }
  if (fields.mines < 1 || fields.mines > CustomMaxMines(fields.width, fields.height)) {
    ShowInfo(Caption(kCapBoardMinesValueMustBe));
    return false;
  }
  ApplicationTitle = ApplicationTitleText();
  MainView().SetCaption(ApplicationTitle);
  // Stored as the highest index, so a width of 30 gives 29; the checks above keep the casts in
  // range.
  BoardMaxX = static_cast<uint8_t>(fields.width - 1);
  BoardMaxY = static_cast<uint8_t>(fields.height - 1);
  MineCount = static_cast<uint16_t>(fields.mines);
  // The game is stopped and the clock is reset to 10 ms ticks before either branch, so both a
  // standard level and a custom game start from a stopped clock at 0 or 1.
  GameFlow().StopGame();
  DisableClock();
  Timer().SetInterval(10);
  SetGameClock(Options.doZeroTimer0 ? 0 : 1, 0);
  // A standard size leaves the dialog and takes the level button's flow instead of the custom
  // reset, which would set gmCustom.
  if (const std::optional<TGameMode> level = StandardLevelOf(fields)) {
    CustomBoardView().LeaveDialog();
    LevelBtnClick(*level);
    ShowCountersPerOption();
    return true;
  }
  StartCustomGame(fields);
  return true;
}

void CancelCustomBoard() {
  DebugLog(Caption(kCapCustomModeDismissed));
  GameFlow().StopGame();
  CustomBoardView().LeaveDialog();
  ShowCountersPerOption();
}

TBoardSize ApplyBoardFileSize(const TBoardSize& header) {
  const TBoardSize fields = ClampToFields(header);
  g_fields = fields;
  CustomBoardView().SetFields(fields);
  // Apply's result is ignored: the clamped values always lie within its bounds, so its checks
  // pass.
  ApplyCustomBoard(fields);
  return fields;
}

}  // namespace qv
