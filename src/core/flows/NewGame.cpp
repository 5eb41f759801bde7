/*
 * Puts the game back into its waiting phase. NewBtnClick keeps the current level, while
 * LevelBtnClick switches to a standard level and stores it as the start-up level. Both clear the
 * loaded-board flags, the counters, the replay events and any playback, stop the clock, and end
 * with WaitingFirstClick set and GameOver cleared. ApplyLevelTable and ReloadLevel copy the level
 * table's size and mine count for the standard levels.
 */
#include "flows/NewGame.h"

#include "base/DebugProtocol.h"
#include "base/MainView.h"
#include "base/Options.h"
#include "counters/CountersWindow.h"
#include "engine/GameClock.h"
#include "engine/GameTimer.h"
#include "engine/Generation.h"
#include "engine/MouseMoves.h"
#include "engine/Recording.h"

namespace qv {
namespace {

void ResetCounters() {
  LeftClicks = RightClicks = DoubleClicks = Solved3BV = 0;
  LeftButtonHeld = RightButtonHeld = MiddleButtonHeld = 0;
}

void EndPlayback() {
  MainView().HidePlaybackCursor();
  MainView().HideProgressBar();
  PlaybackMode = 0;
  PreviewMode = 0;
}

void SetStartClock() {
  // The clock starts with 0 as its first value when doZeroTimer0 is set, and with 1 otherwise.
  SetGameClock(Options.doZeroTimer0 ? 0 : 1, 0);
}

}  // namespace

void ApplyLevelTable() {
  // Custom and any later mode keep their own size and mine count; only the levels below gmCustom
  // read the table.
  if (GameMode >= gmCustom) return;
  const TLevelInfo& level = LevelInfo(GameMode);
  BoardMaxX = level.maxX;
  BoardMaxY = level.maxY;
  MineCount = level.mines;
}

void ReloadLevel() {
  // gmCustom passes this check but is skipped by ApplyLevelTable, so it only gets the start clock.
  // Modes above gmCustom get nothing at all.
  if (GameMode > gmCustom) return;
  ApplyLevelTable();
  SetStartClock();
}

void StopGameForDebugWindow() {
  // A game still waiting for its first click stays waiting; a started one is marked over.
  if (WaitingFirstClick == 0) GameOver = 1;
  DisableClock();
  HideCountersWindow();
}

void NewBtnClick() {
  ++GameSerial;
  BoardLoaded = 0;
  BoardTouched = 0;
  DisableClock();
  Timer().SetInterval(10);
  MainView().SetCaption(ApplicationTitleText());
  ReplayPlayerName.clear();
  ApplyLevelTable();
  MainView().ReloadInterface();
  ShowCountersPerOption();
  SetStartClock();
  ResetDisplayBoard();
  MainView().PaintBoard();
  WaitingFirstClick = 1;
  GameOver = 0;
  EndPlayback();
  ResetCounters();
  ReleasePressedCells();
  ClearReplayEvents();
  ResetDisplayBoard();
  DebugLog("data clearance done for " + std::string(LevelInfo(GameMode).word) + " board " +
           std::to_string(BoardWidth()) + "x" + std::to_string(BoardHeight()) + ", " +
           std::to_string(MineCount) + " mines");
  MainView().DisableSaveCommands();
}

void LevelBtnClick(TGameMode level) {
  ++GameSerial;
  BoardLoaded = 0;
  BoardTouched = 0;
  MainView().SetCaption(ApplicationTitleText());
  EndPlayback();
  DisableClock();
  GameMode = level;
  // Storing the level here makes the next start-up open at the level just chosen.
  Options.doStartUpMode = level;
  ReplayPlayerName.clear();
  ResetCounters();
  Timer().SetInterval(10);
  SetStartClock();
  ApplyLevelTable();
  MainView().ReloadInterface();
  WaitingFirstClick = 1;
  GameOver = 0;
  ClearReplayEvents();
  ResetDisplayBoard();
  MainView().ClearBoardImage();
  MainView().PaintBoard();
  MainView().DisableSaveCommands();
  DebugLog(std::string(LevelInfo(level).word) + " mode selected");
}

void BeginnerBtnClick() {
  LevelBtnClick(gmBeginner);
}
void IntermediateBtnClick() {
  LevelBtnClick(gmIntermediate);
}
void ExpertBtnClick() {
  LevelBtnClick(gmExpert);
}

void bNewGameMouseDown() {
  MainView().SetFace(imf0);
}
void bNewGameMouseUp() {
  MainView().SetFace(imf1);
}

}  // namespace qv
