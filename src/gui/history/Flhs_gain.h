#pragma once
// The new-record dialog: opened by the win flow after a record, it takes the
// holder's name and stores the record when it is confirmed (its button, the
// Enter key in the name field, closing it, or the boss key), writes the
// configuration file and opens the local high scores window. Not modal: the
// main window is disabled while it waits. A top-level window without a Qt
// parent, created once and afterwards only shown and hidden.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>

#include "flows/GameEnd.h"
#include "flows/HistoryWindows.h"
#include "gui/history/Flocal_high_scores.h"
#include "gui/kit/ToolWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class Tlhs_gain : public QWidget, public TToolWindow, public INewRecordDialog, public INewRecordWindow {
  Q_OBJECT
 public:
  Tlhs_gain();
  ~Tlhs_gain() override;

  // The windows it works with; neither is owned.
  void SetHighScoresWindow(TLocal_High_Scores* window) { highScores_ = window; }

  // Prepares and shows the dialog for the record just set.
  void ShowNewRecordDialog(const TNewRecordOffer& offer) override;

  // Stores the record under the name as typed (the button, the Enter key in
  // the name field, closing the dialog and the boss key all come here).
  void okBtnClick();
  // The dialog waits for its name.
  bool Pending() const { return pending_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* txt = nullptr;
  QLineEdit* edName = nullptr;
  QPushButton* okBtn = nullptr;

  void Place();
  // INewRecordWindow
  void HideNewRecordDialog() override { hide(); }
  void GiveMainWindowBack() override { ShowMainWindow(); }

  QPointer<TLocal_High_Scores> highScores_;
  bool pending_ = false;
};

}  // namespace qv
