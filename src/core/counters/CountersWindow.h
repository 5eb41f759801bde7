#pragma once
// The counters window as the core sees it: the grid that a rendering fills
// from the template, the window's show/hide/border operations, and the drag
// and snap geometry. The Qt window implements ICountersView; the main window
// implements ICountersHost. With no view installed the window does not exist
// and every operation that touches it does nothing.

#include <cstdint>
#include <string>
#include <vector>
#include "base/WindowGeometry.h"

namespace qv {

struct TCounterRow {
  std::string caption;
  std::string value;
  bool operator==(const TCounterRow&) const = default;
};

// The grid as the last rendering left it. It always holds at least one row;
// `shownRows` is the number of rows the template produced (0 for an empty
// template, whose single row is empty and not shown).
struct TCountersGrid {
  std::vector<TCounterRow> rows{1};
  int shownRows = 0;
  int column0Width = 0;
  int column1Width = 0;
  int gridWidth = 0;    // both columns with their grid lines
  int gridHeight = 0;   // 17 pixels a shown row
  int clientWidth = 4;  // the grid plus a 2-pixel margin on each side
  int clientHeight = 4;
};

inline constexpr int kCountersRowHeight = 16;
inline constexpr int kCountersMargin = 2;
inline constexpr int kCountersSnapDistance = 25;

// The grid with the values of now for those who read it (the chat texts):
// a rendering that was put off is done first.
const TCountersGrid& CountersGrid();

class ICountersView {
 public:
  virtual ~ICountersView() = default;
  // A rendering finished: show its rows and take its sizes.
  virtual void ShowGrid(const TCountersGrid& grid) {}
  // Whether the window is on the screen: a hidden one is not rendered.
  virtual bool Shown() { return true; }
  // With or without a title bar.
  virtual void SetTitleBar(bool shown) {}
  // Shows the window without activating it.
  virtual void Show() {}
  virtual void Hide() {}
  // Green after a saved replay, the usual face colour otherwise.
  virtual void SetGreen(bool green) {}
  // The popup's three end-of-game commands.
  virtual void SetSaveCommandsEnabled(bool enabled) {}
  // The popup's save-replay command alone.
  virtual void SetSaveReplayEnabled(bool enabled) {}
};

class ICountersHost {
 public:
  virtual ~ICountersHost() = default;
  virtual TWindowRect MainWindowFrame() { return {}; }
  // False while a dialog of the program is open.
  virtual bool MainWindowEnabled() { return true; }
  virtual void BringMainWindowToFront() {}
  virtual void SaveReplay() {}
  virtual void SaveBoard() {}
  virtual void PreviewReplay() {}
  // The caption of the main window's player panel.
  virtual std::string PlayerCaption() { return {}; }
  // The check mark of the main menu's counters command.
  virtual void SetCountersMenuChecked(bool checked) {}
};

// Whether the counters window has been created.
bool CountersFormCreated();

// Fills the grid from the template and hands it to the window. While the
// window is hidden, or not created, nothing is computed: the rendering is
// put off until the window shows, something reads the grid, or the template
// is about to change.
void RenderCounters();
// Does a rendering that was put off, now: when the window shows.
void CatchUpCounters();
void RefreshCounters();
void ApplyCountersBorder();
void HideCountersWindow();
// Shows the window when doShowCounters is set, else hides it; the main
// menu's check mark follows.
void ShowCountersPerOption();
// Green after a saved replay (with doShowCntGreenBorder), the usual colour otherwise.
void SetCountersGreen(bool green);
// The popup menu's three end-of-game commands.
void SetCountersSaveCommandsEnabled(bool enabled);
// The popup menu's save-replay command alone (off once the replay was saved by hand).
void SetCountersSaveReplayEnabled(bool enabled);

// Installing a view is the window's creation; nullptr is "not created".
// It also hands the game and replay code the window's operations.
void SetCountersView(ICountersView* view);
ICountersHost& CountersHost();
void SetCountersHost(ICountersHost* host);

// The six snap rules: K the counters window, M the main window; each rule
// acts only when its distance is below 25 pixels, in order, on the values
// the previous ones left.
TWindowRect SnapCountersWindow(TWindowRect k, const TWindowRect& m);

// The start position: posCountersX/Y kept on a screen of the given size.
void ClampToScreen(TWindowRect& k, int screenWidth, int screenHeight);

// Dragging: a press anywhere but a right press on the grid starts a drag
// that keeps the pressed point under the pointer.
extern uint8_t CountersDragging;
struct TGrabOffset {
  int x = 0, y = 0;  // pointer minus the window's outer top-left
};
extern TGrabOffset CountersGrabOffset;

// A press at the screen point (x, y) on the window whose outer rectangle is
// `frame`. A right press on the grid ends any drag and gives true: the
// popup menu opens instead.
bool CountersPressed(int x, int y, const TWindowRect& frame, bool rightButtonOnGrid);
// While dragging: the window's new outer top-left for the pointer at (x, y).
bool CountersDragTo(int x, int y, int& left, int& top);
// A release: brings the main window to the front, ends the drag and, when
// the main window is enabled, gives the snapped rectangle.
TWindowRect CountersReleased(const TWindowRect& k);

}  // namespace qv
