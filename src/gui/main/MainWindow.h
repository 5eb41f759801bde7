#pragma once
// What the other windows may ask of the main window: the window itself (as
// the owner of their dialogs), its board widget and the panel around it, and
// its menu commands. The windows never reach the main window's members.

#include <functional>

#include "gui/main/MenuCommands.h"

class QAction;
class QWidget;

namespace qv {

class TBoardCanvas;

class IMainWindow {
 public:
  // The main window: the owner of dialogs and the reference for positions.
  virtual QWidget& Window() = 0;
  // The board image widget.
  virtual TBoardCanvas& Board() = 0;
  // The sunken panel that holds the board; overlays on the board live here.
  virtual QWidget& BoardPanel() = 0;
  // A menu command. Commands whose work is not wired are disabled.
  virtual QAction& Command(TCommand command) const = 0;
  // Wires a command to its work and enables it; the commands a game's end
  // enables stay as the game flows set them.
  virtual void ConnectCommand(TCommand command, std::function<void()> work) = 0;
  // The chat text format items' check marks follow doIRCtype.
  virtual void MarkChatFormats() = 0;
  // A secondary window that stays on top with the main window.
  virtual void AddStayOnTopWindow(QWidget* window) = 0;
  // Shows the player's identification and flag again after they changed.
  virtual void RefreshPlayerPanel() = 0;

 protected:
  ~IMainWindow() = default;
};

}  // namespace qv
