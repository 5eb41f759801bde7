#pragma once
// The progress bar: a small stay-on-top tool window that shows the position
// in the replay being played and offers restart, pause, stop and a speed
// setting. It holds no playback logic: its controls call the core.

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

  // The window's creation: installs itself as the core's progress bar,
  // takes its start position (kept on the screen) and its caption, then
  // hides itself or plays the replay the command line named.
  explicit TProgressBar(const std::string& commandLineFile = {});
  ~TProgressBar() override;

  void ApplyCaption(const std::string& caption);

  void SetProgressRange(int minimum, int maximum) override;
  void SetProgressPosition(int position) override;
  void SetProgressLabel(const std::string& text) override;
  void SetSpeedLabel(const std::string& text) override;
  void ShowTrackBars() override;
  void Show() override;
  void Hide() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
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
  void PlaceOnScreen();
  void trSpeedKeyDown(bool right);
  void trProgressKeyDown(bool right);
};

// Creates the playback cursor on the board panel, wires the Play Video and
// preview commands and creates the progress bar (top-level, above the main
// window), which the caller owns and destroys before the main window. A
// non-empty commandLineFile is played at once.
std::unique_ptr<TProgressBar> InstallPlayback(IMainWindow& main, const std::string& commandLineFile = {});
// The Play Video command: New, then the open dialog for *.qvf in the
// program folder, then the chosen file's playback.
void PlayVideoBtnClick(QWidget* dialogParent);
// Replaces the open dialog (tests): returns the chosen name, empty when cancelled.
void SetReplayFileChooser(std::function<std::string(QWidget*)> chooser);

}  // namespace qv
