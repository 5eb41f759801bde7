#include "flows/WindowFlows.h"

#include <string>
#include <vector>

#include "base/Options.h"
#include "support/CountersFakes.h"
#include "support/Fakes.h"

namespace qv {
namespace {

// One log of the game flows, the counters window and the About box, in the
// order the calls happened.
class WindowFlowsTest : public test::CoreTest {
 protected:
  struct Log {
    std::vector<std::string> calls;
  };
  struct Flow : IGameFlow {
    Log& log;
    explicit Flow(Log& l) : log(l) {}
    void StopGame() override { log.calls.push_back("StopGame"); }
    void ClickNew() override { log.calls.push_back("ClickNew"); }
  };
  struct Counters : ICountersView {
    Log& log;
    explicit Counters(Log& l) : log(l) {}
    void Show() override { log.calls.push_back("counters Show"); }
    void Hide() override { log.calls.push_back("counters Hide"); }
  };
  struct Box : IAboutBox, IWindowOverMain {
    Log& log;
    explicit Box(Log& l) : log(l) {}
    void FillAboutBox() override { log.calls.push_back("FillAboutBox"); }
    void ShowAboutBox() override { log.calls.push_back("ShowAboutBox"); }
    void ShowMainWindow() override { log.calls.push_back("ShowMainWindow"); }
    void LeaveToMainWindow() override { log.calls.push_back("LeaveToMainWindow"); }
  };

  Log log;
  Flow gameFlow{log};
  Counters counters{log};
  Box box{log};

  // After the fixture's reset; its tear-down resets the seams again.
  void SetUp() override {
    CoreTest::SetUp();
    SetGameFlow(&gameFlow);
    SetCountersView(&counters);
  }
};

// The About command starts a new game where other windows stop the game, and
// fills the box before each showing; its OK (and the debug window's Close)
// stops the game and starts another.
TEST_F(WindowFlowsTest, AboutBoxStartsNewGames) {
  AboutBtnClick(box);
  EXPECT_EQ(log.calls,
            (std::vector<std::string>{"ClickNew", "counters Hide", "FillAboutBox", "ShowAboutBox"}));
  log.calls.clear();
  LeaveWithNewGame(box);
  EXPECT_EQ(log.calls,
            (std::vector<std::string>{"StopGame", "ShowMainWindow", "LeaveToMainWindow", "ClickNew"}));
}

// Show Counters flips the option each time; the window and the check mark follow.
TEST_F(WindowFlowsTest, ShowCountersFlipsTheOption) {
  Options.doShowCounters = false;
  EXPECT_TRUE(ShowCountersBtnClick());
  EXPECT_TRUE(Options.doShowCounters);
  EXPECT_FALSE(ShowCountersBtnClick());
  EXPECT_FALSE(Options.doShowCounters);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"counters Show", "counters Hide"}));
}

}  // namespace
}  // namespace qv
