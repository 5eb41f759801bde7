#include "shell/PreferencesFlow.h"

#include <filesystem>
#include <string>
#include <vector>

#include "base/DebugProtocol.h"
#include "base/MainView.h"
#include "counters/CounterTemplate.h"
#include "engine/GameState.h"
#include "flows/NewGame.h"
#include "shell/ConfigFile.h"
#include "support/CountersFakes.h"
#include "support/Fakes.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// One log of the window, the main view, the game flows and the counters
// window, in the order the calls happened.
class PreferencesFlowTest : public test::CoreTest {
 protected:
  using Calls = std::vector<std::string>;
  struct Window : IPreferencesWindow {
    Calls& log;
    explicit Window(Calls& l) : log(l) {}
    std::vector<std::string> notes;
    void LoadOptionsWindow() override { log.push_back("LoadOptionsWindow"); }
    void RefreshPlayerPanel() override { log.push_back("RefreshPlayerPanel"); }
    void ShowNote(const std::string& text) override { notes.push_back(text); }
    void ShowMainWindow() override { log.push_back("ShowMainWindow"); }
    void HideWindow() override { log.push_back("HideWindow"); }
  };
  struct View : IMainView {
    Calls& log;
    explicit View(Calls& l) : log(l) {}
    void PaintBoard() override { log.push_back("PaintBoard"); }
    void PaintChangedCells() override { log.push_back("PaintChangedCells"); }
    // As the main window's: the level's size and the clock's start value.
    void ReloadInterface() override {
      log.push_back("ReloadInterface");
      ReloadLevel();
    }
    void ApplyAlwaysOnTop() override { log.push_back("ApplyAlwaysOnTop"); }
  };
  struct Flow : IGameFlow {
    Calls& log;
    explicit Flow(Calls& l) : log(l) {}
    void StopGame() override { log.push_back("StopGame"); }
    void ClickNew() override { log.push_back("ClickNew"); }
  };
  struct Counters : ICountersView {
    Calls& log;
    explicit Counters(Calls& l) : log(l) {}
    void Show() override { log.push_back("counters Show"); }
    void Hide() override { log.push_back("counters Hide"); }
  };

  void SetUp() override {
    CoreTest::SetUp();
    // After the fixture's reset; its tear-down resets the seams again.
    SetMainView(&mainView);
    SetGameFlow(&gameFlow);
    SetCountersView(&counters);
    ApplyDefaultOptions();
    Options.LastPath = home.path().string();
    GameMode = gmCustom;
    BoardMaxX = 19;
    BoardMaxY = 11;
    MineCount = 50;
    GameClock = {42, 17};
  }

  // The defaults with a few choices, as the window would hand them over.
  TPreferencesChoice Chosen() const {
    TPreferencesChoice choice{Options, {"Time|TIME", "3BV|3BV"}};
    choice.record.doStartUpMode = gmExpert;
    choice.record.ReplayName = "Kim";
    return choice;
  }

  Calls log;
  Window window{log};
  View mainView{log};
  Flow gameFlow{log};
  Counters counters{log};
};

