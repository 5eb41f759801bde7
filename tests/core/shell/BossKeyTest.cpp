/*
 * Tests ToggleBossKey with recording fakes installed for the windows, the counters view and the
 * game flow. Each fake appends its call name to one shared list through g_log, which points at the
 * fixture's log only between SetUp and TearDown. The list therefore holds the order of calls
 * across all three interfaces. Take hands over and clears the calls so far, so a check can ignore
 * the calls of an earlier press.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "counters/CountersWindow.h"
#include "engine/GameState.h"
#include "flows/GameFlows.h"
#include "history/HighScores.h"
#include "shell/BossKey.h"
#include "support/Fakes.h"

namespace qv {
namespace {

// One log of every call the boss key makes, in order.
std::vector<std::string>* g_log = nullptr;
// g_log must be set; a call outside a fixture test would dereference null.
void Log(const std::string& call) {
  g_log->push_back(call);
}

// Indexes the array by the enum's integer value, so the order of the names follows the order of
// TBossWindow's values.
const char* Name(TBossWindow w) {
  static const char* const names[] = {"Statistics",      "DebugProtocol", "PlaybackBar", "About",
                                      "CustomBoard",     "DebugCommand",  "Multiplayer", "FormulaBuilder",
                                      "LocalHighScores", "Preferences"};
  return names[static_cast<int>(w)];
}

class RecordingWindows : public IBossKeyWindows {
 public:
  void EnableMainWindow() override { Log("EnableMain"); }
  void HideWindow(TBossWindow w) override { Log(std::string("Hide ") + Name(w)); }
  void HideMainWindow() override { Log("HideMain"); }
  void ShowMainWindow() override { Log("ShowMain"); }
};

class RecordingCounters : public ICountersView {
 public:
  void Show() override { Log("ShowCounters"); }
  void Hide() override { Log("HideCounters"); }
};

class RecordingFlow : public IGameFlow {
 public:
  void StopGame() override { Log("StopGame"); }
  void ClickNew() override { Log("New"); }
};

class BossKeyTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    g_log = &log;
    SetBossKeyWindows(&windows);
    SetCountersView(&counters);
    SetGameFlow(&flow);
    Options.doEnableBossKey = true;
  }
  void TearDown() override {
    g_log = nullptr;
    CoreTest::TearDown();
  }
  // Swaps in an empty list, so each check sees only the calls since the previous Take.
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  std::vector<std::string> log;
  RecordingWindows windows;
  RecordingCounters counters;
  RecordingFlow flow;
};

// Pressing the key stops the game, confirms the pending record and starts a new game. It then
// enables the main window, hides the ten tool windows in enum order, hides the main window and
// hides the counters last.
TEST_F(BossKeyTest, FirstPressEndsTheGameConfirmsTheRecordAndHidesEverythingInOrder) {
  SetPendingRecord([] { Log("ConfirmRecord"); });
  ToggleBossKey();
  // The record of the game just won is stored before the new game replaces it.
  const std::vector<std::string> expected = {"StopGame",
                                             "ConfirmRecord",
                                             "New",
                                             "EnableMain",
                                             "Hide Statistics",
                                             "Hide DebugProtocol",
                                             "Hide PlaybackBar",
                                             "Hide About",
                                             "Hide CustomBoard",
                                             "Hide DebugCommand",
                                             "Hide Multiplayer",
                                             "Hide FormulaBuilder",
                                             "Hide LocalHighScores",
                                             "Hide Preferences",
                                             "HideMain",
                                             "HideCounters"};
  EXPECT_EQ(Take(), expected);
  EXPECT_EQ(BossKeyActive, 1);
  EXPECT_EQ(NewestDebugLine(), "boss-key stealth mode activated");
}

TEST_F(BossKeyTest, SecondPressShowsOnlyTheMainWindowAndTheCountersWhenWanted) {
  for (bool showCounters : {true, false}) {
    Options.doShowCounters = showCounters;
    ToggleBossKey();
    // Discards the calls of the hiding press, so only the restoring press is compared.
    Take();
    ToggleBossKey();
    const std::vector<std::string> expected =
        showCounters ? std::vector<std::string>{"StopGame", "ShowMain", "ShowCounters"}
                     : std::vector<std::string>{"StopGame", "ShowMain", "HideCounters"};
    EXPECT_EQ(Take(), expected) << showCounters;
    EXPECT_EQ(BossKeyActive, 0);
    EXPECT_EQ(NewestDebugLine(), "boss-key normal mode restored");
  }
}

// With the option off, both the hidden and the shown state stay as they are: no call, no state
// change and no debug entry.
TEST_F(BossKeyTest, DisabledOptionDoesNothingAtAllEvenWhileHidden) {
  for (uint8_t active : {0, 1}) {
    BossKeyActive = active;
    Options.doEnableBossKey = false;
    ClearDebugProtocol();
    ToggleBossKey();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(BossKeyActive, active);
    EXPECT_TRUE(DebugProtocolEntries().empty());
  }
}

// Null windows and counters are tolerated. The engine's own flow still resets the game to wait for
// a first click, and the key is still marked active.
TEST_F(BossKeyTest, WithoutInstalledWindowsTheEngineStillStartsANewGame) {
  SetBossKeyWindows(nullptr);
  SetCountersView(nullptr);
  SetGameFlow(&EngineGameFlow());
  WaitingFirstClick = 0;
  GameOver = 0;
  ToggleBossKey();
  EXPECT_EQ(WaitingFirstClick, 1);
  EXPECT_EQ(GameOver, 0);
  EXPECT_EQ(BossKeyActive, 1);
}

}  // namespace
}  // namespace qv
