#pragma once
// The local high scores window and the new-record dialog of one main window,
// each built when it is first needed, and the Local High Scores command.

#include <QObject>

#include <memory>

#include "flows/GameEnd.h"
#include "gui/kit/LazyWindow.h"

class QWidget;

namespace qv {

class IMainWindow;
class TLocal_High_Scores;
class Tlhs_gain;

class THighScoreWindows : public QObject, public INewRecordDialog {
  Q_OBJECT
 public:
  // Connects "HighScoresBtn" of the main window, which must outlive this
  // object's use of it, and is the core's new-record dialog while it lives.
  explicit THighScoreWindows(IMainWindow& main);
  ~THighScoreWindows() override;

  // Opens the new-record dialog, building it (and the table it opens) first.
  void ShowNewRecordDialog(const TNewRecordOffer& offer) override;

  // The windows, built now when they do not exist yet; both top-level, the
  // main window as their owner in the window manager's sense.
  TLocal_High_Scores& Table();
  Tlhs_gain& Gain();
  // The windows when they exist; nullptr otherwise.
  TLocal_High_Scores* TableIfCreated() const { return table_.IfCreated(); }
  Tlhs_gain* GainIfCreated() const { return gain_.IfCreated(); }

 signals:
  // Each window as it is built, with whether it follows the main window's
  // stay-on-top switch.
  void windowCreated(QWidget* window, bool followsStayOnTop);

 private:
  std::unique_ptr<TLocal_High_Scores> MakeTable(IMainWindow& main);
  std::unique_ptr<Tlhs_gain> MakeGain(IMainWindow& main);

  TLazyWindow<TLocal_High_Scores> table_;
  TLazyWindow<Tlhs_gain> gain_;  // after the table it knows, so destroyed before it
};

}  // namespace qv
