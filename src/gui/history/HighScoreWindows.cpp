#include "gui/history/HighScoreWindows.h"

#include "gui/history/Flhs_gain.h"
#include "gui/history/Flocal_high_scores.h"
#include "gui/main/MainWindow.h"

namespace qv {

THighScoreWindows::THighScoreWindows(IMainWindow& main) : main_(main) {
  main.ConnectCommand("HighScoresBtn", [this] { Table().Open(); });
}

THighScoreWindows::~THighScoreWindows() = default;

void THighScoreWindows::ShowNewRecordDialog(const TNewRecordOffer& offer) {
  Gain().ShowNewRecordDialog(offer);
}

TLocal_High_Scores& THighScoreWindows::Table() {
  if (!table_) {
    table_ = std::make_unique<TLocal_High_Scores>();
    table_->SetMainWindow(&main_.Window());
    main_.AddStayOnTopWindow(table_.get());
    emit windowCreated(table_.get(), false);
  }
  return *table_;
}

// The dialog opens the table when the record is stored: the table is built first.
Tlhs_gain& THighScoreWindows::Gain() {
  if (!gain_) {
    TLocal_High_Scores& table = Table();
    gain_ = std::make_unique<Tlhs_gain>();
    gain_->SetMainWindow(&main_.Window());
    gain_->SetHighScoresWindow(&table);
    emit windowCreated(gain_.get(), false);
  }
  return *gain_;
}

}  // namespace qv
