// The preferences window's tools: the help notes, the counters template
// editor with its load and save, the chat exclude list filling, the
// language file list and the System page's desktop buttons.
#include "gui/preferences/FOptions.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/DebugProtocol.h"
#include "base/Decimal.h"
#include "base/FCap.h"
#include "base/SafeFile.h"
#include "counters/CounterTemplate.h"
#include "counters/CountersWindow.h"
#include "gui/kit/Memo.h"
#include "gui/kit/QtText.h"
#include "shell/LanguageFile.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFillQuestion =
    "This will fill the list with ALL indicators from Counters window. You will need to edit it manuallu to "
    "leave "
    "only those indicators, which you do not want to see in the IRC scripts. Continue?";

// The notes of the "!!!" buttons.
std::string SaveRulesNote() {
  return Caption(180);
}
std::string CheatModeNote() {
  return Caption(179);
}
std::string TemplateNote() {
  return "Counter Indicator format (1 Line):\r\ntemplate:\r\n\t(show_case_status) caption_template | "
         "formula_template\r\nexample:\r\n\tREP <3bv/s_caption>|<3bv>/<time>\r\noutput:\r\n\t3BV/s    "
         "2,83\r\n\r\n" +
         Caption(313);
}
std::string ChatNote() {
  return "Read Help file to know more about game text information autocopying for IRC clients. This "
         "includes:\r\n\r\n   color formats\r\n   templates for autocopying\r\n   exclude list of counters "
         "window "
         "indicators";
}

}  // namespace

std::string PasteRefusedText(const TMemo& memo) {
  return "The text was not inserted: it would make this text longer than " +
         DecimalText(memo.maxStoredBytes()) + " bytes, more than the program keeps.";
}

std::string TemplateTooLongText() {
  return "The counters template is longer than " + DecimalText(kMaxCounterTemplateBytes) +
         " bytes, more than the program can read back. Shorten it and apply again.";
}

std::string TemplateLineCountText(const QString& memoText) {
  qsizetype lines = memoText.isEmpty() ? 0 : memoText.count('\n') + 1;
  if (memoText.endsWith('\n')) --lines;
  return "[ " + std::to_string(lines) + " ]";
}

void TOptions_window::BuildPageExtras(TOptionsPage page, QWidget* widget, QVBoxLayout* layout) {
  auto note = [this, widget](const char* name, std::string (*text)()) {
    QPushButton* b = AddButton(widget, name, "!!!", [this, text] { ShowNote(text()); });
    b->setFixedWidth(32);
    return b;
  };
  auto noteRow = [&](const char* name, std::string (*text)()) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(note(name, text));
    layout->addLayout(row);
  };
  switch (page) {
    case TOptionsPage::Player:
      noteRow("sb1", SaveRulesNote);
      break;
    case TOptionsPage::CheatMode:
      noteRow("sb3", CheatModeNote);
      break;
    case TOptionsPage::Automation:
      noteRow("sb4", SaveRulesNote);
      break;
    case TOptionsPage::System:
      for (auto [name, key] :
           {std::pair{"sbJustifyByCenter", 168}, {"sbRegQVFext", 169}, {"sbShortcut", 170}}) {
        const std::string tool = name;
        QPushButton* b = AddButton(widget, name, QText(Caption(key)), [this, tool] {
          for (const TToolSignal& t : kToolSignals)
            if (tool == t.button && Listened(t.signal)) emit(this->*t.signal)();
        });
        b->setEnabled(false);  // until something listens
        layout->addWidget(b);
      }
      break;
    case TOptionsPage::Language: {
      QLabel* translate = AddLabel(widget, "mTranslateMe", 357, {});
      translate->setWordWrap(true);
      layout->addWidget(translate);
      break;
    }
    case TOptionsPage::Counters:
      BuildCountersEditor(widget, layout);
      break;
    case TOptionsPage::IrcScript: {
      auto* row = new QHBoxLayout;
      sbflushlist = AddButton(widget, "sbflushlist", "<-", [this] { sbflushlistClick(); });
      sbflushlist->setFixedWidth(32);
      row->addWidget(sbflushlist);
      row->addStretch(1);
      for (const char* name : {"sb5", "SpeedButton1"}) row->addWidget(note(name, ChatNote));
      layout->addLayout(row);
      break;
    }
    default:
      break;
  }
}

