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

void AboutOkClick(IAboutBox& box) {
  GameFlow().StopGame();
  box.ShowMainWindow();
  GameFlow().ClickNew();
  box.LeaveToMainWindow();
}

bool ShowCountersBtnClick() {
  Options.doShowCounters = !Options.doShowCounters;
  ShowCountersPerOption();
  return Options.doShowCounters;
}

}  // namespace qv
