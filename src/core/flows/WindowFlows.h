#pragma once
// The game side of commands that open or close a window: the About box,
// which starts a new game, the windows left with a new game, and the Show
// Counters command's option. The windows implement the interfaces and call
// these with what the player did.

namespace qv {

// A window opened over the main window, as the flows that leave it see it.
class IWindowOverMain {
 public:
  virtual ~IWindowOverMain() = default;
  // The main window is enabled and shown.
  virtual void ShowMainWindow() {}
  // The main window is enabled and shown, this window hidden and the
  // counters window shown or hidden by its option.
  virtual void LeaveToMainWindow() {}
};

// The About box's OK and the debug window's Close: the game is stopped, the
// window left and a new game started.
void LeaveWithNewGame(IWindowOverMain& window);

// What the About command asks of the box.
class IAboutBox {
 public:
  virtual ~IAboutBox() = default;
  // Sets the texts and refills the memo.
  virtual void FillAboutBox() {}
  // Shows the box over the main window, which is disabled meanwhile.
  virtual void ShowAboutBox() {}
};

// The About command: a new game starts in place of the running one, the
// counters window is hidden, then the box is filled and shown.
void AboutBtnClick(IAboutBox& box);

// Show Counters: doShowCounters is flipped and the counters window follows
// it; the result is the new value, for the menu item's check mark.
bool ShowCountersBtnClick();

}  // namespace qv
