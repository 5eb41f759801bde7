#include "gui/counters/ChatCommandsUi.h"

#include <QAction>
#include <QMenu>

#include "base/Options.h"
#include "counters/ChatCommands.h"
#include "gui/kit/InputBox.h"
#include "gui/main/MainWindow.h"
#include "replay/ManualSave.h"

namespace qv {
namespace {

// The input box of the game-by-number command, owned by the main window.
class TChatInput : public IFileDialogs {
 public:
  explicit TChatInput(IMainWindow& main) : main_(main) {}
  std::optional<std::string> InputText(const std::string& caption, const std::string& prompt,
                                       const std::string& defaultText) override {
    return InputBox(&main_.Window(), caption, prompt, defaultText);
  }

 private:
  IMainWindow& main_;
};

const char* const kFormatItems[3] = {"ircfrmtmircBtn", "ircfrmtCGIBtn", "ircfrmtTXTBtn"};

void UpdateFormatChecks(IMainWindow& main) {
  for (int i = 0; i < 3; ++i)
    if (QAction* action = main.Command(kFormatItems[i])) action->setChecked(Options.doIRCtype == i);
}

}  // namespace

void InstallChatCommands(IMainWindow& main) {
  main.ConnectCommand("IRCLastGameInfoBtn", [] { IRCLastGameInfoBtnClick(); });
  main.ConnectCommand("IRCNGameInfoBtn", [&main] {
    TChatInput input(main);
    IRCNGameInfoBtnClick(input);
  });
  main.ConnectCommand("IRCTimeRecordsInfoBtn", [] { IRCTimeRecordsInfoBtnClick(); });
  main.ConnectCommand("IRC3BVSRecordsInfoBtn", [] { IRC3BVSRecordsInfoBtnClick(); });
  main.ConnectCommand("IRCAVGSInfoBtn", [] { IRCAVGSInfoBtnClick(); });
  main.ConnectCommand("IRCTodayBEGInfoBtn", [] { IRCTodayInfoBtnClick(gmBeginner); });
  main.ConnectCommand("IRCTodayINTInfoBtn", [] { IRCTodayInfoBtnClick(gmIntermediate); });
  main.ConnectCommand("IRCTodayEXPInfoBtn", [] { IRCTodayInfoBtnClick(gmExpert); });
  for (uint8_t i = 0; i < 3; ++i) {
    main.ConnectCommand(kFormatItems[i], [&main, i] {
      SetIrcTextFormat(i);
      UpdateFormatChecks(main);
    });
  }
  // The setting may also come from the configuration file or the preferences:
  // the marks are brought up to date whenever the menu opens.
  if (QMenu* menu = main.Window().findChild<QMenu*>("ircoutputfrmtBtn"))
    QObject::connect(menu, &QMenu::aboutToShow, &main.Window(), [&main] { UpdateFormatChecks(main); });
  UpdateFormatChecks(main);
}

}  // namespace qv
