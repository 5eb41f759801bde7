#include "shell/BossKey.h"

#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "base/Seams.h"
#include "counters/CountersWindow.h"
#include "engine/GameFlow.h"
#include "history/HighScores.h"

namespace qv {

uint8_t BossKeyActive = 0;
QV_SHARED(BossKeyActive);

namespace {

TSeam<IBossKeyWindows> g_windows("BossKeyWindows");

void HideEverything() {
  // A record waiting for its name belongs to the game just won: it is stored
  // before the new game replaces that game. Storing it opens the local high
  // scores window, which is then hidden with the others.
  ConfirmPendingRecord();
  GameFlow().ClickNew();
  g_windows.Get().EnableMainWindow();
  for (TBossWindow window : kBossHideOrder) g_windows.Get().HideWindow(window);
  g_windows.Get().HideMainWindow();
  HideCountersWindow();
  BossKeyActive = 1;
  DebugLog("boss-key stealth mode activated");
}

// The main window first: the counters window, which belongs to it, is then
// stacked above it by the window manager.
void ShowAgain() {
  g_windows.Get().ShowMainWindow();
  ShowCountersPerOption();
  BossKeyActive = 0;
  DebugLog("boss-key normal mode restored");
}

}  // namespace

void SetBossKeyWindows(IBossKeyWindows* windows) {
  g_windows.Install(windows);
}

void ToggleBossKey() {
  if (!Options.doEnableBossKey) return;
  GameFlow().StopGame();
  if (BossKeyActive == 0)
    HideEverything();
  else
    ShowAgain();
}

}  // namespace qv
