/*
 * Carries out the preferences window's flows on the global Options record. Apply copies the
 * player's choice into it, brings the counters, board, captions and clock up to date, then writes
 * and rereads the configuration file before closing the window. Default lays each option's default
 * over a copy and keeps the high-score fields.
 */
#include "shell/PreferencesFlow.h"

#include "base/CaptionBindings.h"
#include "base/CaptionKeys.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/MainView.h"
#include "base/OptionsTable.h"
#include "counters/CounterTemplate.h"
#include "counters/CountersWindow.h"
#include "engine/GameClock.h"
#include "engine/GameFlow.h"
#include "engine/GameState.h"
#include "engine/GameTexts.h"
#include "shell/ConfigFile.h"
#include "shell/LanguageFile.h"

namespace qv {
namespace {

void StoreCountersTemplate(const std::vector<std::string>& lines) {
  // The template is replaced only when the editor's lines differ, but it is saved either way.
  if (lines != CounterTemplateLines()) SetCounterTemplateLines(lines);
  SaveCountersTemplate();
}

// The file is read back at once; when it could not be written the applied
// record stays (reading the old file would silently undo the Apply).
void SaveAppliedOptions(IPreferencesWindow& window) {
  TError error;
  if (SaveOptions(&error)) {
    LoadOptions();
    return;
  }
  window.ShowNote(UnsavedOptionsNote(error.message) + "\r\n" + Caption(kCapTheChangesHoldUntilThe));
}

// The chosen values become the record, and what shows them follows.
void ApplyChosenOptions(const TPreferencesChoice& choice, IPreferencesWindow& window) {
  // Options is set first because every later step here reads the new record, GameMode included.
  Options = choice.record;
  // Apply also changes the current level, a custom level included.
  GameMode = static_cast<TGameMode>(Options.doStartUpMode);
  StoreCountersTemplate(choice.templateLines);
  RefreshCounters();
  window.RefreshPlayerPanel();
  MainView().PaintBoard();
  MainView().ApplyAlwaysOnTop();
  LoadLanguageFile();
  // ApplyCaptions follows LoadLanguageFile so the captions come from the file just read.
  ApplyCaptions();
}

// The window closes after a valid Apply.
void CloseAfterApply(IPreferencesWindow& window) {
  GameFlow().StopGame();
  window.ShowMainWindow();
  LoadLanguageFile();
  ApplyCaptions();
  window.HideWindow();
  ShowCountersPerOption();
  if (IsUnofficialGame()) GameFlow().ClickNew();
}

}  // namespace

void OpenPreferences() {
  GameFlow().StopGame();
  HideCountersWindow();
  GameFlow().ClickNew();
  HideCountersWindow();
}

tOptionsSet DefaultPreferences(const tOptionsSet& current) {
  tOptionsSet record = current;
  // Each descriptor's default is laid over a copy of current. The loop below then restores the
  // twelve high-score fields (time, 3bvs, name and jump for each of three levels), so Default
  // never clears them.
  for (const TOptionDescriptor& d : OptionDescriptors()) ApplyOptionDefault(record, d);
  for (auto field :
       {&tOptionsSet::hsBegTime, &tOptionsSet::hsBeg3bvs, &tOptionsSet::hsBegName, &tOptionsSet::hsBegJump,
        &tOptionsSet::hsIntTime, &tOptionsSet::hsInt3bvs, &tOptionsSet::hsIntName, &tOptionsSet::hsIntJump,
        &tOptionsSet::hsExpTime, &tOptionsSet::hsExp3bvs, &tOptionsSet::hsExpName, &tOptionsSet::hsExpJump})
    record.*field = current.*field;
  return record;
}

void ApplyPreferences(const TPreferencesChoice& choice, IPreferencesWindow& window) {
  ApplyChosenOptions(choice, window);
  // The clock starts at 0 when doZeroTimer0 is set, otherwise at 1.
  SetGameClock(Options.doZeroTimer0 ? 0 : 1, 0);
  MainView().ReloadInterface();
  MainView().PaintChangedCells();
  SaveAppliedOptions(window);
  // The controls are reloaded from Options, which is the reread file by now, or the applied record
  // when saving failed.
  window.LoadOptionsWindow();
  DebugLog("preferences applied");
  DebugLog("close preferences window");
  CloseAfterApply(window);
}

void CancelPreferences(IPreferencesWindow& window) {
  GameFlow().StopGame();
  window.ShowMainWindow();
  window.HideWindow();
}

void LeavePreferences(IPreferencesWindow& window) {
  window.ShowMainWindow();
  window.HideWindow();
  ShowCountersPerOption();
}

}  // namespace qv
