#pragma once
// The game side of the history's windows: the statistics window's opening
// and closing (the game stopped, the history reloaded from its file, the
// note on an empty history), the local high scores window's opening and OK,
// and the new-record dialog's confirmation (the record stored, the configuration
// file written, the high scores shown). The windows implement the
// interfaces and call these with what the player did.

#include <string_view>

#include "base/WindowGeometry.h"
#include "flows/WindowFlows.h"
#include "history/HighScores.h"

namespace qv {

// The configuration file as the flows write it. The program installs the
// shell's writer (ConfigurationFile); with nothing installed nothing is
// written.
class IConfigurationFile {
 public:
  virtual ~IConfigurationFile() = default;
  // Writes the options record to the configuration file.
  virtual void SaveOptions() {}
};
void SetConfigurationFile(IConfigurationFile* file);

// The statistics window as its opening and closing see it.
class IStatisticsWindow {
 public:
  virtual ~IStatisticsWindow() = default;
  // Places the window by posHistX, posHistY, posHistW and posHistH,
  // maximised when it would cover more than two thirds of the screen.
  virtual void PlaceBySavedGeometry() {}
  // Expands the whole outline, selects the node (1 to 27) and shows its page.
  virtual void ShowStatisticsPage(int node) {}
  // Shows the window over the main window, which is disabled meanwhile.
  virtual void ShowStatisticsWindow() {}
  // The frame's left and top and the inside's width and height, as
  // posHistX, posHistY, posHistW and posHistH keep them.
  virtual TWindowRect StatisticsGeometry() const { return {}; }
  // Enables and shows the main window, expands the outline, stops the pies
  // and hides the window.
  virtual void HideStatisticsWindow() {}
};

// The Statistics command: the game stopped, the counters and playback
// windows hidden, the window placed, the history reloaded, the current
// level's first page (expert's for a custom game) selected, the window shown
// over the disabled main window.
void StatisticsBtnClick(IStatisticsWindow& window);
// Back to the main window (the close box, Restore, Clear): the window hidden
// and the history reloaded from its file.
void CloseStatisticsWindow(IStatisticsWindow& window);
// The close box: the geometry stored, the game stopped, the window closed
// (CloseStatisticsWindow), the counters window shown or hidden by its
// option and, during a playback, the playback window shown again.
void StatisticsFormClose(IStatisticsWindow& window);

// The local high scores window as its opening sees it.
class IHighScoresWindow : public IHighScoresView {
 public:
  // Centres the window over the main window and shows it; the main window is
  // disabled meanwhile.
  virtual void ShowHighScoresWindow() {}
};

// The Local High Scores command: the game stopped, the counters window
// hidden, the twelve texts shown, the window shown over the main window.
void HighScoresBtnClick(IHighScoresWindow& window);
// The high scores window's OK (and its Escape): the game stopped, the window
// left to the main window, the counters window shown or hidden by its option.
void HighScoresOkBtnClick(IWindowOverMain& window);

// The new-record dialog as its confirmation sees it.
class INewRecordWindow {
 public:
  virtual ~INewRecordWindow() = default;
  virtual void HideNewRecordDialog() {}
  // Enables and shows the main window.
  virtual void GiveMainWindowBack() {}
};

// The new-record dialog confirmed with the name as typed: the record is
// stored, the configuration file written, the dialog hidden and the high
// scores window opened (HighScoresBtnClick; `table` may be null). When the
// game can no longer set a record, nothing is stored or written: the dialog
// is hidden and the main window given back.
void NewRecordConfirmed(std::string_view name, INewRecordWindow& dialog, IHighScoresWindow* table);

}  // namespace qv
