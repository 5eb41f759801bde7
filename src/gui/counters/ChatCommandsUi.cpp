/*
 * Connects two chat commands of the main menu to the counters core. The game-by-number command
 * gets an input source whose box opens over the main window. A format command stores the chat text
 * format, then asks the main window to move its check marks.
 */
#include "gui/counters/ChatCommandsUi.h"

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

}  // namespace

void ChatGameByNumberCommand(IMainWindow& main) {
  // The adapter lives on the stack for this call only, and it holds a reference to the main window
  // rather than owning it.
  TChatInput input(main);
  IRCNGameInfoBtnClick(input);
}

void ChatFormatCommand(IMainWindow& main, uint8_t format) {
  SetIrcTextFormat(format);
  main.MarkChatFormats();
}

}  // namespace qv
