#include "shell/BossKey.h"

#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "counters/CountersWindow.h"
#include "engine/GameFlow.h"
#include "history/HighScores.h"

namespace qv {

uint8_t BossKeyActive = 0;

namespace {

IBossKeyWindows g_noWindows;
IBossKeyWindows* g_windows = &g_noWindows;

void HideEverything() {
  // A record waiting for its name belongs to the game just won: it is stored
  // before the new game replaces that game. Storing it opens the local high
  // scores window, which is then hidden with the others.
  ConfirmPendingRecord();
  GameFlow().ClickNew();
  g_windows->EnableMainWindow();
  for (TBossWindow window : kBossHideOrder) g_windows->HideWindow(window);
  g_windows->HideMainWindow();
  HideCountersWindow();
  BossKeyActive = 1;
  DebugLog("boss-key stealth mode activated");
}

void ShowAgain() {
  if (Options.doShowCounters) ShowCountersWindow();
  g_windows->ShowMainWindow();
  BossKeyActive = 0;
  DebugLog("boss-key normal mode restored");
}

}  // namespace

void SetBossKeyWindows(IBossKeyWindows* windows) {
  g_windows = windows ? windows : &g_noWindows;
}

void ToggleBossKey() {
  if (!Options.doEnableBossKey) return;
  GameFlow().StopGame();
  if (BossKeyActive == 0)
    HideEverything();
  else
    ShowAgain();
}

void ResetBossKey() {
  BossKeyActive = 0;
  g_windows = &g_noWindows;
}

}  // namespace qv
