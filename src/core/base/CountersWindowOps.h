#pragma once
// The counters window as the game and replay code reach it. The counters
// layer, which sits above them, installs its operations when the window is
// created; until then, and in tests that install nothing, every operation
// does nothing.

namespace qv {

class ICountersWindowOps {
 public:
  virtual ~ICountersWindowOps() = default;
  // Fills the grid from the template and hands it to the window.
  virtual void Render() {}
  // Shows the window (only when doShowCounters is set) or hides it.
  virtual void Show() {}
  virtual void Hide() {}
  // Green after a saved replay (with doShowCntGreenBorder), the usual colour otherwise.
  virtual void SetGreen(bool green) {}
  // The popup menu's save-replay command (off once the replay was saved by hand).
  virtual void SetSaveReplayEnabled(bool enabled) {}
};

ICountersWindowOps& CountersWindowOps();
void SetCountersWindowOps(ICountersWindowOps* ops);

// After a replay was saved: the counters window turns green when
// doShowCntGreenBorder asks for it.
void MarkReplaySavedOnCounters();

}  // namespace qv
