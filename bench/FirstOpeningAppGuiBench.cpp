// The first opening of each secondary window that start-up no longer builds,
// with a history of 262,144 games in the program folder (the statistics
// window also with 0 and 1,000,000): building the window and showing it,
// from the menu command the player uses. Its folders are made under TMPDIR
// and removed at the end of the run.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "GP_Quorvex.h"
#include "GuiBench.h"
#include "SyntheticHistory.h"
#include "base/FData.h"
#include "base/Options.h"
#include "base/SafeFile.h"
#include "gui/counters/FFormula.h"
#include "gui/main/FMain.h"
#include "replay/Playback.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// A program folder holding a history file of that many games, written long
// ago as a player's history file is; made once per size, under the temporary
// folder, and removed at the end of the run.
const fs::path& ProgramFolder(uint32_t games) {
  static std::map<uint32_t, fs::path> folders;
  auto [it, made] = folders.try_emplace(games);
  if (made) {
    it->second = bench::MakeBenchFolder("qv-firstopen-");
    const fs::path file = it->second / "history.dat";
    WriteFileSafely(file, SyntheticHistoryFile(games, 7));
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(24));
  }
  return it->second;
}

std::unique_ptr<TGP_Quorvex> StartProgram(uint32_t games) {
  ResetSharedState();
  TAppConfig config;
  config.startUp.exePath = "/usr/games/quorvex";
  config.startUp.folders.quorvexHome = ProgramFolder(games).string();
  config.startUp.shippedDataFolders = {fs::path(QV_SOURCE_DIR) / "data"};
  config.instanceName = QStringLiteral("qv-firstopen-%1").arg(::getpid());
  auto app = std::make_unique<TGP_Quorvex>(config);
  app->showWarning = [](const QString&) {};
  app->CreateWindows();
  app->ShowWindows();
  QApplication::processEvents();
  return app;
}

// Closes the message boxes the command opens (an empty history is told).
class TBoxCloser {
 public:
  TBoxCloser() {
    QObject::connect(&timer_, &QTimer::timeout, [] {
      if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    timer_.start(0);
  }

 private:
  QTimer timer_;
};

// Each iteration starts the program afresh with a history of range(0) games
// (not timed) and times the command that builds and shows the window, with
// the events it posts.
template <class Open>
void FirstOpening(benchmark::State& state, Open open) {
  const auto games = static_cast<uint32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TGP_Quorvex> app = StartProgram(games);
    state.ResumeTiming();
    {
      const TBoxCloser closer;
      open(*app);
      QApplication::processEvents();
    }
    state.PauseTiming();
    app.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

void Command(TGP_Quorvex& app, TCommand command) {
  app.MainWindow()->Command(command).trigger();
}

void BM_FirstOpening_Statistics(benchmark::State& s) {
  FirstOpening(s, [](TGP_Quorvex& a) { Command(a, TCommand::StatisticsBtn); });
}
void BM_FirstOpening_Preferences(benchmark::State& s) {
  FirstOpening(s, [](TGP_Quorvex& a) { Command(a, TCommand::PreferencesBtn); });
}
void BM_FirstOpening_DebugProtocol(benchmark::State& s) {
  FirstOpening(s, [](TGP_Quorvex& a) { Command(a, TCommand::ShowDebugProtocol1); });
}
void BM_FirstOpening_About(benchmark::State& s) {
  FirstOpening(s, [](TGP_Quorvex& a) { Command(a, TCommand::AboutBtn); });
}
void BM_FirstOpening_LocalHighScores(benchmark::State& s) {
  FirstOpening(s, [](TGP_Quorvex& a) { Command(a, TCommand::HighScoresBtn); });
}
void BM_FirstOpening_FormulaBuilder(benchmark::State& s) {
  FirstOpening(s, [](TGP_Quorvex& a) { a.FormulaWindow()->Open(); });
}
void BM_FirstOpening_CustomBoard(benchmark::State& s) {
  FirstOpening(s, [](TGP_Quorvex& a) { Command(a, TCommand::CustomBtn); });
}
// The bar shows when a playback starts; this is the showing alone.
void BM_FirstOpening_PlaybackBar(benchmark::State& s) {
  FirstOpening(s, [](TGP_Quorvex&) { ShowProgressBar(); });
}
BENCHMARK(BM_FirstOpening_Statistics)
    ->Arg(0)
    ->Arg(kHistoryCapacity)
    ->Arg(1000000)
    ->ArgName("games")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_FirstOpening_Preferences)->Arg(kHistoryCapacity)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstOpening_DebugProtocol)->Arg(kHistoryCapacity)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstOpening_About)->Arg(kHistoryCapacity)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstOpening_LocalHighScores)
    ->Arg(kHistoryCapacity)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_FirstOpening_FormulaBuilder)
    ->Arg(kHistoryCapacity)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_FirstOpening_CustomBoard)->Arg(kHistoryCapacity)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstOpening_PlaybackBar)->Arg(kHistoryCapacity)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace qv

QV_GUI_BENCHMARK_MAIN()
