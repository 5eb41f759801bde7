#pragma once
// The progress bar: a small stay-on-top tool window that shows the position
// in the replay being played and offers restart, pause, stop and a speed
// setting. It holds no playback logic: its controls call the core.

#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "gui/kit/ToolWindow.h"
#include "replay/Playback.h"

class QLabel;
class QSlider;
class QToolButton;

namespace qv {

class IMainWindow;

class TProgressBar : public QWidget, public TToolWindow, public IProgressBarView {
  Q_OBJECT
 public:
  static constexpr int kClientWidth = 503;
  static constexpr int kClientHeight = 30;

  // The window's creation: installs itself as the core's progress bar and
  // takes what playback keeps for it (ProgressBarState), its start position
  // (kept on the screen) and its caption; it stays hidden until playback
  // shows it.
  TProgressBar();
  ~TProgressBar() override;

  void ApplyCaption(const std::string& caption);

  void StateChanged() override;
  void Show() override;
  void Hide() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  QToolButton* RestartBtn = nullptr;
  QToolButton* PauseBtn = nullptr;
  QToolButton* StopBtn = nullptr;
  QSlider* trSpeed = nullptr;
  QLabel* lSpeed = nullptr;
  QSlider* trProgress = nullptr;
  QLabel* lProgress = nullptr;

  void BuildControls();
  void ShowState(const TProgressBarState& state);
  void PlaceOnScreen();
  void trSpeedKeyDown(bool right);
  void trProgressKeyDown(bool right);
};

// Creates the playback cursor on the board panel, the core's playback host,
// which asks `makeBar` for the progress bar when playback first shows it
// (the caller owns the bar, builds it with MakeProgressBar and destroys it
// before the main window). A non-empty commandLineFile is played at once.
void InstallPlayback(IMainWindow& main, std::function<void()> makeBar,
                     const std::string& commandLineFile = {});
// The progress bar, top-level above the main window, hidden.
std::unique_ptr<TProgressBar> MakeProgressBar(IMainWindow& main);
// Where a progress bar built now would stand: posProgressBarX/Y kept on the
// screen, with the bar's size.
QRect ProgressBarPlace();
// The Play Video command: New, then the open dialog for *.qvf in the
// program folder, then the chosen file's playback.
void PlayVideoBtnClick(QWidget* dialogParent);

}  // namespace qv
