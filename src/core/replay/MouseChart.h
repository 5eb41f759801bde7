#pragma once
// The mouse-path chart: the recorded pointer path, the stretches during which
// a button was held and a dot at every press, as plain lines and dots with
// their colours. The window side draws them on the board image.

#include <cstdint>
#include <vector>

#include "base/Options.h"
#include "engine/Recording.h"

namespace qv {

struct TChartColour {
  uint8_t R = 0, G = 0, B = 0;
  bool operator==(const TChartColour&) const = default;
};

// The colour of a chart colour index (0 white .. 13 navy); any other index is black.
TChartColour MousePathColours(int index);

struct TChartLine {
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  TChartColour Colour;
  bool operator==(const TChartLine&) const = default;
};

// A filled dot of radius 2 around (X, Y).
struct TChartDot {
  int X = 0, Y = 0;
  TChartColour Colour;
  bool operator==(const TChartDot&) const = default;
};

// What lies under the chart.
enum class TChartBackground { Black, Chessboard, DarkenedCells };

// The chart in drawing order: the background, the lines, then the dots.
struct TMouseChart {
  TChartBackground Background = TChartBackground::Black;
  std::vector<TChartLine> Lines;
  std::vector<TChartDot> Dots;
};

// The chart of events[0 .. lastIndex] (nothing when `events` is empty,
// i.e. lastIndex < 0) under the chart options of `options`.
TMouseChart BuildMouseChart(const TReplayEvent* events, int64_t lastIndex, const tOptionsSet& options);

// The last event index the chart of the current recording covers: during
// playback the loaded replay's last index (ReplayEventCount); right after a
// game ReplayEventCount is the first free slot, which is left out so that the
// path does not end with a line to an unfilled (0, 0) slot. -1: no events.
int64_t MouseChartLastIndex();

// The chart of ReplayEventBuffer under the current Options.
TMouseChart BuildCurrentMouseChart();

// Whether the chart may be drawn now: not while the clock timer runs (which
// logs why), else only when the game is over or won or a replay is loaded.
bool MouseChartAllowed();

}  // namespace qv
