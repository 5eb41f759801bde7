// The preferences window's work: record to controls and back, the openers,
// Apply, Default, Cancel and the other ways of closing.
#include "gui/preferences/FOptions.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

#include "base/MainView.h"
#include "engine/GameState.h"
#include "gui/kit/WindowPlacement.h"
#include "gui/main/MainWindow.h"
#include "gui/preferences/GameStylePage.h"
#include "gui/preferences/PlayerPage.h"
#include "shell/ConfigFile.h"

namespace qv {
namespace {

constexpr std::string_view kBadPlayerId = "Player ID text is not correct. Please, retype it in.";
constexpr std::string_view kResetQuestion = "Are you sure you want to reset the Preferences?";

}  // namespace

void TOptions_window::LoadOptionsWindow() {
  // Values outside a spin's range are brought into it, so that the record
  // holds what the window shows.
  for (const TPreferencesPage* page : pageWidgets_) page->ClampSpins(Options);
  LoadControls(Options, true);
}

void TOptions_window::LoadControls(const tOptionsSet& record, bool fromRecord) {
  if (fromRecord) MarkChatFormats(record);
  counters_->LoadTemplate();
  for (TPreferencesPage* page : pageWidgets_) page->Load(record);
  if (fromRecord) {
    if (main_ != nullptr) main_->RefreshPlayerPanel();
    MainView().PaintTimer();
  }
}

void TOptions_window::MarkChatFormats(const tOptionsSet& record) {
  if (main_ == nullptr) return;
  const char* formats[3] = {"ircfrmtmircBtn", "ircfrmtCGIBtn", "ircfrmtTXTBtn"};
  for (int i = 0; i < 3; ++i)
    if (QAction* item = main_->Command(formats[i])) item->setChecked(record.doIRCtype == i);
}

TPreferencesChoice TOptions_window::Choice() {
  // After Default, the fields that are not on the window take their defaults too.
  TPreferencesChoice choice{defaultsPending_ ? DefaultPreferences(Options) : Options,
                            counters_->EditorLines()};
  for (TPreferencesPage* page : pageWidgets_) page->Apply(choice.record);
  return choice;
}

void TOptions_window::ApplyBtnClick() {
  if (!AcceptTypedValues()) return;
  const TPreferencesChoice choice = Choice();
  if (!AcceptFileSize(choice.record)) return;
  defaultsPending_ = false;
  ApplyPreferences(choice, *this);
}

void TOptions_window::RefreshPlayerPanel() {
  if (main_ != nullptr) main_->RefreshPlayerPanel();
}

void TOptions_window::ShowMainWindow() {
  TToolWindow::ShowMainWindow();
}

void TOptions_window::HideWindow() {
  hide();
}

// A refused identification text, and a changed template that the program
// could not read back, keep the window open on their page.
bool TOptions_window::AcceptTypedValues() {
  if (!IsPlayerIdAllowed(player_->IdText())) {
    ShowNote(std::string(kBadPlayerId));
    SelectPage(TOptionsPage::Player);
    player_->FocusIdText();
    return false;
  }
  if (counters_->RefuseTooLongTemplate()) {
    SelectPage(TOptionsPage::Counters);
    counters_->FocusEditor();
    return false;
  }
  return true;
}

// The configuration file of the values shown must be one the program reads
// back; else Apply stops on the page of the field that makes it too long.
bool TOptions_window::AcceptFileSize(const tOptionsSet& record) {
  const TOptionDescriptor* field = ConfigFieldTooLong(record);
  if (field == nullptr) return true;
  ShowNote(ConfigFieldTooLongText(OptionFieldCaption(*field)));
  SelectPage(UiOf(*field).page);
  if (QWidget* control = Control(UiOf(*field).control)) control->setFocus();
  return false;
}

void TOptions_window::DefaultBtnClick() {
  ApplyBtn->setFocus();
  if (!Confirm(std::string(kResetQuestion))) return;
  // The controls show the defaults; the record changes only on Apply, so
  // Cancel keeps the player's settings.
  defaultsPending_ = true;
  LoadControls(DefaultPreferences(Options), false);
  SelectPage(TOptionsPage::Player);
}

void TOptions_window::CancelBtnClick() {
  defaultsPending_ = false;
  CancelPreferences(*this);
}

void TOptions_window::ExitBtnClick() {
  defaultsPending_ = false;
  LeavePreferences(*this);
}

void TOptions_window::closeEvent(QCloseEvent* event) {
  defaultsPending_ = false;
  ShowMainWindow();
  event->accept();
}

// Esc also when the window is not the active one (its shortcut needs that).
void TOptions_window::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    ExitBtnClick();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TOptions_window::Open(TOptionsPage page) {
  const bool preferences = page != TOptionsPage::Language;
  if (preferences && main_ != nullptr) {
    Options.posMainX = main_->Window().frameGeometry().x();
    Options.posMainY = main_->Window().frameGeometry().y();
  }
  OpenPreferences();
  defaultsPending_ = false;
  if (preferences) SelectPage(page);
  gameStyle_->CheckLevelButton(GameMode <= gmExpert ? static_cast<int>(GameMode) : -1);
  if (!preferences) SelectPage(page);
  LoadOptionsWindow();
  ShowOverMainWindow(this, MainWindow());
  ApplyBtn->setFocus();
}

void TOptions_window::AppendTemplateLine(const std::string& line) {
  counters_->AppendTemplateLine(line);
}

void TOptions_window::FormulaBuilderClosed(bool applied) {
  if (applied) SelectPage(TOptionsPage::Counters);
  setEnabled(true);
  show();
  raise();
  activateWindow();
  if (applied) counters_->FocusEditor();
}

}  // namespace qv
