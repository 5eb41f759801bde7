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
  GameFlow().ClickNew();
  window.LeaveToMainWindow();
}

bool ShowCountersBtnClick() {
  Options.doShowCounters = !Options.doShowCounters;
  ShowCountersPerOption();
  return Options.doShowCounters;
}

}  // namespace qv
