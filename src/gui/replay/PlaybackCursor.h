#pragma once
// The playback cursor: a small arrow picture on the main window's board
// panel that stands for the recorded pointer during playback, the serving
// of pending window messages between playback ticks, and the building of
// the progress bar by its owner.

#include <QLabel>

#include <functional>

#include "replay/Playback.h"

namespace qv {

class TPlaybackCursor : public QLabel, public IPlaybackHost {
  Q_OBJECT
 public:
  static constexpr int kWidth = 13;
  static constexpr int kHeight = 21;

  // A hidden arrow on `panel` (the board panel; the board image lies 3
  // pixels in from its left and top edges); `buildBar` asks the progress
  // bar's owner to build it.
  explicit TPlaybackCursor(QWidget* panel, std::function<void()> buildBar = {});
  ~TPlaybackCursor() override;

  // Positions are the event's board-image pixels; the arrow's top-left
  // corner goes 2 pixels right of and below them, relative to the panel.
  void ShowCursor(int x, int y) override;
  void PlaceCursor(int x, int y) override;
  void HideCursor() override;
  void ProcessPendingEvents() override;
  void BuildProgressBar() override;

 private:
  std::function<void()> buildBar_;
};

// The arrow picture (13 x 21, transparent around the arrow).
QPixmap PlaybackArrowPicture();

}  // namespace qv