void TOptions_window::BuildCountersEditor(QWidget* page, QVBoxLayout* layout) {
  auto* head = new QHBoxLayout;
  head->addWidget(AddLabel(page, "lcounterstext", 312, {}));
  head->addStretch(1);
  lpos = AddLabel(page, "lpos", -1, "[ 0 ]");
  head->addWidget(lpos);
  layout->addLayout(head);
  mtemplate = new TMemo(page, kMaxCounterTemplateBytes);
  mtemplate->setObjectName("mtemplate");
  mtemplate->setLineWrapMode(QPlainTextEdit::NoWrap);
  mtemplate->setTabChangesFocus(true);
  controls_.emplace("mtemplate", mtemplate);
  mtemplate->installEventFilter(this);
  mtemplate->viewport()->installEventFilter(this);
  connect(mtemplate, &QPlainTextEdit::textChanged, this, [this] { UpdateTemplateLineCount(); });
  connect(mtemplate, &TMemo::InsertRefused, this, [this] { ShowNote(PasteRefusedText(*mtemplate)); });
  layout->addWidget(mtemplate, 1);
  auto* buttons = new QHBoxLayout;
  sbAddFormula = AddButton(page, "sbAddFormula", QText(Caption(317)), [this] { sbAddFormulaClick(); });
  sbAddFormula->setEnabled(false);  // until something listens
  sbSaveCnt = AddButton(page, "sbSaveCnt", QText(Caption(295)), [this] { sbSaveCntClick(); });
  sbLoadCnt = AddButton(page, "sbLoadCnt", QText(Caption(296)), [this] { sbLoadCntClick(); });
  QPushButton* help = AddButton(page, "sb2", "!!!", [this] { ShowNote(TemplateNote()); });
  help->setFixedWidth(32);
  for (QPushButton* b : {sbAddFormula, sbSaveCnt, sbLoadCnt}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(help);
  layout->addLayout(buttons);
}

const TOptions_window::TToolSignal TOptions_window::kToolSignals[4] = {
    {"sbAddFormula", &TOptions_window::formulaBuilderRequested},
    {"sbJustifyByCenter", &TOptions_window::centringRequested},
    {"sbRegQVFext", &TOptions_window::replayFileTypeRequested},
    {"sbShortcut", &TOptions_window::desktopShortcutRequested},
};

bool TOptions_window::Listened(void (TOptions_window::*signal)()) const {
  return isSignalConnected(QMetaMethod::fromSignal(signal));
}

void TOptions_window::EnableListenedTools() {
  for (const TToolSignal& t : kToolSignals)
    if (QWidget* b = findChild<QWidget*>(t.button)) b->setEnabled(Listened(t.signal));
}

void TOptions_window::connectNotify(const QMetaMethod& signal) {
  QWidget::connectNotify(signal);
  EnableListenedTools();
}

void TOptions_window::ShowNote(const std::string& text) {
  if (showInfo) {
    showInfo(text);
    return;
  }
  QMessageBox box(QMessageBox::Information, windowTitle(), QText(text).replace("\r\n", "\n"),
                  QMessageBox::Yes, this);
  box.exec();
}

bool TOptions_window::eventFilter(QObject* watched, QEvent* event) {
  if (mtemplate != nullptr && (watched == mtemplate || watched == mtemplate->viewport())) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)
      UpdateTemplateLineCount();
  }
  return QWidget::eventFilter(watched, event);
}

void TOptions_window::UpdateTemplateLineCount() {
  lpos->setText(QText(TemplateLineCountText(mtemplate->toPlainText())));
}

std::vector<std::string> TOptions_window::TemplateEditorLines() const {
  const QString text = mtemplate->toPlainText();
  std::vector<std::string> lines;
  if (text.isEmpty()) return lines;
  QStringList parts = text.split('\n');
  if (text.endsWith('\n')) parts.removeLast();
  for (const QString& line : parts) lines.push_back(StdText(line));
  return lines;
}

void TOptions_window::AppendTemplateLine(const std::string& line) {
  QString text = mtemplate->toPlainText();
  if (!text.isEmpty() && !text.endsWith('\n')) text += '\n';
  mtemplate->setPlainText(text + QText(line));
}

