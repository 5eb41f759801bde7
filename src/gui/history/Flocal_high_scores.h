#pragma once
// The local high scores window: per standard level the best time, its jump,
// the best 3BV per second and the record holder, with Reset, Reload and OK.
// A top-level tool window without a Qt parent, created once and afterwards
// only shown and hidden; the main window is disabled while it shows.

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>

#include "flows/HistoryWindows.h"
#include "gui/kit/ToolWindow.h"

class QAction;
class QLabel;
class QPushButton;

namespace qv {

class TLocal_High_Scores : public QMainWindow, public TToolWindow, public IHighScoresWindow {
  Q_OBJECT
 public:
  // Creation: the created flag, the captions, stay-on-top with doAlwaysOnTop;
  // installs itself as the core's high scores view.
  TLocal_High_Scores();
  ~TLocal_High_Scores() override;

  // The main window it is opened over (not owned); its icon becomes the logo.
  void SetMainWindow(QWidget* mainWindow) override;

  // The Local High Scores command (HighScoresBtnClick).
  void Open();

  // IHighScoresWindow
  void ShowHighScores(const THighScoreTable& table) override;
  void ShowHighScoresWindow() override;

  void OkBtnClick();
  void ExitBtnClick();
  void ResetBtnClick();
  void ReloadBtnClick();

  // Value labels per level: time, jump, 3BV/s, name.
  std::array<std::array<QLabel*, 4>, 3> values{};

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QLabel* imLogo = nullptr;
  QPushButton* ResetBtn = nullptr;
  QPushButton* ReloadBtn = nullptr;
  QPushButton* OkBtn = nullptr;
  QAction* ExitBtn = nullptr;

  void BuildTable(QWidget* central);
  void BuildButtons(QWidget* central);
  void BindWindowCaptions();
  // Grows the window to its captions and values, never below its designed size.
  void FitToTexts();

  // Header and row labels: lmode, lTime, lJump, l3bvs, lName; lbeg, lInt, lExp.
  std::array<QLabel*, 5> header_{};
  std::array<QLabel*, 3> rows_{};
};

}  // namespace qv
