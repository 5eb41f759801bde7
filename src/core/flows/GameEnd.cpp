/*
 * Runs the two ends of a game. GameLost stops the clock, reveals the mines and marks the exploded
 * cell. Outside playback it then logs, enables saving, runs the installed save rules, rotates the
 * last replays and may restart for board clearance. GameWon does the same for a won board and, for
 * an official non-custom game, appends the history and checks the level's records. During playback
 * both stop after the display part. The record dialog and the save rules are seams that do nothing
 * until the program installs them.
 */
#include "flows/GameEnd.h"

#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/MainView.h"
#include "base/Options.h"
#include "base/Seams.h"
#include "counters/ChatText.h"
#include "counters/CountersWindow.h"
#include "counters/FMath.h"
#include "engine/GameClock.h"
#include "engine/GameState.h"
#include "engine/GameTexts.h"
#include "engine/Generation.h"
#include "engine/Recording.h"
#include "flows/NewGame.h"
#include "history/HistoryFile.h"
#include "replay/LastReplays.h"
#include "replay/Playback.h"
#include "replay/SaveRules.h"

namespace qv {
namespace {

TSeam<INewRecordDialog> g_recordDialog("NewRecordDialog");
TSeam<IReplaySaveAutomation> g_saveAutomation("ReplaySaveAutomation");

class TSaveRulesAutomation : public IReplaySaveAutomation {
 public:
  void Run() override { RunReplaySaveAutomation(); }
};

// Saving is offered for an official game, or for an unofficial one when NoCheatOptions holds.
bool MaySave() {
  return !IsUnofficialGame() || NoCheatOptions();
}

void EnableEndOfGameCommands() {
  MainView().EnableSaveCommands();
  SetCountersSaveCommandsEnabled(true);
}

void TakeFinishStamp() {
  NowLocalTime();
  GameEndStamp = StampTimeText();
}

// Mines shown, wrong marks crossed out, correct flags kept.
void RevealMines() {
  for (int x = 0; x <= BoardMaxX; ++x)
    for (int y = 0; y <= BoardMaxY; ++y) {
      TCellState& shown = DisplayBoard(x, y);
      const bool mine = SolutionBoard(x, y) == cellMine;
      // Flags, question marks and pressed question marks all count as marks. A mark on a safe cell
      // becomes a wrong flag, a mine under a question mark becomes a shown mine, and only a flag
      // on a mine is kept.
      const bool mark = shown == cellFlag || shown == cellQuestion || shown == cellQuestionPressed;
      if (!mine && mark)
        shown = cellWrongFlag;
      else if (mine && shown != cellFlag)
        shown = cellMine;
    }
}

void LogLoss() {
  DebugLog(Caption(kCapBlast) + " time=" + CounterValueText("TIME") + "/" + CounterValueText("TIMEEST") +
           " 3bv=" + std::to_string(Solved3BV) + "/" + std::to_string(Get3BV()) +
           " 3bv/s=" + CounterValueText("BBBVDONE/TIMEREAL"));
  DebugLog("");
}

// Board clearance: a loss at or below the completion limit starts over at once.
void ClearBoardAfterLoss() {
  // A zero 3BV returns early, since the comparison below would then always hold.
  if (!Options.doBoardClearance || Get3BV() == 0) return;
  // Compared as whole numbers so that no percentage is rounded: 30 of 120 solved with a limit of
  // 25 gives 3000 <= 3000, so New is clicked.
  if (uint32_t(Solved3BV) * 100 <= uint32_t(Options.seClearanceCompl) * Get3BV()) NewBtnClick();
}

struct TLevelRecord {
  std::string* time;
  std::string* rate;
  std::string* name;
};

// Beginner and intermediate have their own fields; every other mode falls to the expert fields.
TLevelRecord LevelRecord(TGameMode mode) {
  tOptionsSet& o = Options;
  if (mode == gmBeginner) return {&o.hsBegTime, &o.hsBeg3bvs, &o.hsBegName};
  if (mode == gmIntermediate) return {&o.hsIntTime, &o.hsInt3bvs, &o.hsIntName};
  return {&o.hsExpTime, &o.hsExp3bvs, &o.hsExpName};
}

int CongratulationKey(uint32_t r) {
  // Values up to 4 give the first text, 5 and 6 the second, 7 and 8 the third, and anything larger
  // the last.
  return r <= 4   ? kCapConratulationsYouAchievedANew
         : r <= 6 ? kCapConratulationsYouAreTheFastest
         : r <= 8 ? kCapConratulationsHurryInputYourName
                  : kCapConratulationsIWantToPass;
}

// The time record, or else the 3BV per second record, of a won standard game.
void TestRecords() {
  const TLevelRecord record = LevelRecord(GameMode);
  // Times and rates are compared as decimal texts. A time record skips the rate test, and either
  // record saves the high-score replay before the dialog opens.
  const bool timeRecord = FloatTextLess(GameTimeText(), *record.time);
  if (!timeRecord && !FloatTextGreater(Current3BVPerSecondText(), *record.rate)) return;
  SaveHighScoreReplay();
  TNewRecordOffer offer;
  offer.congratulation = "\r\n" + Caption(CongratulationKey(Rng().Random(10)));
  offer.title = Caption(IsNoFlagGame() ? kCapNewNFStyleHighScore : kCapNewHighScore);
  offer.name = *record.name;
  NewRecordDialog().ShowNewRecordDialog(offer);
}

void FillFlags() {
  for (int x = 0; x <= BoardMaxX; ++x)
    for (int y = 0; y <= BoardMaxY; ++y)
      if (SolutionBoard(x, y) == cellMine) DisplayBoard(x, y) = cellFlag;
}

}  // namespace

INewRecordDialog& NewRecordDialog() {
  return g_recordDialog.Get();
}

void SetNewRecordDialog(INewRecordDialog* dialog) {
  g_recordDialog.Install(dialog);
}

void SetReplaySaveAutomation(IReplaySaveAutomation* automation) {
  g_saveAutomation.Install(automation);
}

IReplaySaveAutomation& SaveRulesAutomation() {
  static TSaveRulesAutomation rules;
  return rules;
}

void GameLost(uint8_t x, uint8_t y) {
  // Infinite lives close the mine again; a game the clock already ended
  // (the time-out) is lost all the same.
  if (!PlaybackMode && Options.doInfiniteLives && !GameOver) {
    // Closing the cell undoes the opening; the clock keeps running and nothing else of the loss
    // flow runs.
    DisplayBoard(x, y) = cellClosed;
    DebugLog(Caption(kCapGodmodeOnAwakening));
    return;
  }
  DisableClock();
  GameOver = 1;
  PlaybackIndex = ReplayEventCount;
  LeftButtonHeld = RightButtonHeld = MiddleButtonHeld = 0;
  MainView().SetFace(imf4);
  RevealMines();
  // Set after RevealMines, which would otherwise turn the opened mine into a plain shown mine.
  DisplayBoard(x, y) = cellExploded;
  MainView().PaintChangedCells();
  TakeFinishStamp();
  SetCountersGreen(false);
  if (PlaybackMode) {
    // The step that lost ends the playback before the tick shows its time:
    // the label and the clock show it here, as after a win.
    SetProgressLabelText(FormatGameTime(GameClock.Seconds, GameClock.Hundredths));
    MainView().PaintTimer();
    RenderCounters();
    if (Options.cbBlastedCopyTemplate) BlastedGameText();
    return;
  }
  // Unlike a win, the loss rotates the last three replays whether or not saving is allowed. Board
  // clearance runs last, so every step above sees the lost game before New may start another.
  LogLoss();
  if (MaySave()) EnableEndOfGameCommands();
  g_saveAutomation.Get().Run();
  RotateLastThree(TGameResult::Lost);
  RenderCounters();
  if (Options.cbBlastedCopyTemplate) BlastedGameText();
  ClearBoardAfterLoss();
}

void GameWon() {
  if (!IsWon()) return;
  StopGame();
  MainView().PaintBoard();
  if (Options.doFillFlags) FillFlags();
  MainView().PaintChangedCells();
  MainView().SetFace(imf3);
  DisableClock();
  if (PlaybackMode) {
    // During playback the count holds the index of the last event, so that event's time is the
    // game's end; a count outside the array falls back to slot 0.
    const TReplayEvent& last = ReplayEventBuffer[ReplayEventCount < kReplayEventSlots ? ReplayEventCount : 0];
    SetProgressLabelText(FormatGameTime(last.Seconds, last.Hundredths));
    MainView().PaintTimer();
  } else {
    DebugLog(Caption(kCapGameWinAt) + " " + FormatGameTime(GameClock.Seconds, GameClock.Hundredths) + " " +
             Caption(kCapSec) + " 3BV=" + std::to_string(Get3BV()) +
             " 3BV/S=" + CounterValueText("BBBV/TIMEREAL"));
  }
  TakeFinishStamp();
  // Only modes below gmCustom have a games counter.
  if (GameMode < gmCustom) ++GamesPerMode[GameMode];
  RenderCounters();
  // Playback ends after the display and counters: nothing is saved, copied, written to the history
  // or checked for records.
  if (PlaybackMode) return;
  if (Options.cbFinishedCopyTemplate) cntCopyInfoTextClick();
  // Only a game that may be saved runs the save rules and rotates the last three replays.
  if (MaySave()) {
    EnableEndOfGameCommands();
    g_saveAutomation.Get().Run();
    RotateLastThree(TGameResult::Won);
  }
  // History and records are kept only for official games that are not custom.
  if (GameMode == gmCustom || IsUnofficialGame()) return;
  AppendHistoryRecord();
  AppendHistoryEntry();
  TestRecords();
}

}  // namespace qv
