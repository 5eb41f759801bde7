// The statistics window with a full history of 262,144 games on the
// software rasteriser: opening it on the default page with a history file of
// 0, 262,144 and 1,000,000 games (unchanged since it was listed, and after a
// change that makes the opening read it again), switching to each page, a
// search with every filter, a sort by each entry of the sort list, and
// scrolling the entire list by one screen of rows with its repaint. On a busy machine the CPU time is the
// figure to read: the wall time also counts the waits for a processor.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "GuiBench.h"
#include "SyntheticHistory.h"
#include "base/FData.h"
#include "base/Options.h"
#include "base/SafeFile.h"
#include "gui/history/FHistory.h"
#include "gui/history/HistorySearchPage.h"
#include "gui/history/StatGridModel.h"
#include "history/HistoryFile.h"
#include "history/StatisticsPages.h"
#include "support/MessageBoxes.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Puts a history file of that many games in the program folder, written long
// ago as a player's history file is, and lists it as start-up does.
void PutHistoryFile(uint32_t games) {
  const fs::path file = fs::path(Options.LastPath) / "history.dat";
  WriteFileSafely(file, SyntheticHistoryFile(games, 7));
  fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(24));
  LoadHistoryFile();
}

// The window over a history file of 262,144 games in a folder of its own.
THistory& Window() {
  static THistory* const window = [] {
    ResetSharedState();
    Options.LastPath = bench::MakeBenchFolder("qv-histbench-").string();
    Options.posHistW = 1000;
    Options.posHistH = 700;
    PutHistoryFile(kHistoryCapacity);
    auto* w = new THistory();
    auto* dialogs = new test::TFakeDialogs;
    bench::AtEnd([w, dialogs] {
      delete w;
      delete dialogs;
    });
    SetDialogs(dialogs);
    w->Open();
    QApplication::processEvents();
    return w;
  }();
  return *window;
}

// Lets the window lay out and paint what changed.
void Settle(THistory& w) {
  QApplication::processEvents();
  w.repaint();
}

// Opening the window with a history file of range(0) games: as usual, the
// file unchanged since the list was built (not read again), or, with
// fileChanged, after something changed the list so that the file is read.
void OpenWithHistoryOf(benchmark::State& state, bool fileChanged) {
  THistory& w = Window();
  PutHistoryFile(static_cast<uint32_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    w.hide();
    if (fileChanged) NoteHistoryChanged();
    state.ResumeTiming();
    w.Open();
    Settle(w);
  }
  state.counters["listed"] = HistoryEndIndex();
  PutHistoryFile(kHistoryCapacity);
}

void BM_OpenOnTheDefaultPage(benchmark::State& state) {
  OpenWithHistoryOf(state, false);
}
BENCHMARK(BM_OpenOnTheDefaultPage)
    ->Arg(0)
    ->Arg(kHistoryCapacity)
    ->Arg(1000000)
    ->ArgName("games")
    ->Unit(benchmark::kMillisecond);

void BM_OpenOnTheDefaultPageAfterAChange(benchmark::State& state) {
  OpenWithHistoryOf(state, true);
}
BENCHMARK(BM_OpenOnTheDefaultPageAfterAChange)
    ->Arg(0)
    ->Arg(kHistoryCapacity)
    ->Arg(1000000)
    ->ArgName("games")
    ->Unit(benchmark::kMillisecond);

void BM_SwitchToPage(benchmark::State& state) {
  THistory& w = Window();
  const int node = static_cast<int>(state.range(0));
  for (auto _ : state) {
    w.SelectNode(node == 1 ? 2 : 1);
    state.PauseTiming();
    Settle(w);
    state.ResumeTiming();
    w.SelectNode(node);
    Settle(w);
  }
  state.SetLabel(StatisticsPageTitle(node));
}
BENCHMARK(BM_SwitchToPage)->DenseRange(1, kStatPageCount)->Unit(benchmark::kMillisecond);

