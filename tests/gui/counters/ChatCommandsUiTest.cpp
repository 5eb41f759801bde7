#include "gui/counters/ChatCommandsUi.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include <string>
#include <vector>

#include "base/Options.h"
#include "counters/Clipboard.h"
#include "gui/main/FMain.h"
#include "history/HistoryFile.h"
#include "support/CountersFakes.h"
#include "support/Fakes.h"
#include "support/QtApp.h"

namespace qv::test {
namespace {

[[maybe_unused]] ::testing::Environment* const kQtApp = AddQtApp<QApplication>();

class ChatCommandsUiTest : public CoreTest {
 protected:
  void TearDown() override {
    SetClipboard(nullptr);
    CoreTest::TearDown();
  }
  FakeClipboard clipboard;
};

TEST_F(ChatCommandsUiTest, FormatItemsCarryOneMarkAndCommandsCopy) {
  Options.doIRCtype = 2;
  TMain main;
  InstallChatCommands(main);
  const char* const items[3] = {"ircfrmtmircBtn", "ircfrmtCGIBtn", "ircfrmtTXTBtn"};
  auto marks = [&] {
    std::string m;
    for (const char* name : items) m += main.Command(name)->isChecked() ? '1' : '0';
    return m;
  };
  EXPECT_EQ(marks(), "001");
  main.Command("ircfrmtCGIBtn")->trigger();
  EXPECT_EQ(Options.doIRCtype, 1);
  EXPECT_EQ(marks(), "010");
  main.Command("ircfrmtmircBtn")->trigger();
  EXPECT_EQ(Options.doIRCtype, 0);
  EXPECT_EQ(marks(), "100");

  Options.doIRCtype = 2;
  SetClipboard(&clipboard);
  ClearHistoryEntries();
  random.Push({1});
  ASSERT_TRUE(main.Command("IRCTodayEXPInfoBtn")->isEnabled());
  main.Command("IRCTodayEXPInfoBtn")->trigger();
  ASSERT_EQ(clipboard.texts.size(), 1u);
  EXPECT_EQ(clipboard.texts[0], "/me has finished 0 exp games today. :'(");
}

}  // namespace
}  // namespace qv::test
