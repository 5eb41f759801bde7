/*
 * Owns one main window's high scores table and new-record dialog, each built on first use, and
 * stands in as the core's new-record dialog. The first Table() or Gain() call runs MakeTable or
 * MakeGain, which attach the window to the main window, set the created flag and emit
 * windowCreated. The dialog is given the table, so building the dialog builds the table first.
 */
#include "gui/history/HighScoreWindows.h"

#include "gui/history/Flhs_gain.h"
#include "gui/history/Flocal_high_scores.h"
#include "gui/main/MainWindow.h"
#include "shell/StartUp.h"

namespace qv {

THighScoreWindows::THighScoreWindows(IMainWindow& main)
    : table_([this, &main] { return MakeTable(main); }, &LocalHighScoresFormCreated),
      gain_([this, &main] { return MakeGain(main); }, &LhsGainFormCreated) {
  SetNewRecordDialog(this);
}

THighScoreWindows::~THighScoreWindows() {
  // Clears the registration only while it still names this object, so a registration made later is
  // not undone.
  if (&NewRecordDialog() == this) SetNewRecordDialog(nullptr);
}

void THighScoreWindows::ShowNewRecordDialog(const TNewRecordOffer& offer) {
  Gain().ShowNewRecordDialog(offer);
}

TLocal_High_Scores& THighScoreWindows::Table() {
  return table_.Get();
}

Tlhs_gain& THighScoreWindows::Gain() {
  return gain_.Get();
}

std::unique_ptr<TLocal_High_Scores> THighScoreWindows::MakeTable(IMainWindow& main) {
  auto table = std::make_unique<TLocal_High_Scores>();
  table->SetMainWindow(&main.Window());
  main.AddStayOnTopWindow(table.get());
  emit windowCreated(table.get(), false);
  return table;
}

// The dialog opens the table when the record is stored: the table is built first.
std::unique_ptr<Tlhs_gain> THighScoreWindows::MakeGain(IMainWindow& main) {
  TLocal_High_Scores& table = Table();
  auto gain = std::make_unique<Tlhs_gain>();
  gain->SetMainWindow(&main.Window());
  gain->SetHighScoresWindow(&table);
  emit windowCreated(gain.get(), false);
  return gain;
}

}  // namespace qv
