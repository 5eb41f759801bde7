/*
 * Builds the high scores table window and the new-record dialog only on first use. Each is tied to
 * the main window and passed to the optional created callback with false. Because the dialog holds
 * a pointer to the table, Gain always builds the table first.
 */
#include "gui/history/InstallHighScores.h"

#include "gui/history/Flhs_gain.h"
#include "gui/history/Flocal_high_scores.h"
#include "gui/main/FMain.h"

namespace qv {

THighScoreWindows::THighScoreWindows(TMain& main, std::function<void(QWidget*, bool)> created)
    : main_(main), created_(std::move(created)) {
  // Only the click builds the table, so a run that never opens it never creates the window.
  main.ConnectCommand("HighScoresBtn", [this] { Table().Open(); });
}

THighScoreWindows::~THighScoreWindows() = default;

void THighScoreWindows::ShowNewRecordDialog(const TNewRecordOffer& offer) {
  Gain().ShowNewRecordDialog(offer);
}

TLocal_High_Scores& THighScoreWindows::Table() {
  if (!table_) {
    table_ = std::make_unique<TLocal_High_Scores>();
    table_->SetMainWindow(&main_);
    main_.AddStayOnTopWindow(table_.get());
    // The table is kept as a stay-on-top window before the callback sees it.
    if (created_) created_(table_.get(), false);
  }
  return *table_;
}

// The dialog opens the table when the record is stored: the table is built first.
Tlhs_gain& THighScoreWindows::Gain() {
  if (!gain_) {
    TLocal_High_Scores& table = Table();
    gain_ = std::make_unique<Tlhs_gain>();
    gain_->SetMainWindow(&main_);
    gain_->SetHighScoresWindow(&table);
    if (created_) created_(gain_.get(), false);
  }
  return *gain_;
}

}  // namespace qv
