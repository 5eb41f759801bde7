/*
 * Opens and closes the statistics and high-score windows and confirms a new record. Each entry
 * point stops the game first and works through a window that the caller passes in. The
 * configuration file is a seam the program installs. The statistics window reloads the history
 * from disk both when it opens and when it closes, and closing it stores its geometry in the
 * options.
 */
#include "flows/HistoryWindows.h"

#include "base/DateTime.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "base/Seams.h"
#include "counters/CountersWindow.h"
#include "engine/GameFlow.h"
#include "engine/GameState.h"
#include "history/HistoryFile.h"
#include "history/StatisticsPages.h"
#include "replay/Playback.h"

namespace qv {
namespace {

TSeam<IConfigurationFile> g_configurationFile("ConfigurationFile");

// The history as it is on disk, with a note when it holds no game.
void ReloadHistory() {
  LoadHistoryFile();
  // A first entry whose Day is 0 is taken to mean an empty history.
  if (HistoryEntries[0].Day == 0) ShowInfo(Caption(kCapHistoryIsEmptyYouNeed));
}

}  // namespace

void SetConfigurationFile(IConfigurationFile* file) {
  g_configurationFile.Install(file);
}

void StatisticsBtnClick(IStatisticsWindow& window) {
  GameFlow().StopGame();
  HideCountersWindow();
  HideProgressBar();
  window.PlaceBySavedGeometry();
  ReloadHistory();
  // Modes above gmExpert open the expert page.
  window.ShowStatisticsPage(StatisticsLevelNode(GameMode <= gmExpert ? GameMode : gmExpert));
  window.ShowStatisticsWindow();
}

void CloseStatisticsWindow(IStatisticsWindow& window) {
  window.HideStatisticsWindow();
  ReloadHistory();
}

void StatisticsFormClose(IStatisticsWindow& window) {
  const TWindowRect geometry = window.StatisticsGeometry();
  Options.posHistX = geometry.left;
  Options.posHistY = geometry.top;
  Options.posHistW = geometry.width;
  Options.posHistH = geometry.height;
  GameFlow().StopGame();
  CloseStatisticsWindow(window);
  ShowCountersPerOption();
  // The Statistics command hid the playback window.
  if (PlaybackMode != 0) ShowProgressBar();
}

void HighScoresBtnClick(IHighScoresWindow& window) {
  GameFlow().StopGame();
  HideCountersWindow();
  window.ShowHighScores(HighScoreTable());
  window.ShowHighScoresWindow();
}

void HighScoresOkBtnClick(IWindowOverMain& window) {
  GameFlow().StopGame();
  window.LeaveToMainWindow();
}

void NewRecordConfirmed(std::string_view name, INewRecordWindow& dialog, IHighScoresWindow* table) {
  // The pending record is cleared before the store, whatever the store's outcome.
  ClearPendingRecord();
  const bool stored = StoreNewRecord(name);
  // The options file is written only when the record was actually stored.
  if (stored) g_configurationFile.Get().SaveOptions();
  dialog.HideNewRecordDialog();
  if (stored && table != nullptr)
    HighScoresBtnClick(*table);
  else
    // No record to show: the main window must not stay disabled.
    dialog.GiveMainWindowBack();
}

}  // namespace qv
