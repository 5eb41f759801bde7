#pragma once
// The debug window: shows the debug protocol, newest line on top, and offers
// Clear, Save, Font, Command and Close. A top-level tool window without a Qt
// parent, created once at start-up and afterwards only shown and hidden.

#include <QFont>
#include <QMainWindow>
#include <QString>

#include "base/DebugProtocol.h"
#include "gui/kit/ToolWindow.h"

class QAction;
class QPlainTextEdit;

namespace qv {

class TDebug_Command;

class Tdebug : public QMainWindow, public TToolWindow, public IDebugProtocolView {
  Q_OBJECT
 public:
  // Shows the protocol as it stands; the protocol itself records from the
  // start-up on, whether or not this window exists yet.
  Tdebug();
  ~Tdebug() override;

  // The windows this one works with; none of them is owned.
  void SetCommandDialog(TDebug_Command* dialog) { commandDialog_ = dialog; }

  // Registers the title and the menu commands with the caption bindings.
  void BindWindowCaptions();

  // The memo's text as shown, brought up to date first.
  QString MemoText();
  QFont MemoFont() const;

  void ClearBtnClick();
  void SaveAsBtnClick();
  void FontBtnClick();
  void CommandBtnClick();
  void CloseBtnClick();

  void DebugProtocolChanged() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAction* ClearBtn = nullptr;
  QAction* SaveAsBtn = nullptr;
  QAction* FontBtn = nullptr;
  QAction* CommandBtn = nullptr;
  QAction* CloseBtn = nullptr;

  void BuildMemo();
  void BuildMenu();
  void RefreshMemo();
  void ScheduleRefresh();

  QPlainTextEdit* dm = nullptr;
  TDebug_Command* commandDialog_ = nullptr;
  bool memoStale_ = true;
  bool refreshQueued_ = false;
};

}  // namespace qv
