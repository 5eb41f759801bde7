// One clock tick of the counters window on the software rasteriser with a
// megabyte of "#" text on a row whose value changes every tick: the core's
// rendering, the cells brought up to date and the grid painted. Target: under
// 1 ms. The reference is a grid whose cell is given the whole value text
// every tick, as a window without the cut to what a cell can show does.
// Painting is measured by drawing the window into a picture, which does not
// depend on the platform having shown it.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QTableWidget>

#include <memory>
#include <string>
#include <vector>

#include "base/FData.h"
#include "base/Options.h"
#include "counters/CounterTemplate.h"
#include "counters/CountersWindow.h"
#include "engine/GameState.h"
#include "gui/counters/FCounters.h"
#include "gui/kit/QtText.h"

namespace qv {
namespace {

struct TSetUp {
  std::unique_ptr<QApplication> app;
  std::unique_ptr<TCounters> window;
};

std::vector<std::string> MegabyteTemplate() {
  std::string text;
  while (text.size() < (1u << 20)) text += " and some more words";
  return {"Time|TIME", "#|" + text, "3BV|BBBVDONE"};
}

TSetUp& SetUp() {
  static int argc = 1;
  static char arg0[] = "bench";
  static char* argv[] = {arg0, nullptr};
  // Left to the end of the process: the window outlives the benchmarks.
  static TSetUp& s = *new TSetUp;
  if (!s.window) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    s.app = std::make_unique<QApplication>(argc, argv);
    ResetSharedState();
    Options.widthCr1 = 150;
    Options.widthCr2 = 150;
    Options.doShowCounters = true;
    s.window = std::make_unique<TCounters>();
  }
  return s;
}

// The clock one hundredth on: the first row's value changes every tick.
void AdvanceClock() {
  if (++GameClock.Hundredths == 100) {
    GameClock.Hundredths = 0;
    ++GameClock.Seconds;
  }
}

void BM_TickWithMegabyteHashText(benchmark::State& state) {
  TSetUp& s = SetUp();
  SetCountersView(s.window.get());
  SetCounterTemplateLines(MegabyteTemplate());
  GameClock = {1, 0};
  RenderCounters();
  for (auto _ : state) {
    AdvanceClock();
    RenderCounters();
    benchmark::DoNotOptimize(s.window->grab());
  }
}
BENCHMARK(BM_TickWithMegabyteHashText)->Unit(benchmark::kMicrosecond);

// Reference: the same rendering, the whole value text set into a grid cell
// every tick and the grid painted.
void BM_ReferenceWholeTextEveryTick(benchmark::State& state) {
  TSetUp& s = SetUp();
  SetCountersView(nullptr);
  QTableWidget grid(3, 2);
  grid.resize(302, 51);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) grid.setItem(r, c, new QTableWidgetItem());
  SetCounterTemplateLines(MegabyteTemplate());
  GameClock = {1, 0};
  for (auto _ : state) {
    AdvanceClock();
    RenderCounters();
    grid.item(0, 1)->setText(QText(CountersGrid().rows[0].value));
    benchmark::DoNotOptimize(grid.grab());
  }
  SetCountersView(s.window.get());
}
BENCHMARK(BM_ReferenceWholeTextEveryTick)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
