#pragma once
// Playback of a replay: at every clock tick the recorded events whose time
// has come (by the monotonic clock times the speed) are fed into the board's
// own mouse handlers with the replay as sender, so the board replays the
// game with its clicks, counters and end in the game's own time.
// Two sources exist: a verified replay file and the game just played
// (preview). The progress bar window shows the position and offers restart,
// pause, stop and a speed setting; a small arrow on the board stands for the
// recorded pointer.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace qv {

// What the progress bar shows: kept by playback whether the bar exists or
// not, so a bar built later starts from it.
struct TProgressBarState {
  // The position bar: replay time in hundredths.
  int minimum = 100;
  int maximum = 100;
  int position = 100;
  std::string progressLabel = "0,00";
  std::string speedLabel = "1,00x";
  bool trackBarsShown = false;
  bool operator==(const TProgressBarState&) const = default;
};

const TProgressBarState& ProgressBarState();

// The progress bar window as the core sees it. Installing a view is the
// window's creation; with none installed the window does not exist.
class IProgressBarView {
 public:
  virtual ~IProgressBarView() = default;
  // ProgressBarState() changed.
  virtual void StateChanged() {}
  // Places the window at posProgressBarX/Y and shows it.
  virtual void Show() {}
  virtual void Hide() {}
};

// What playback needs from the main window: the arrow picture on the board
// panel (positions are the event's board-image pixels) and the serving of
// pending window messages between ticks.
class IPlaybackHost {
 public:
  virtual ~IPlaybackHost() = default;
  virtual void ShowCursor(int x, int y) {}
  virtual void PlaceCursor(int x, int y) {}
  virtual void HideCursor() {}
  virtual void ProcessPendingEvents() {}
  // Builds the progress bar window, which installs itself as the view:
  // playback asks for it the first time it shows the bar.
  virtual void BuildProgressBar() {}
};

void SetProgressBarView(IProgressBarView* view);
// The progress bar window exists: its view is installed.
bool ProgressBarFormCreated();
void SetPlaybackHost(IPlaybackHost* host);

// The speed bar's range and start.
inline constexpr int kSpeedMin = 1;
inline constexpr int kSpeedMax = 41;
inline constexpr int kSpeedRealTime = 20;

// The clock timer's interval at speed p: 200 div p ms, 2 ms at the top.
uint16_t PlaybackInterval(int speed);
// The speed in hundredths of real time: 5 at 1, 100 at 20, 500 at 41.
int SpeedFactor(int speed);
// The speed factor text: "1,00x" at 20, "0,05x" at 1, "5,00x" at 41.
std::string SpeedLabelText(int speed);
// The speed bar after an arrow key: one step, kept in 1..41.
int SpeedAfterKey(int speed, bool right);
// The position bar after an arrow key: ten hundredths back or forward,
// rounded to a multiple of 10 (halves to even); 0 near the start, the
// maximum near the end.
int ProgressAfterKey(int position, int maximum, bool right);

// Sets the 13 aid options to 0 (playback leaves them cleared).
void ClearAidOptions();

// Accepts a replay file and prepares its playback (not yet running). A
// refused file is reported, leaves no playback and starts a new game.
bool StartReplayPlayback(const std::filesystem::path& file);
// The Play Video command after its open dialog: checks the extension,
// starts the playback and runs it. An empty name does nothing.
void PlayVideoFileChosen(const std::string& fileName);
// The preview of the game just played; nothing for a game not started or
// one that may not be saved.
void btnPreviewReplayClick();

// Plays every event of the recorded time step at PlaybackIndex.
void PlayReplayStep(uint16_t seconds, uint8_t hundredths);
// The playback branch of the clock tick: plays every recorded time step
// whose time the playback has reached.
void PlaybackTimerTick();

// The progress bar's buttons.
void RestartBtnClick();
void PauseBtnClick();
void StopBtnClick();
// The speed bar moved to `speed`: keeps the setting, the label and (during
// playback) the timer interval.
void PlaybackSpeedChanged(int speed);

void ShowProgressBar();
void HideProgressBar();
void HidePlaybackCursor();
// The position label (the win flow shows the replay's last time there).
void SetProgressLabelText(const std::string& text);

// The window's creation: hides it, or plays the replay the command line
// named when one was given.
void ProgressBarFormCreate(const std::string& commandLineFile);

}  // namespace qv
