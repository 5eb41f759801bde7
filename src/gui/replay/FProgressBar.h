#pragma once
// The progress bar: a small stay-on-top tool window that shows the position
// in the replay being played and offers restart, pause, stop and a speed
// setting. It holds no playback logic: its controls call the core.

#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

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
  // takes its start position (kept on the screen) and its caption; it stays
  // hidden until playback shows it.
  TProgressBar();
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

// Stands for the progress bar until playback first shows it: keeps what the
// core sets meanwhile and, on the first Show, builds the bar through `bar`
// (which installs the bar as the core's view), hands it what was kept and
// shows it. Until then it is the core's view; its end uninstalls it when
// the bar was never built.
class TProgressBarStandIn : public IProgressBarView {
 public:
  explicit TProgressBarStandIn(std::function<TProgressBar&()> bar);
  ~TProgressBarStandIn() override;

  void SetProgressRange(int minimum, int maximum) override;
  void SetProgressPosition(int position) override;
  void SetProgressLabel(const std::string& text) override;
  void SetSpeedLabel(const std::string& text) override;
  void ShowTrackBars() override;
  void Show() override;
  void Hide() override {}  // nothing is shown yet

 private:
  std::function<TProgressBar&()> bar_;
  bool handedOver_ = false;
  // What the core set before the bar existed.
  std::optional<std::pair<int, int>> range_;
  std::optional<int> position_;
  std::optional<std::string> progressLabel_, speedLabel_;
  bool trackBars_ = false;
};

// Creates the playback cursor on the board panel and installs a stand-in for the progress bar, which `bar`
// builds when playback first shows it (MakeProgressBar). The caller owns the
// stand-in and the bar and destroys both before the main window. A non-empty
// commandLineFile is played at once.
std::unique_ptr<TProgressBarStandIn> InstallPlayback(IMainWindow& main, std::function<TProgressBar&()> bar,
                                                     const std::string& commandLineFile = {});
// The progress bar, top-level above the main window, hidden.
std::unique_ptr<TProgressBar> MakeProgressBar(IMainWindow& main);
// Where a progress bar built now would stand: posProgressBarX/Y kept on the
// screen, with the bar's size.
QRect ProgressBarPlace();
// The Play Video command: New, then the open dialog for *.qvf in the
// program folder, then the chosen file's playback.
void PlayVideoBtnClick(QWidget* dialogParent);
// Replaces the open dialog (tests): returns the chosen name, empty when cancelled.
void SetReplayFileChooser(std::function<std::string(QWidget*)> chooser);

}  // namespace qv