void TOptions_window::FormulaBuilderClosed(bool applied) {
  if (applied) SelectPage(TOptionsPage::Counters);
  setEnabled(true);
  show();
  raise();
  activateWindow();
  if (applied) mtemplate->setFocus();
}

void TOptions_window::sbAddFormulaClick() {
  std::vector<std::string> lines = TemplateEditorLines();
  if (DeleteEmptyTemplateLines(lines) > 0) {
    QStringList kept;
    for (const std::string& l : lines) kept << QText(l);
    mtemplate->setPlainText(kept.join('\n'));
  }
  if (!Listened(&TOptions_window::formulaBuilderRequested)) return;
  setEnabled(false);
  emit formulaBuilderRequested();
}

void TOptions_window::sbSaveCntClick() {
  const std::string name = chooseTemplateFile ? chooseTemplateFile(true) : std::string();
  if (name.empty()) return;
  // A file that Load would refuse is not written.
  const std::string text = JoinTemplateText(TemplateEditorLines());
  if (text.size() > kMaxCounterTemplateBytes) {
    ShowNote(TemplateTooLongText());
    DebugLog("#error: counters template file: longer than " + DecimalText(kMaxCounterTemplateBytes) +
             " bytes");
    return;
  }
  if (WriteFileSafely(fs::path(name), text)) {
    DebugLog("counters template file saved");
    return;
  }
  ShowNote(Caption(290));
  DebugLog("#error: counters template file: " + Caption(290));
}

void TOptions_window::sbLoadCntClick() {
  if (confirm && confirm(Caption(329))) sbSaveCntClick();
  const std::string name = chooseTemplateFile ? chooseTemplateFile(false) : std::string();
  if (name.empty()) return;
  const auto file = ReadWholeFile<std::string>(fs::path(name), kMaxCounterTemplateBytes);
  // Decoded 8-bit text can grow past what the template may hold.
  const std::vector<std::string> read = file.status == TReadStatus::Ok
                                            ? SplitTemplateText(DecodeLanguageText(file.bytes))
                                            : std::vector<std::string>{};
  if (file.status != TReadStatus::Ok || JoinTemplateText(read).size() > kMaxCounterTemplateBytes) {
    ShowNote(Caption(291));
    DebugLog("#error: counters template file: " + Caption(291));
    return;
  }
  QStringList lines;
  for (const std::string& line : read) lines << QText(line);
  mtemplate->setPlainText(lines.join('\n'));
  DebugLog("counters template file loaded");
}

void TOptions_window::sbflushlistClick() {
  if (!confirm || !confirm(std::string(kFillQuestion))) return;
  try {
    const TCountersGrid& grid = CountersGrid();
    QStringList captions;
    for (size_t i = 0; i < grid.rows.size() && i < static_cast<size_t>(grid.shownRows); ++i)
      captions << QText(grid.rows[i].caption);
    mCntExcludeList->setPlainText(captions.join('\n'));
    DebugLog("#irc counters exclude list filled");
  } catch (...) {
    ShowNote("err");
  }
}

// Each entry shows its file name and, beside it, the language its header
// names; the file name itself is kept as the entry's data.
void TOptions_window::ReloadLanguageList() {
  const QString selected = LanguageFileOf(LangFLB->currentItem());
  const QSignalBlocker block(LangFLB);
  LangFLB->clear();
  for (const std::string& name : LanguageFilesIn(Options.LastPath)) {
    const std::string language = LanguageNameOf(fs::path(Options.LastPath) / name);
    auto* item = new QListWidgetItem(QText(language.empty() ? name : name + "  (" + language + ")"), LangFLB);
    item->setData(Qt::UserRole, QText(name));
  }
  SelectLanguageFile(selected);
}

QString TOptions_window::LanguageFileOf(const QListWidgetItem* item) {
  return item != nullptr ? item->data(Qt::UserRole).toString() : QString();
}

void TOptions_window::SelectLanguageFile(const QString& name) {
  for (int row = 0; !name.isEmpty() && row < LangFLB->count(); ++row)
    if (LanguageFileOf(LangFLB->item(row)) == name) {
      LangFLB->setCurrentRow(row);
      return;
    }
}

}  // namespace qv
