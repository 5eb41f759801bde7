// The first opening of each secondary window that start-up no longer builds,
// with a history of 262,144 games in the program folder: building the window
// and showing it, from the menu command the player uses.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "GP_Quorvex.h"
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

constexpr uint32_t kGames = 262144;

// A program folder holding the history file, made once per process.
const fs::path& ProgramFolder() {
  static const fs::path folder = [] {
    char name[] = "/tmp/qv-firstopen-XXXXXX";
    const fs::path made = mkdtemp(name);
    FillSyntheticHistory(kGames, 7);
    std::string bytes;
    for (uint32_t i = 0; i < kGames; ++i) {
      const THistoryFileRecord r = EncodeHistoryRecord(HistoryEntries[i]);
      bytes.append(reinterpret_cast<const char*>(r.data()), r.size());
    }
    WriteFileSafely(made / "history.dat", bytes);
    return made;
  }();
  return folder;
}

void EnsureApplication() {
  static int argc = 1;
  static char arg0[] = "bench";
  static char* argv[] = {arg0, nullptr};
  if (QApplication::instance() == nullptr) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
  }
}

std::unique_ptr<TGP_Quorvex> StartProgram() {
  ResetSharedState();
  TAppConfig config;
  config.startUp.exePath = "/usr/games/quorvex";
  config.startUp.folders.quorvexHome = ProgramFolder().string();
  config.startUp.shippedDataFolders = {fs::path(QV_SOURCE_DIR) / "data"};
  config.instanceName = QStringLiteral("qv-firstopen-%1").arg(::getpid());
  auto app = std::make_unique<TGP_Quorvex>(config);
  app->showWarning = [](const QString&) {};
  app->CreateWindows();
  app->ShowWindows();
  QApplication::processEvents();
  return app;
}

// Each iteration starts the program afresh (not timed) and times the command
// that builds and shows the window, with the events it posts.
template <class Open>
void FirstOpening(benchmark::State& state, Open open) {
  EnsureApplication();
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TGP_Quorvex> app = StartProgram();
    state.ResumeTiming();
    open(*app);
    QApplication::processEvents();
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
BENCHMARK(BM_FirstOpening_Statistics)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstOpening_Preferences)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstOpening_DebugProtocol)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstOpening_About)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstOpening_LocalHighScores)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstOpening_FormulaBuilder)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstOpening_CustomBoard)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstOpening_PlaybackBar)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace qv
