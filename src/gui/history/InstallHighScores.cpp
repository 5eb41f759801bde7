#include "gui/history/InstallHighScores.h"

#include <QObject>

#include <memory>

#include "gui/history/Flhs_gain.h"
#include "gui/history/Flocal_high_scores.h"
#include "gui/main/FMain.h"

namespace qv {
namespace {

struct THighScoreWindows {
  std::unique_ptr<TLocal_High_Scores> table;
  std::unique_ptr<Tlhs_gain> gain;
};
THighScoreWindows* g_windows = nullptr;

// Reaches the dialog of the moment, so that it can be kept by the caller.
class TNewRecordHook : public IGameEndHooks {
 public:
  void ShowNewRecordDialog(const TNewRecordOffer& offer) override {
    if (g_windows != nullptr) g_windows->gain->ShowNewRecordDialog(offer);
  }
};

}  // namespace

void InstallHighScores(TMain& main) {
  auto* windows = new THighScoreWindows;
  windows->table = std::make_unique<TLocal_High_Scores>();
  windows->gain = std::make_unique<Tlhs_gain>();
  windows->table->SetMainWindow(&main);
  windows->gain->SetMainWindow(&main);
  windows->gain->SetHighScoresWindow(windows->table.get());
  main.AddStayOnTopWindow(windows->table.get());
  TLocal_High_Scores* table = windows->table.get();
  main.ConnectCommand("HighScoresBtn", [table] { table->Open(); });
  g_windows = windows;
  QObject::connect(&main, &QObject::destroyed, [windows] {
    if (g_windows == windows) g_windows = nullptr;
    delete windows;
  });
}

IGameEndHooks& NewRecordHook() {
  static TNewRecordHook hook;
  return hook;
}

TLocal_High_Scores* LocalHighScoresWindow() {
  return g_windows != nullptr ? g_windows->table.get() : nullptr;
}

Tlhs_gain* NewRecordDialog() {
  return g_windows != nullptr ? g_windows->gain.get() : nullptr;
}

}  // namespace qv
