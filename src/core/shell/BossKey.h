#pragma once
// The boss key: one press ends the running game, starts a new one and hides
// every window of the program; the next press brings back the main window
// (and the counters window when it is to be shown). The windows are reached
// through IBossKeyWindows; with nothing installed those calls do nothing.

#include <cstdint>

namespace qv {

// 1 while the boss key keeps the windows hidden.
extern uint8_t BossKeyActive;

// The secondary windows the boss key hides, listed in the order it hides them.
enum class TBossWindow : uint8_t {
  Statistics,
  DebugProtocol,
  PlaybackBar,
  About,
  CustomBoard,
  DebugCommand,
  Multiplayer,
  FormulaBuilder,
  LocalHighScores,
  Preferences,
};
inline constexpr TBossWindow kBossHideOrder[] = {TBossWindow::Statistics,      TBossWindow::DebugProtocol,
                                                 TBossWindow::PlaybackBar,     TBossWindow::About,
                                                 TBossWindow::CustomBoard,     TBossWindow::DebugCommand,
                                                 TBossWindow::Multiplayer,     TBossWindow::FormulaBuilder,
                                                 TBossWindow::LocalHighScores, TBossWindow::Preferences};

class IBossKeyWindows {
 public:
  virtual ~IBossKeyWindows() = default;
  virtual void EnableMainWindow() {}
  // Hides the window when it has been created.
  virtual void HideWindow(TBossWindow window) {}
  // Hides the main window and its task-bar entry.
  virtual void HideMainWindow() {}
  // Shows the main window and its task-bar entry again.
  virtual void ShowMainWindow() {}
};
void SetBossKeyWindows(IBossKeyWindows* windows);

// The boss-key command (menu, in-window shortcut and the system-wide hot
// key); does nothing at all unless doEnableBossKey is set. A new-record
// dialog waiting for a name is confirmed before the windows are hidden, so
// its record is stored.
void ToggleBossKey();

}  // namespace qv
