// The statistics window's Setup page: the HTML exports and the history file
// commands (backup, restore, clear, import of another history file).
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <filesystem>

#include "base/DateTime.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "gui/history/FHistory.h"
#include "gui/history/StatGridModel.h"
#include "gui/kit/QtText.h"
#include "history/HistoryBackup.h"
#include "history/HistoryImport.h"
#include "history/StatisticsHtml.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// A description and its patterns separated by '|'; the import filter below chains several such
// pairs.
const char* const kHistoryFilter = "Gridprowler Quorvex History|*.dat *.DAT";

}  // namespace

// The buttons start without text; BindWindowCaptions sets their captions. Spacing of 16 pixels
// separates the exports, the history file commands and the import.
QWidget* THistory::BuildSetupPanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName("pSetup");
  auto* box = PageLayout(panel);
  lSetupName = new QLabel(panel);
  lSetupName->setObjectName("lSetupName");
  QFont f = lSetupName->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.25);
  lSetupName->setFont(f);
  box->addWidget(lSetupName);
  // The lambda holds the panel and the layout by reference, so it is used only while this function
  // runs.
  const auto button = [&](QPushButton*& b, const char* name, void (THistory::*slot)()) {
    b = new QPushButton(panel);
    b->setObjectName(name);
    b->setMinimumWidth(320);
    connect(b, &QPushButton::clicked, this, slot);
    box->addWidget(b, 0, Qt::AlignLeft);
  };
  button(savestatBtn, "savestatBtn", &THistory::savestatBtnClick);
  button(savestatnodebugBtn, "savestatnodebugBtn", &THistory::savestatnodebugBtnClick);
  box->addSpacing(16);
  button(BackupBtn, "BackupBtn", &THistory::BackupBtnClick);
  button(RestoreBtn, "RestoreBtn", &THistory::RestoreBtnClick);
  button(ClearBtn, "ClearBtn", &THistory::ClearBtnClick);
  box->addSpacing(16);
  button(LoadExternalFileBtn, "LoadExternalFileBtn", &THistory::LoadExternalFileBtnClick);
  box->addStretch(1);
  return panel;
}

void THistory::sbSaveGridClick() {
  ExportHtmlFile(this, [this](const fs::path& file, TError* error) {
    // Exports the grid the model holds at the click, under the grid title shown, as the current
    // grid page left them.
    return ExportGridHtml(file, StdText(lGridName->text()), sgModel->Grid(), error);
  });
}

void THistory::savestatBtnClick() {
  // The Setup page is chosen again only when ExportHtmlFile returns true.
  if (ExportHtmlFile(this, ExportStatisticsHtml)) SelectNode(kSetupPage);
}

void THistory::savestatnodebugBtnClick() {
  if (ExportHtmlFile(this, ExportStatisticsHtmlNoDebug)) SelectNode(kSetupPage);
}

void THistory::BackupBtnClick() {
  // Updates LocalNow, which the proposed backup file name is built from.
  NowLocalTime();
  const std::optional<QString> path = ChooseFileToWrite({.owner = this,
                                                         .title = QText(Caption(kCapBackupHistory)),
                                                         .folder = QText(Options.LastPath),
                                                         .fileName = QText(HistoryBackupName(LocalNow)),
                                                         .filter = kHistoryFilter,
                                                         .defaultSuffix = "dat"});
  if (!path) return;
  const THistoryCommandResult result = BackupHistoryTo(FilePath(*path));
  // Any state other than Done is shown as a failure, with the error message.
  if (result.state != THistoryCommandState::Done) {
    ShowInfo(Caption(kCapTheHistoryWasNotBacked) + " " + result.error.message);
    return;
  }
  ShowInfo(Caption(kCapBackupFile) + " \"" + StdText(*path) + "\"");
}

void THistory::RestoreBtnClick() {
  if (!AskHistoryWarning(this, QText(Caption(kCapThisWillDeleteALLHistory)))) return;
  const std::optional<QString> path = Dialogs().ChooseOpenFile({.owner = this,
                                                                .title = "Select the history file",
                                                                .folder = QText(Options.LastPath),
                                                                .filter = kHistoryFilter,
                                                                .defaultSuffix = "dat"});
  // A cancelled dialog or an empty path leaves the history as it is.
  if (!path || path->isEmpty()) return;
  const THistoryCommandResult result = RestoreHistoryFrom(FilePath(*path));
  // A refused file is reported as not a history file or corrupted, without an error message; any
  // state other than Refused or Failed is reported as restored.
  if (result.state == THistoryCommandState::Refused) {
    ShowInfo(Caption(kCapNotHistoryFileFileCorrupted));
    return;
  }
  if (result.state == THistoryCommandState::Failed) {
    ShowInfo(Caption(kCapTheHistoryWasNotRestored) + " " + result.error.message);
    return;
  }
  ShowInfo(Caption(kCapHistoryFileRestoredPleaseReopen));
  // Closing goes back to the main window, so the reopened statistics show the restored history.
  CloseStatisticsWindow();
}

void THistory::ClearBtnClick() {
  if (!AskHistoryWarning(this, QText(Caption(kCapThisWillDeleteALLHistory)))) return;
  const THistoryCommandResult result = ClearHistory();
  // Only Done counts as cleared; a successful clear closes the window without a message.
  if (result.state != THistoryCommandState::Done) {
    ShowInfo(Caption(kCapTheHistoryWasNotCleared) + " " + result.error.message);
    return;
  }
  CloseStatisticsWindow();
}

void THistory::LoadExternalFileBtnClick() {
  const std::optional<QString> path = Dialogs().ChooseOpenFile(
      {.owner = this,
       .title = QText(Caption(kCapLoadExternalHistoryFileDAT)),
       .folder = QText(Options.LastPath),
       .filter = "Quorvex History Files (DAT)|*.dat *.DAT|Clone History Files (INF)|*.inf *.INF|Any History "
                 "File (DAT, INF)|*.dat *.DAT *.inf *.INF",
       .defaultSuffix = "dat"});
  // A cancelled or empty choice imports nothing; no result of the import is checked here.
  if (!path || path->isEmpty()) return;
  ImportExternalHistoryFile(FilePath(*path));
}

}  // namespace qv
