#pragma once
// The debug command dialog: a box that completes the typed command name, and
// OK. Enter runs a typed command, OK and Esc run the box's text whatever it
// holds. A top-level tool window without a Qt parent.

#include <QWidget>

#include "gui/kit/ToolWindow.h"
#include "shell/DebugCommands.h"

class QComboBox;
class QPushButton;
class QAction;

namespace qv {

class TDebug_Command : public QWidget, public TToolWindow {
  Q_OBJECT
 public:
  TDebug_Command();
  ~TDebug_Command() override;

  // The window shown again when the dialog closes (not owned): the debug
  // window is this dialog's main window.
  void SetDebugWindow(QWidget* debugWindow) { SetMainWindow(debugWindow); }

  // Puts the focus into the command box.
  void FocusBox();

  void OKbtnClick();
  void ExitBtnClick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QComboBox* dc = nullptr;
  QPushButton* OKbtn = nullptr;
  QAction* ExitBtn = nullptr;

  void dcChange(const QString& text);
  void Backspace();
  void EnterPressed();
  void ShowDebugWindow();
  void BuildCommandBox();
  void SetBox(const TCommandBoxState& box);
};

}  // namespace qv
