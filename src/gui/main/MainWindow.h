#pragma once
// What the other windows may ask of the main window: the window itself (as
// the owner of their dialogs), its board widget and the panel around it, and
// its menu commands. The windows never reach the main window's members.

#include <functional>
#include <string>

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
  // A menu command by its name ("NewBtn", "sbSavereplay", ...); nullptr
  // for an unknown name. Commands whose work is not wired are disabled.
  virtual QAction* Command(const std::string& name) const = 0;
  // Wires a command to its work and enables it.
  virtual void ConnectCommand(const std::string& name, std::function<void()> work) = 0;
  // A secondary window that stays on top with the main window.
  virtual void AddStayOnTopWindow(QWidget* window) = 0;
  // Shows the player's identification and flag again after they changed.
  virtual void RefreshPlayerPanel() = 0;

 protected:
  ~IMainWindow() = default;
};

}  // namespace qv
