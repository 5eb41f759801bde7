#include "flows/WindowFlows.h"

#include "base/Options.h"
#include "counters/CountersWindow.h"
#include "engine/GameFlow.h"

namespace qv {

void AboutBtnClick(IAboutBox& box) {
  GameFlow().ClickNew();
  HideCountersWindow();
  box.FillAboutBox();
  box.ShowAboutBox();
}

void LeaveWithNewGame(IWindowOverMain& window) {
  GameFlow().StopGame();
  window.ShowMainWindow();
  // The window is left before the new game shows the counters window, which
  // would otherwise take the leaving window as its owner and stay behind the
  // main window once that one is hidden.
  window.LeaveToMainWindow();
  GameFlow().ClickNew();
}

bool ShowCountersBtnClick() {
  Options.doShowCounters = !Options.doShowCounters;
  ShowCountersPerOption();
  return Options.doShowCounters;
}

}  // namespace qv
