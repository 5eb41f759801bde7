// Painting the board of the main window on the software rasteriser: a full
// expert board (every cell, the LEDs, the hint and the labels), and the cells
// changed by one opening. The reference draws every cell through a painter,
// as a painter without the copy of the painted board would have to.

#include <benchmark/benchmark.h>

#include <QPainter>

#include "GuiBench.h"
#include "base/FData.h"
#include "base/Options.h"
#include "engine/GameState.h"
#include "gui/kit/BoardCanvas.h"
#include "gui/kit/Pictures.h"
#include "gui/main/FMain.h"

namespace qv {
namespace {

TMain& Window() {
  static TMain* const window = [] {
    auto* w = new TMain();
    bench::AtEnd([w] { delete w; });
    return w;
  }();
  return *window;
}

void ExpertGame(bool blit) {
  ResetSharedState();
  Options.doBitBlt = blit;
  Options.doTimer = true;
  GameMode = gmExpert;
  Window().ReloadInterface();
  ResetDisplayBoard();
  WaitingFirstClick = 0;
}

// An opening of 7 x 5 cells with its number rim, as one left click opens it.
void ToggleOpening(bool open) {
  for (int x = 10; x < 19; ++x)
    for (int y = 5; y < 12; ++y) {
      const bool rim = x == 10 || x == 18 || y == 5 || y == 11;
      DisplayBoard(x, y) = !open ? cellClosed : rim ? cellOpen1 : cellOpen0;
    }
}

void BM_PaintBoardExpert(benchmark::State& state) {
  ExpertGame(state.range(0) != 0);
  for (auto _ : state) {
    PaintedBoard(0, 0) = cellSpare;
    Window().PaintBoard();
    benchmark::DoNotOptimize(Window().Board().Image().constBits());
  }
}
BENCHMARK(BM_PaintBoardExpert)->Arg(1)->Arg(0)->ArgName("blit")->Unit(benchmark::kMicrosecond);

void BM_PaintChangedCellsOpening(benchmark::State& state) {
  ExpertGame(true);
  Window().PaintBoard();
  bool open = false;
  for (auto _ : state) {
    open = !open;
    ToggleOpening(open);  // 63 cells differ from the painted board
    Window().PaintChangedCells();
  }
}
BENCHMARK(BM_PaintChangedCellsOpening)->Unit(benchmark::kMicrosecond);

// Reference: every cell of the board drawn through a painter on each change.
void BM_ReferenceRepaintAllOnOpening(benchmark::State& state) {
  ExpertGame(true);
  QImage canvas(480, 480, QImage::Format_RGB32);
  bool open = false;
  for (auto _ : state) {
    open = !open;
    ToggleOpening(open);
    QPainter painter(&canvas);
    for (int x = 0; x < BoardWidth(); ++x)
      for (int y = 0; y < BoardHeight(); ++y)
        painter.drawImage(x * 16, y * 16, CellPicture(0, DisplayBoard(x, y)));
    painter.end();
    benchmark::DoNotOptimize(canvas.constBits());
  }
}
BENCHMARK(BM_ReferenceRepaintAllOnOpening)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv

QV_GUI_BENCHMARK_MAIN()
