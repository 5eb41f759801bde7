#pragma once
// The preferences window's flows: opening it, Apply with what the player
// chose, Default's record and the ways of closing. The window implements
// IPreferencesWindow and only gathers the controls; the flows bring the game,
// the main window, the configuration file and the captions up to date.

#include <string>
#include <vector>

#include "base/Options.h"

namespace qv {

// What the flows ask of the preferences window.
class IPreferencesWindow {
 public:
  virtual ~IPreferencesWindow() = default;
  // Record to controls.
  virtual void LoadOptionsWindow() {}
  // The player panel under the board shows the record's identification text and flag.
  virtual void RefreshPlayerPanel() {}
  // An information box over the window.
  virtual void ShowNote(const std::string& text) {}
  // The main window is enabled and shown.
  virtual void ShowMainWindow() {}
  // The preferences window is hidden.
  virtual void HideWindow() {}
};

// What the player chose: the record as the controls hold it, and the lines
// of the counters template editor.
struct TPreferencesChoice {
  tOptionsSet record;
  std::vector<std::string> templateLines;
};

// The game side of opening the window: the running game is stopped, a new
// one started and the counters window hidden.
void OpenPreferences();

// The defaults as Default shows them: the twelve high-score texts and the
// values set at start-up stay as they are.
tOptionsSet DefaultPreferences(const tOptionsSet& current);

// Apply after its checks: the chosen values become the record (the current
// level follows the start-up level, the counters template is stored, and the
// counters window, the player panel, the board, the stay-on-top styles and
// the captions follow), the clock takes its start value, the main window is
// reloaded and the configuration file written and read back; then the window
// closes, the game is stopped, the language file read, the counters window
// shown by its option, and a new game started when the current one is
// unofficial.
void ApplyPreferences(const TPreferencesChoice& choice, IPreferencesWindow& window);

// Cancel: the game is stopped and the window closes.
void CancelPreferences(IPreferencesWindow& window);
// Esc: the window closes and the counters window follows its option.
void LeavePreferences(IPreferencesWindow& window);

}  // namespace qv
