/*
 * Checks chat commands wired into the main window. The three chat format actions carry a checked
 * mark that follows Options.doIRCtype. The expert today-info action copies a message to the fake
 * clipboard.
 */
#include "gui/counters/ChatCommandsUi.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include <string>
#include <vector>

#include "base/Options.h"
#include "counters/ChatCommands.h"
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
  // The command at index i sets doIRCtype to i, so the mark string shows the chosen type by
  // position.
  for (uint8_t i = 0; i < 3; ++i)
    main.ConnectCommand(kChatFormatCommands[i], [&main, i] { ChatFormatCommand(main, i); });
  main.ConnectCommand(TCommand::IRCTodayEXPInfoBtn, [] { IRCTodayInfoBtnClick(gmExpert); });
  auto marks = [&] {
    std::string m;
    for (const TCommand item : kChatFormatCommands) m += main.Command(item).isChecked() ? '1' : '0';
    return m;
  };
  EXPECT_EQ(marks(), "000");
  // Actions start unchecked; MarkChatFormats sets the mark from the option, here type 2.
  main.MarkChatFormats();
  EXPECT_EQ(marks(), "001");
  main.Command(TCommand::ircfrmtCGIBtn).trigger();
  EXPECT_EQ(Options.doIRCtype, 1);
  EXPECT_EQ(marks(), "010");
  main.Command(TCommand::ircfrmtmircBtn).trigger();
  EXPECT_EQ(Options.doIRCtype, 0);
  EXPECT_EQ(marks(), "100");

  Options.doIRCtype = 2;
  SetClipboard(&clipboard);
  // History is emptied, so the message counts 0 expert games.
  ClearHistoryEntries();
  // Feeds the fake random source before the command runs.
  random.Push({1});
  ASSERT_TRUE(main.Command(TCommand::IRCTodayEXPInfoBtn).isEnabled());
  main.Command(TCommand::IRCTodayEXPInfoBtn).trigger();
  ASSERT_EQ(clipboard.texts.size(), 1u);
  EXPECT_EQ(clipboard.texts[0], "/me has finished 0 exp games today. :'(");
}

}  // namespace
}  // namespace qv::test