// Apply stores the choice, makes the start-up level the current one, writes
// the configuration and the template and reads them back, then closes; a new
// game starts only when the game now is unofficial.
TEST_F(PreferencesFlowTest, ApplyRunsTheWholeFlowInOrder) {
  struct Case {
    bool aid;
    bool showCounters;
    uint16_t clockSeconds;
    const char* counterCall;
    bool newGame;
  };
  for (const Case& c :
       {Case{false, true, 1, "counters Show", false}, Case{true, false, 0, "counters Hide", true}}) {
    SCOPED_TRACE(c.aid);
    TPreferencesChoice choice = Chosen();
    choice.record.doZeroTimer0 = c.aid;
    choice.record.doShowCounters = c.showCounters;
    log.clear();
    fs::remove(home.path() / kConfigFileName);

    ApplyPreferences(choice, window);

    Calls expected = {"RefreshPlayerPanel", "PaintBoard",        "ApplyAlwaysOnTop", "ReloadInterface",
                      "PaintChangedCells",  "LoadOptionsWindow", "StopGame",         "ShowMainWindow",
                      "HideWindow",         c.counterCall};
    if (c.newGame) expected.push_back("ClickNew");
    EXPECT_EQ(log, expected);
    EXPECT_EQ(GameMode, gmExpert);
    EXPECT_EQ(GameClock.Seconds, c.clockSeconds);
    EXPECT_EQ(GameClock.Hundredths, 0);
    EXPECT_TRUE(Options == choice.record);
    EXPECT_TRUE(fs::exists(home.path() / kConfigFileName));
    EXPECT_NE(test::FileBytes(home.path() / kConfigFileName).find("ReplayName=Kim"), std::string::npos);
    EXPECT_EQ(CounterTemplateLines(), choice.templateLines);
    EXPECT_TRUE(DebugLogContains("preferences applied"));
    EXPECT_TRUE(DebugLogContains("close preferences window"));
    EXPECT_TRUE(window.notes.empty());
  }
}

// A configuration file that cannot be written is reported with the reason,
// and the applied values stay (the old file is not read back over them).
TEST_F(PreferencesFlowTest, AnUnwritableFileIsReportedAndTheChoiceKept) {
  test::PutFileBytes(home.path() / "blocked", "a file where the folder should be");
  Options.LastPath = (home.path() / "blocked").string();
  TPreferencesChoice choice = Chosen();
  choice.record.LastPath = Options.LastPath;
  ApplyPreferences(choice, window);
  ASSERT_EQ(window.notes.size(), 1u);
  EXPECT_NE(window.notes[0].find((home.path() / "blocked" / kConfigFileName).string()), std::string::npos);
  EXPECT_EQ(Options.ReplayName, "Kim");
  EXPECT_EQ(GameMode, gmExpert);
  EXPECT_EQ(log.back(), "counters Show");
}

// Cancel stops the game; Esc leaves it and lets the counters window follow
// its option; opening stops the game and starts a new one.
TEST_F(PreferencesFlowTest, OpeningAndTheOtherWaysOfClosing) {
  Options.doShowCounters = true;
  const size_t files = test::EntryCount(home.path());
  struct Case {
    void (*run)(IPreferencesWindow&);
    Calls expected;
  };
  for (const Case& c : {Case{CancelPreferences, {"StopGame", "ShowMainWindow", "HideWindow"}},
                        Case{LeavePreferences, {"ShowMainWindow", "HideWindow", "counters Show"}},
                        Case{[](IPreferencesWindow&) { OpenPreferences(); },
                             {"StopGame", "counters Hide", "ClickNew", "counters Hide"}}}) {
    log.clear();
    c.run(window);
    EXPECT_EQ(log, c.expected);
  }
  EXPECT_EQ(test::EntryCount(home.path()), files) << "only Apply writes files";
}

// Default's record: every default, but the high scores and the values set at
// start-up stay.
TEST_F(PreferencesFlowTest, DefaultKeepsHighScoresAndStartUpValues) {
  tOptionsSet current = Options;
  current.hsExpTime = "38,12";
  current.hsBegName = "Kim";
  current.posMainX = 300;
  current.doMarks = true;
  current.UserIDText = "Kim <MOUSE>ball";
  const tOptionsSet record = DefaultPreferences(current);
  EXPECT_EQ(record.hsExpTime, "38,12");
  EXPECT_EQ(record.hsBegName, "Kim");
  EXPECT_EQ(record.posMainX, 300);
  EXPECT_EQ(record.LastPath, current.LastPath);
  EXPECT_FALSE(record.doMarks);
  EXPECT_EQ(record.UserIDText, "Anonymous! Press F5 for Setup");
}

}  // namespace
}  // namespace qv
