// The preferences window's work: record to controls and back, the openers,
// Apply, Default, Cancel and the other ways of closing, and the rules that
// tie controls together (enabling, notes).
#include "gui/preferences/FOptions.h"

#include <algorithm>
#include <filesystem>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "base/CaptionBindings.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/MainView.h"
#include "counters/CounterTemplate.h"
#include "counters/CountersWindow.h"
#include "engine/GameClock.h"
#include "engine/GameFlow.h"
#include "engine/GameState.h"
#include "engine/GameTexts.h"
#include "gui/kit/Memo.h"
#include "gui/kit/QtText.h"
#include "gui/kit/WindowPlacement.h"
#include "gui/main/MainWindow.h"
#include "shell/ConfigFile.h"
#include "shell/LanguageFile.h"

namespace qv {
namespace {

constexpr std::string_view kBadPlayerId = "Player ID text is not correct. Please, retype it in.";
constexpr std::string_view kResetQuestion = "Are you sure you want to reset the Preferences?";

// The memo text of a stored multi-line value, and back.
QString MemoText(const std::string& stored) {
  QString text = QText(UnescapeLineBreaks(stored));
  return text.replace("\r\n", "\n");
}

std::string StoredMemo(const QPlainTextEdit* memo) {
  QString text = memo->toPlainText();
  return EscapeLineBreaks(StdText(text.replace('\n', "\r\n")));
}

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
  for (const TBound& b : bound_) {
    if (b.d->ui.kind != TOptionControl::Spin) continue;
    const int64_t v = GetOptionNumber(Options, *b.d);
    SetOptionNumber(Options, *b.d, std::clamp(v, b.d->minValue, b.d->maxValue));
  }
  LoadControls(Options, true);
}

void TOptions_window::LoadControls(const tOptionsSet& record, bool fromRecord) {
  if (fromRecord && main_ != nullptr) {
    const char* formats[3] = {"ircfrmtmircBtn", "ircfrmtCGIBtn", "ircfrmtTXTBtn"};
    for (int i = 0; i < 3; ++i)
      if (QAction* item = main_->Command(formats[i])) item->setChecked(record.doIRCtype == i);
  }
  LoadCountersTemplate();
  {
    const QSignalBlocker block(mtemplate);
    QStringList lines;
    for (const std::string& line : CounterTemplateLines()) lines << QText(line);
    mtemplate->setPlainText(lines.join('\n'));
  }
  UpdateTemplateLineCount();
  for (const TBound& b : bound_) LoadControl(b, record);
  // The noted boxes show their colour whether or not they changed.
  for (const TBound& b : bound_)
    if (b.d->ui.note.value >= 0 && b.d->ui.note.red) {
      const bool marked = GetOptionNumber(record, *b.d) == b.d->ui.note.value;
      b.control->setStyleSheet(marked ? "color: red;" : "");
    }
  UpdateEnabling();
  if (fromRecord) {
    if (main_ != nullptr) main_->RefreshPlayerPanel();
    MainView().PaintTimer();
  }
}

void TOptions_window::LoadControl(const TBound& b, const tOptionsSet& record) {
  const TOptionDescriptor& d = *b.d;
  const int64_t number = GetOptionNumber(record, d);
  switch (d.ui.kind) {
    case TOptionControl::CheckBox: {
      // Loading is no click: no note pops up (the colours follow in LoadControls).
      const QSignalBlocker block(b.control);
      static_cast<QCheckBox*>(b.control)->setChecked(number != 0);
      break;
    }
    case TOptionControl::Edit: {
      auto* edit = static_cast<QLineEdit*>(b.control);
      edit->setText(QText(*OptionText(record, d)));
      edit->setCursorPosition(0);  // a long template shows its beginning
      break;
    }
    case TOptionControl::Spin:
      static_cast<QSpinBox*>(b.control)->setValue(static_cast<int>(number));
      break;
    case TOptionControl::List: {
      auto* list = static_cast<QComboBox*>(b.control);
      list->setCurrentIndex(number < list->count() ? static_cast<int>(number) : -1);
      break;
    }
    case TOptionControl::CountryList:
      LoadCountry(static_cast<uint8_t>(number), true);
      break;
    case TOptionControl::LevelButtons:
      CheckLevelButton(number == 0 ? 0 : number == 1 ? 1 : 2);
      break;
    case TOptionControl::FileList: {
      ReloadLanguageList();
      SelectLanguageFile(QText(*OptionText(record, d)));
      break;
    }
    case TOptionControl::Memo:
      static_cast<QPlainTextEdit*>(b.control)->setPlainText(MemoText(*OptionText(record, d)));
      break;
    case TOptionControl::None:
      break;
  }
}

void TOptions_window::LoadCountry(uint8_t number, bool log) {
  if (number < kCountryCount) {
    boxCountry->setCurrentIndex(boxCountry->findText(QText(CountryNames()[number]), Qt::MatchExactly));
    return;
  }
  boxCountry->setCurrentIndex(0);
  if (log) DebugLog("# options reload interface - incorrect country number value");
}

void TOptions_window::CheckLevelButton(int level) {
  QAbstractButton* button = levels_->button(level);
  if (button != nullptr) {
    button->setChecked(true);
    return;
  }
  levels_->setExclusive(false);
  for (QAbstractButton* b : levels_->buttons()) b->setChecked(false);
  levels_->setExclusive(true);
}

void TOptions_window::ApplyControl(const TBound& b) {
  const TOptionDescriptor& d = *b.d;
  switch (d.ui.kind) {
    case TOptionControl::CheckBox:
      SetOptionNumber(Options, d, static_cast<QCheckBox*>(b.control)->isChecked());
      break;
    case TOptionControl::Edit:
      *OptionText(Options, d) = StdText(static_cast<QLineEdit*>(b.control)->text().left(d.ui.maxLength));
      break;
    case TOptionControl::Spin: {
      auto* spin = static_cast<QSpinBox*>(b.control);
      bool number = false;
      const int typed = spin->cleanText().toInt(&number);
      SetOptionNumber(Options, d,
                      number ? std::clamp(typed, spin->minimum(), spin->maximum()) : spin->minimum());
      break;
    }
    case TOptionControl::List: {
      const int index = static_cast<QComboBox*>(b.control)->currentIndex();
      SetOptionNumber(Options, d, index < 0 ? 255 : index);
      break;
    }
    case TOptionControl::CountryList:
      SetOptionNumber(Options, d, std::max(0, CountryNumberOfName(StdText(boxCountry->currentText()))));
      break;
    case TOptionControl::LevelButtons:
      SetOptionNumber(Options, d, std::max(0, levels_->checkedId()));
      GameMode = static_cast<TGameMode>(Options.doStartUpMode);
      break;
    case TOptionControl::FileList: {
      std::string& name = *OptionText(Options, d);
      name.clear();
      if (LangFLB->count() == 0) break;
      if (LangFLB->currentRow() <= 0) LangFLB->setCurrentRow(0);
      name = StdText(LanguageFileOf(LangFLB->currentItem()));
      break;
    }
    case TOptionControl::Memo:
      *OptionText(Options, d) = StoredMemo(static_cast<QPlainTextEdit*>(b.control));
      break;
    case TOptionControl::None:
      break;
  }
}

void TOptions_window::ApplyOptionsWindow() {
  for (const TBound& b : bound_) ApplyControl(b);
  // The template editor is the template from now on (an unchanged template
  // stays as it is, and so does a file that was refused).
  std::vector<std::string> lines = TemplateEditorLines();
  if (lines != CounterTemplateLines()) SetCounterTemplateLines(std::move(lines));
  SaveCountersTemplate();
  RefreshCounters();
  if (main_ != nullptr) main_->RefreshPlayerPanel();
  MainView().PaintBoard();
  MainView().ApplyAlwaysOnTop();
  LoadLanguageFile();
  ApplyCaptions();
}

void TOptions_window::ApplyBtnClick() {
  if (!IsPlayerIdAllowed(StdText(edIdText->text()))) {
    ShowNote(std::string(kBadPlayerId));
    SelectPage(TOptionsPage::Player);
    edIdText->setFocus();
    return;
  }
  // A changed template is stored only when the program can read it back.
  if (const std::vector<std::string> lines = TemplateEditorLines();
      lines != CounterTemplateLines() && !TemplateFitsFile(lines)) {
    ShowNote(TemplateTooLongText());
    SelectPage(TOptionsPage::Counters);
    mtemplate->setFocus();
    return;
  }
  // After Default, the fields that are not on the window take their defaults too.
  if (defaultsPending_) Options = DefaultRecord(Options);
  defaultsPending_ = false;
  ApplyOptionsWindow();
  SetGameClock(Options.doZeroTimer0 ? 0 : 1, 0);
  MainView().ReloadInterface();
  MainView().PaintChangedCells();
  // The file is read back at once; when it could not be written the applied
  // record stays (reading the old file would silently undo the Apply).
  std::string reason;
  if (SaveOptions(&reason))
    LoadOptions();
  else
    ShowNote(Caption(373) + "\r\n" + (std::filesystem::path(Options.LastPath) / kConfigFileName).string() +
             "\r\n\r\n" + reason + "\r\n" + Caption(376));
  LoadOptionsWindow();
  DebugLog("preferences applied");
  DebugLog("close preferences window");
  GameFlow().StopGame();
  ShowMainWindow();
  LoadLanguageFile();
  ApplyCaptions();
  hide();
  if (Options.doShowCounters)
    ShowCountersWindow();
  else
    HideCountersWindow();
  if (IsUnofficialGame()) GameFlow().ClickNew();
}

void TOptions_window::DefaultBtnClick() {
  ApplyBtn->setFocus();
  if (!confirm || !confirm(std::string(kResetQuestion))) return;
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
  if (Options.doShowCounters)
    ShowCountersWindow();
  else
    HideCountersWindow();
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
  CheckLevelButton(GameMode <= gmExpert ? static_cast<int>(GameMode) : -1);
  if (!preferences) SelectPage(page);
  LoadOptionsWindow();
  ShowOverMainWindow(this, MainWindow());
  ApplyBtn->setFocus();
}

void TOptions_window::ConnectRules() {
  for (const TBound& b : bound_) {
    if (b.d->ui.kind != TOptionControl::CheckBox) continue;
    auto* box = static_cast<QCheckBox*>(b.control);
    const TOptionDescriptor* d = b.d;
    connect(box, &QCheckBox::toggled, this, [this, d](bool checked) { CheckBoxChanged(*d, checked); });
    if (d->ui.disabled) box->setEnabled(false);
  }
}

void TOptions_window::CheckBoxChanged(const TOptionDescriptor& d, bool checked) {
  const TOptionNote& note = d.ui.note;
  if (note.value >= 0) {
    const bool marked = checked == (note.value != 0);
    if (note.red) Control(d.ui.control)->setStyleSheet(marked ? "color: red;" : "");
    if (marked) ShowNote(std::string(note.text));
  }
  UpdateEnabling();
}

void TOptions_window::UpdateEnabling() {
  for (const TBound& b : bound_) {
    if (b.d->ui.enabledBy.empty()) continue;
    const TOptionDescriptor* by = FindOptionByName(b.d->ui.enabledBy);
    auto* box = by ? Control<QCheckBox>(by->ui.control) : nullptr;
    const bool on = box != nullptr && box->isChecked();
    b.control->setEnabled(on);
    if (QWidget* label = b.d->ui.label.empty() ? nullptr : Control(b.d->ui.label)) label->setEnabled(on);
  }
  sbflushlist->setEnabled(mCntExcludeList->isEnabled());
}

}  // namespace qv
