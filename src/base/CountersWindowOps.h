#pragma once
// The counters window's operations as the game, replay and history code
// call them. They are defined by the counters window module, which sits
// above these layers: the callers need the operations, not the formulas and
// the grid behind them. With no counters window created every operation
// but the rendering does nothing.

namespace qv {

// Whether the counters window has been created.
bool CountersFormCreated();

// Fills the grid from the template and hands it to the window.
void RenderCounters();
void RefreshCounters();
void ApplyCountersBorder();
void ShowCountersWindow();
void HideCountersWindow();
// Shows the window when doShowCounters is set, else hides it.
void ShowCountersPerOption();
// Green after a saved replay (with doShowCntGreenBorder), the usual colour otherwise.
void SetCountersGreen(bool green);
// The popup menu's three end-of-game commands.
void SetCountersSaveCommandsEnabled(bool enabled);
// The popup menu's save-replay command alone (off once the replay was saved by hand).
void SetCountersSaveReplayEnabled(bool enabled);

}  // namespace qv
