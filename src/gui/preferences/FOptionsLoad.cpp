// The preferences window's work: record to controls and back, the openers,
// Apply, Default, Cancel and the other ways of closing.
#include "gui/preferences/FOptions.h"

#include <filesystem>

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

#include "base/CaptionBindings.h"
#include "base/CaptionKeys.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/MainView.h"
#include "counters/CountersWindow.h"
#include "engine/GameClock.h"
#include "engine/GameFlow.h"
#include "engine/GameState.h"
#include "engine/GameTexts.h"
#include "gui/kit/WindowPlacement.h"
#include "gui/main/MainWindow.h"
#include "gui/preferences/GameStylePage.h"
#include "gui/preferences/PlayerPage.h"
#include "shell/ConfigFile.h"
#include "shell/LanguageFile.h"

namespace qv {
namespace {

constexpr std::string_view kBadPlayerId = "Player ID text is not correct. Please, retype it in.";
constexpr std::string_view kResetQuestion = "Are you sure you want to reset the Preferences?";

// The defaults as Default shows them: the twelve high-score texts and the
// values set at start-up stay as they are.
tOptionsSet DefaultRecord(const tOptionsSet& current) {
  tOptionsSet record = current;
  for (const TOptionDescriptor& d : OptionDescriptors()) ApplyOptionDefault(record, d);
  for (auto field :
       {&tOptionsSet::hsBegTime, &tOptionsSet::hsBeg3bvs, &tOptionsSet::hsBegName, &tOptionsSet::hsBegJump,
        &tOptionsSet::hsIntTime, &tOptionsSet::hsInt3bvs, &tOptionsSet::hsIntName, &tOptionsSet::hsIntJump,
        &tOptionsSet::hsExpTime, &tOptionsSet::hsExp3bvs, &tOptionsSet::hsExpName, &tOptionsSet::hsExpJump})
    record.*field = current.*field;
  return record;
}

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

void TOptions_window::ApplyOptionsWindow() {
  for (TPreferencesPage* page : pageWidgets_) page->Apply(Options);
  counters_->StoreTemplate();
  RefreshCounters();
  if (main_ != nullptr) main_->RefreshPlayerPanel();
  MainView().PaintBoard();
  MainView().ApplyAlwaysOnTop();
  LoadLanguageFile();
  ApplyCaptions();
}

void TOptions_window::ApplyBtnClick() {
  if (!AcceptTypedValues()) return;
  // After Default, the fields that are not on the window take their defaults too.
  if (defaultsPending_) Options = DefaultRecord(Options);
  defaultsPending_ = false;
  ApplyOptionsWindow();
  SetGameClock(Options.doZeroTimer0 ? 0 : 1, 0);
  MainView().ReloadInterface();
  MainView().PaintChangedCells();
  SaveAppliedOptions();
  LoadOptionsWindow();
  DebugLog("preferences applied");
  DebugLog("close preferences window");
  CloseAfterApply();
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
  return AcceptFileSize();
}

// The configuration file of the values shown must be one the program reads
// back; else Apply stops on the page of the field that makes it too long.
bool TOptions_window::AcceptFileSize() {
  tOptionsSet record = defaultsPending_ ? DefaultRecord(Options) : Options;
  const TGameMode mode = GameMode;  // taking the level button's value sets the level too
  for (TPreferencesPage* page : pageWidgets_) page->Apply(record);
  GameMode = mode;
  const TOptionDescriptor* field = ConfigFieldTooLong(record);
  if (field == nullptr) return true;
  ShowNote(ConfigFieldTooLongText(*field));
  SelectPage(field->ui.page);
  if (QWidget* control = Control(field->ui.control)) control->setFocus();
  return false;
}

// The file is read back at once; when it could not be written the applied
// record stays (reading the old file would silently undo the Apply).
void TOptions_window::SaveAppliedOptions() {
  std::string reason;
  if (SaveOptions(&reason)) {
    LoadOptions();
    return;
  }
  ShowNote(Caption(kCapThePreferencesCouldNotBe) + "\r\n" +
           (std::filesystem::path(Options.LastPath) / kConfigFileName).string() + "\r\n\r\n" + reason +
           "\r\n" + Caption(kCapTheChangesHoldUntilThe));
}

void TOptions_window::CloseAfterApply() {
  GameFlow().StopGame();
  ShowMainWindow();
  LoadLanguageFile();
  ApplyCaptions();
  hide();
  ShowCountersPerOption();
  if (IsUnofficialGame()) GameFlow().ClickNew();
}

void TOptions_window::DefaultBtnClick() {
  ApplyBtn->setFocus();
  if (!Confirm(std::string(kResetQuestion))) return;
  // The controls show the defaults; the record changes only on Apply, so
  // Cancel keeps the player's settings.
  defaultsPending_ = true;
  LoadControls(DefaultRecord(Options), false);
  SelectPage(TOptionsPage::Player);
}

void TOptions_window::CancelBtnClick() {
  defaultsPending_ = false;
  GameFlow().StopGame();
  ShowMainWindow();
  hide();
}

void TOptions_window::ExitBtnClick() {
  defaultsPending_ = false;
  ShowMainWindow();
  hide();
  ShowCountersPerOption();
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
  GameFlow().StopGame();
  HideCountersWindow();
  GameFlow().ClickNew();
  HideCountersWindow();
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