void EveryFilter(THistorySearchPage& s) {
  TSearchCriteria c = s.Criteria();
  c.beginner = c.intermediate = c.expert = c.flag = c.nonFlag = true;
  c.byDate = c.byHour = c.byTime = c.by3bvs = c.by3BV = true;
  c.fromDay = 1, c.fromMonth = 1, c.fromYear = 1, c.toDay = 31, c.toMonth = 12, c.toYear = 2099;
  c.fromHour = c.fromMinute = c.fromSecond = 0, c.toHour = 23, c.toMinute = 59, c.toSecond = 59;
  c.fromSeconds = 0, c.fromHundredths = 0, c.toSeconds = 999, c.toHundredths = 99;
  c.from3bvsWhole = 0, c.from3bvsHundredths = 0, c.to3bvsWhole = 99, c.to3bvsHundredths = 99;
  c.from3BV = 1, c.to3BV = 379;
  s.SetCriteria(c);
}

// The window's search page and grid, found by their object names.
THistorySearchPage* Search(THistory& w) {
  return w.findChild<THistorySearchPage*>("pSearch");
}
QTableView* Grid(THistory& w) {
  return w.findChild<QTableView*>("sg");
}

void BM_SearchWithEveryFilter(benchmark::State& state) {
  THistory& w = Window();
  w.SelectNode(kSearchPage);
  EveryFilter(*Search(w));
  for (auto _ : state) {
    Search(w)->searchBtnClick();
    Settle(w);
  }
  state.counters["games"] = static_cast<double>(Search(w)->Games().size());
}
BENCHMARK(BM_SearchWithEveryFilter)->Unit(benchmark::kMillisecond);

void BM_SortBy(benchmark::State& state) {
  THistory& w = Window();
  w.SelectNode(kSearchPage);
  EveryFilter(*Search(w));
  QComboBox* sort = Search(w)->findChild<QComboBox*>("cbSort");
  const int entry = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Search(w)->searchBtnClick();  // the games in list order again
    {
      const QSignalBlocker quiet(sort);
      sort->setCurrentIndex(entry);
    }
    Settle(w);
    state.ResumeTiming();
    Search(w)->sortBtnClick();
    Settle(w);
  }
  state.SetLabel(sort->itemText(entry).toStdString());
}
BENCHMARK(BM_SortBy)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

// One screen of rows further down the entire list (wrapping at its end):
// the repaint of the new rows, and the same with the scroll bar's repaint.
void ScrollEntireList(benchmark::State& state, bool withBar) {
  THistory& w = Window();
  w.SelectNode(25);
  Settle(w);
  QScrollBar* bar = Grid(w)->verticalScrollBar();
  const int page = bar->pageStep();
  int at = 0;
  for (auto _ : state) {
    at = at + page > bar->maximum() ? 0 : at + page;
    if (withBar) {
      // The repaint of the view also paints the moved scroll bar.
      bar->setValue(at);
    } else {
      state.PauseTiming();
      bar->setValue(at);
      bar->repaint();
      state.ResumeTiming();
    }
    Grid(w)->viewport()->repaint();
  }
  state.counters["rows"] = page;
}

void BM_ScrollEntireListOneScreen(benchmark::State& state) {
  ScrollEntireList(state, false);
}
BENCHMARK(BM_ScrollEntireListOneScreen)->Unit(benchmark::kMicrosecond);

void BM_ScrollEntireListOneScreenWithScrollBar(benchmark::State& state) {
  ScrollEntireList(state, true);
}
BENCHMARK(BM_ScrollEntireListOneScreenWithScrollBar)->Unit(benchmark::kMicrosecond);

// The same screen of rows painted again: the painting alone.
void BM_RepaintEntireListScreen(benchmark::State& state) {
  THistory& w = Window();
  w.SelectNode(25);
  Settle(w);
  for (auto _ : state) Grid(w)->viewport()->repaint();
}
BENCHMARK(BM_RepaintEntireListScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv

QV_GUI_BENCHMARK_MAIN()
