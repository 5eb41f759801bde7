// The preferences window on the software rasteriser: opening it (every
// control loaded from the record, the template and the language list read)
// and Apply (the record stored, the windows brought up to date, the
// configuration file written and read back). Target: under 20 ms each.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "GuiBench.h"
#include "base/FData.h"
#include "base/Options.h"
#include "base/OptionsTable.h"
#include "gui/main/FMain.h"
#include "gui/preferences/FOptions.h"
#include "support/MessageBoxes.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

struct TSetUp {
  std::unique_ptr<TMain> main;
  std::unique_ptr<TOptions_window> window;
  test::TFakeDialogs dialogs;
  fs::path folder;
};

TSetUp& SetUp() {
  static TSetUp* const setUp = [] {
    auto* s = new TSetUp;
    s->folder = bench::MakeBenchFolder("qv_options_bench");
    bench::AtEnd([s] { delete s; });
    ResetSharedState();
    Options.LastPath = s->folder.string() + "/";
    ApplyDefaultOptions();
    test::PutFileBytes(s->folder / "_english.lng", "0119=Preferences\r\n");
    test::PutFileBytes(s->folder / "_counter_template.txt", "Time|TIME\r\n3BV|BBBV\r\n3BV/s|BBBV/TIME\r\n");
    s->main = std::make_unique<TMain>();
    s->window = std::make_unique<TOptions_window>();
    s->window->SetMainWindow(s->main.get());
    SetDialogs(&s->dialogs);
    return s;
  }();
  return *setUp;
}

void BM_OpenPreferences(benchmark::State& state) {
  TSetUp& s = SetUp();
  for (auto _ : state) {
    s.window->Open(TOptionsPage::Player);
    s.window->hide();
  }
}
BENCHMARK(BM_OpenPreferences)->Unit(benchmark::kMillisecond);

void BM_ApplyPreferences(benchmark::State& state) {
  TSetUp& s = SetUp();
  for (auto _ : state) {
    state.PauseTiming();
    s.window->Open(TOptionsPage::Player);
    state.ResumeTiming();
    s.window->ApplyBtnClick();
  }
}
BENCHMARK(BM_ApplyPreferences)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv

QV_GUI_BENCHMARK_MAIN()
