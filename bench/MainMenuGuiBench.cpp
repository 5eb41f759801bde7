// Building the main window with its menu bar, at the start-up's beginner
// size (the menu bar may have to be shortened there) with English and with
// long captions that must be shortened; a level change on that board. The reference builds a plain window
// with a menu bar of the same shape (ten menus, 55 commands, 35 shortcuts)
// and lays it out once.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <memory>

#include "GuiBench.h"
#include "base/CaptionKeys.h"
#include "base/FCap.h"
#include "base/FData.h"
#include "gui/main/FMain.h"

namespace qv {
namespace {

void BuildMain(benchmark::State& state, bool longCaptions) {
  ResetSharedState();
  if (longCaptions) {
    SetCaption(kCapGame, "Spielmenue");
    SetCaption(kCapOptions, "Einstellungen");
    SetCaption(kCapHelp0249, "Hilfethemen");
  }
  for (auto _ : state) {
    auto window = std::make_unique<TMain>();
    benchmark::DoNotOptimize(window->height());
  }
  ResetSharedState();
}

void BM_MainWindowBeginner(benchmark::State& state) {
  BuildMain(state, false);
}
BENCHMARK(BM_MainWindowBeginner)->Unit(benchmark::kMicrosecond);

void BM_MainWindowShortened(benchmark::State& state) {
  BuildMain(state, true);
}
BENCHMARK(BM_MainWindowShortened)->Unit(benchmark::kMicrosecond);

// A level change on a narrow board with long captions: the captions are put
// again and the menu bar is shortened.
void BM_LevelChangeShortened(benchmark::State& state) {
  ResetSharedState();
  SetCaption(kCapGame, "Spielmenue");
  SetCaption(kCapOptions, "Einstellungen");
  SetCaption(kCapHelp0249, "Hilfethemen");
  auto window = std::make_unique<TMain>();
  for (auto _ : state) {
    window->ReloadInterface();
    benchmark::DoNotOptimize(window->height());
  }
  window.reset();
  ResetSharedState();
}
BENCHMARK(BM_LevelChangeShortened)->Unit(benchmark::kMicrosecond);

// The same shape as the main menu: three menus on the bar, seven submenus.
void BM_ReferencePlainMenuBar(benchmark::State& state) {
  static const int kItems[10] = {16, 5, 5, 4, 5, 8, 3, 0, 4, 5};
  for (auto _ : state) {
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    int shortcut = 0;
    for (int m = 0; m < 10; ++m) {
      QMenu* menu = m == 0 || m == 8 ? window.menuBar()->addMenu(QString("Menu %1").arg(m))
                                     : new QMenu(QString("Submenu %1").arg(m), &window);
      if (m != 0 && m != 8) window.menuBar()->actions().first()->menu()->addMenu(menu);
      for (int i = 0; i < kItems[m]; ++i) {
        QAction* action = menu->addAction(QString("Command %1 %2").arg(m).arg(i));
        action->setObjectName(QString("command%1_%2").arg(m).arg(i));
        if (shortcut < 35) action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_A + shortcut++ % 26)));
        action->setEnabled(false);
      }
    }
    window.menuBar()->addMenu("Options");
    window.setFixedSize(152, 195 + window.menuBar()->heightForWidth(152));
    benchmark::DoNotOptimize(window.menuBar()->sizeHint().width());
  }
}
BENCHMARK(BM_ReferencePlainMenuBar)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv

QV_GUI_BENCHMARK_MAIN()
