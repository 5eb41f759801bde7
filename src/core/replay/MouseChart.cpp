/*
 * Turns recorded replay events into coloured lines and dots for the window to draw.
 * BuildMouseChart sets the background from the options, then adds the pointer path, the
 * held-button stretches and the press dots in that order, so later items draw over earlier ones.
 * BuildCurrentMouseChart feeds it the global event buffer, and MouseChartLastIndex chooses how far
 * it reads depending on whether playback is on. MouseChartAllowed decides whether the chart may be
 * drawn at all.
 */
#include "replay/MouseChart.h"

#include <algorithm>
#include <array>

#include "base/DebugProtocol.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"

namespace qv {
namespace {

// Indexed by the options' chart colour indices, so the valid indices are 0 to 13.
constexpr std::array<TChartColour, 14> kColours{{
    {255, 255, 255},  // white
    {0, 255, 255},    // aqua
    {255, 255, 0},    // yellow
    {0, 255, 0},      // lime
    {192, 192, 192},  // silver
    {0, 128, 128},    // teal
    {128, 128, 128},  // grey
    {0, 128, 0},      // green
    {255, 0, 0},      // red
    {128, 0, 128},    // purple
    {255, 0, 255},    // fuchsia
    {128, 0, 0},      // maroon
    {0, 0, 255},      // blue
    {0, 0, 128},      // navy
}};

bool AnyRelease(const TReplayEvent& e) {
  return e.LeftUp || e.RightUp || e.MiddleUp;
}

// One line per pair of neighbouring events: last = 3 gives three lines, and last = 0 gives none.
void AddPath(const TReplayEvent* events, int64_t last, TChartColour colour, TMouseChart& chart) {
  for (int64_t i = 1; i <= last; ++i)
    chart.Lines.push_back({events[i - 1].X, events[i - 1].Y, events[i].X, events[i].Y, colour});
}

// Each stretch from a press to the next release in the pressed button's
// colour; a press while held starts a new stretch in its own colour.
void AddDownState(const TReplayEvent* events, int64_t last, const tOptionsSet& o, TMouseChart& chart) {
  // The line up to an event is added before that event's press is checked, so the segment that
  // reaches a new press still ends the previous stretch.
  bool held = false;
  int penX = 0, penY = 0;
  TChartColour pen;
  for (int64_t i = 0; i <= last; ++i) {
    const TReplayEvent& e = events[i];
    if (held) {
      chart.Lines.push_back({penX, penY, e.X, e.Y, pen});
      penX = e.X, penY = e.Y;
    }
    // When several buttons go down in one event, middle wins over right, and right over left.
    int colour = -1;
    if (e.MiddleDown)
      colour = o.mpDColor;
    else if (e.RightDown)
      colour = o.mpRColor;
    else if (e.LeftDown)
      colour = o.mpLColor;
    if (colour >= 0) {
      held = true;
      pen = MousePathColours(colour);
      penX = e.X, penY = e.Y;
    }
    // The release is checked after the press, so an event that both presses and releases starts no
    // stretch.
    if (AnyRelease(e)) held = false;
  }
}

void AddDots(const TReplayEvent* events, int64_t last, uint8_t TReplayEvent::*press, int colour,
             TMouseChart& chart) {
  for (int64_t i = 0; i <= last; ++i)
    if (events[i].*press) chart.Dots.push_back({events[i].X, events[i].Y, MousePathColours(colour)});
}

}  // namespace

TChartColour MousePathColours(int index) {
  // Any index outside 0..13 gives the default colour, black.
  if (index < 0 || index >= static_cast<int>(kColours.size())) return {};
  return kColours[static_cast<size_t>(index)];
}

TMouseChart BuildMouseChart(const TReplayEvent* events, int64_t lastIndex, const tOptionsSet& o) {
  TMouseChart chart;
  if (o.DarkenBoard)
    chart.Background = TChartBackground::DarkenedCells;
  else if (o.mpShowCells)
    chart.Background = TChartBackground::Chessboard;
  // The background is set before this return, so an empty recording still gets its background.
  if (events == nullptr || lastIndex < 0) return chart;
  if (o.ShowMousePath) AddPath(events, lastIndex, MousePathColours(o.mPathColor), chart);
  if (o.ShowDownState) AddDownState(events, lastIndex, o, chart);
  // Middle, then right, then left: a left press's dot lies above the others.
  if (o.ShowDoubleCl) AddDots(events, lastIndex, &TReplayEvent::MiddleDown, o.mpDColor, chart);
  if (o.ShowRightCl) AddDots(events, lastIndex, &TReplayEvent::RightDown, o.mpRColor, chart);
  if (o.ShowLeftCl) AddDots(events, lastIndex, &TReplayEvent::LeftDown, o.mpLColor, chart);
  return chart;
}

int64_t MouseChartLastIndex() {
  // After a game with five recorded events the count is 5, the next free slot, so the last index
  // is 4. During playback the count is already the last index.
  const int64_t last = PlaybackMode ? int64_t{ReplayEventCount} : int64_t{ReplayEventCount} - 1;
  return std::min<int64_t>(last, kReplayEventSlots - 1);
}

TMouseChart BuildCurrentMouseChart() {
  return BuildMouseChart(ReplayEventBuffer, MouseChartLastIndex(), Options);
}

bool MouseChartAllowed() {
  // A paused playback stops the timer, so it passes this check.
  if (Timer().Enabled()) {
    DebugLog("mouse chart can be shown only on game end or pause");
    return false;
  }
  return GameOver || IsWon() || PlaybackMode;
}

}  // namespace qv
