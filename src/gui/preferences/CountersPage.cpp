// The Counters page's template editor: one template line per memo line;
// the count of lines follows every key, click and change.
#include "gui/preferences/CountersPage.h"

#include <filesystem>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/CaptionKeys.h"
#include "base/DebugProtocol.h"
#include "base/Decimal.h"
#include "base/FCap.h"
#include "base/SafeFile.h"
#include "counters/CounterTemplate.h"
#include "gui/kit/Memo.h"
#include "gui/kit/QtText.h"
#include "shell/LanguageFile.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The note of the "!!!" button.
std::string TemplateNote() {
  // The format guide is a fixed literal with CR LF line breaks and tabs, not taken from the
  // captions; only the closing pointer to the help file is a caption, so only that part follows
  // the chosen language.
  return "Counter Indicator format (1 Line):\r\ntemplate:\r\n\t(show_case_status) caption_template | "
         "formula_template\r\nexample:\r\n\tREP <3bv/s_caption>|<3bv>/<time>\r\noutput:\r\n\t3BV/s    "
         "2,83\r\n\r\n" +
         Caption(kCapReadTheHelpFileAbout);
}

}  // namespace

// The limit goes in as decimal text, so the note names the same byte count that Save and Load
// compare the joined template with.
std::string TemplateTooLongText() {
  return Caption(kCapTheCountersTemplateIsLonger, {DecimalText(kMaxCounterTemplateBytes)});
}

// Empty text is 0 lines, and otherwise it is one more than its line breaks, less one for a final
// break. So "a\nb" gives 2, "a\nb\n" gives 3 - 1 = 2, and "\n" gives 1, which agrees with the
// lines EditorLines returns.
std::string TemplateLineCountText(const QString& memoText) {
  qsizetype lines = memoText.isEmpty() ? 0 : memoText.count('\n') + 1;
  if (memoText.endsWith('\n')) --lines;
  return "[ " + std::to_string(lines) + " ]";
}

TCountersPage::TCountersPage(TPreferencesHost& host, QWidget* parent)
    : TPreferencesPage(TOptionsPage::Counters, host, parent) {}

void TCountersPage::BuildExtras(QVBoxLayout& layout) {
  BuildEditor(layout);
  BuildEditorButtons(layout);
}

void TCountersPage::BuildEditor(QVBoxLayout& layout) {
  auto* head = new QHBoxLayout;
  head->addWidget(AddLabel("lcounterstext", kCapCounterIndicators, {}));
  head->addStretch(1);
  // Starts with the count of an empty memo until the first UpdateLineCount.
  lpos = AddLabel("lpos", -1, "[ 0 ]");
  head->addWidget(lpos);
  layout.addLayout(head);
  mtemplate = new TMemo(this, kMaxCounterTemplateBytes);
  mtemplate->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Tab moves the focus instead of typing a tab character into a template line.
  mtemplate->setTabChangesFocus(true);
  Register(mtemplate, "mtemplate");
  // Key presses reach the memo itself, but mouse presses reach its viewport, so both are filtered
  // to catch every key and click.
  mtemplate->installEventFilter(this);
  mtemplate->viewport()->installEventFilter(this);
  connect(mtemplate, &QPlainTextEdit::textChanged, this, [this] { UpdateLineCount(); });
  connect(mtemplate, &TMemo::InsertRefused, this, [this] { Host().ShowNote(PasteRefusedText(*mtemplate)); });
  layout.addWidget(mtemplate, 1);
}

void TCountersPage::BuildEditorButtons(QVBoxLayout& layout) {
  auto* buttons = new QHBoxLayout;
  QPushButton* add = AddButton("sbAddFormula", kCapAddFormula, {}, [this] { sbAddFormulaClick(); });
  // Registered as the formula builder's button, so the host can enable it only while that tool has
  // work.
  Host().AddToolButton(TPreferencesTool::FormulaBuilder, add);
  QPushButton* save = AddButton("sbSaveCnt", kCapSave0295, {}, [this] { sbSaveCntClick(); });
  QPushButton* load = AddButton("sbLoadCnt", kCapLoad, {}, [this] { sbLoadCntClick(); });
  // The note's text is built by TemplateNote when asked for, so it uses the caption current at
  // that moment.
  QPushButton* help = AddNoteButton("sb2", TemplateNote);
  for (QPushButton* b : {add, save, load}) buttons->addWidget(b);
  // The stretch pushes the help button to the right end of the row.
  buttons->addStretch(1);
  buttons->addWidget(help);
  layout.addLayout(buttons);
}

// The memo sees a press before it handles it; a change the key makes is counted again through
// textChanged. The event is always passed on, so nothing is eaten here.
bool TCountersPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mtemplate || watched == mtemplate->viewport()) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)
      UpdateLineCount();
  }
  return TPreferencesPage::eventFilter(watched, event);
}

void TCountersPage::UpdateLineCount() {
  lpos->setText(QText(TemplateLineCountText(mtemplate->toPlainText())));
}

void TCountersPage::LoadTemplate() {
  LoadCountersTemplate();
  {
    // Without the blocker, filling the editor would raise textChanged. The braces end the block
    // before the single explicit recount below.
    const QSignalBlocker block(mtemplate);
    SetEditorLines(CounterTemplateLines());
  }
  UpdateLineCount();
}

bool TCountersPage::RefuseTooLongTemplate() {
  const std::vector<std::string> lines = EditorLines();
  // A template still equal to the stored one passes even when it would not fit, so only edits the
  // program could not read back stop Apply.
  if (lines == CounterTemplateLines() || TemplateFitsFile(lines)) return false;
  Host().ShowNote(TemplateTooLongText());
  return true;
}

void TCountersPage::FocusEditor() {
  mtemplate->setFocus();
}

void TCountersPage::SetEditorLines(const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text << QText(line);
  // Lines are joined with no final break, so n lines show a count of n, and an empty list leaves
  // the editor empty.
  mtemplate->setPlainText(text.join('\n'));
}

std::vector<std::string> TCountersPage::EditorLines() const {
  const QString text = mtemplate->toPlainText();
  std::vector<std::string> lines;
  if (text.isEmpty()) return lines;
  // Example: "a\n\n" splits into "a", "", ""; the last is dropped, giving {"a", ""}, so a
  // deliberate blank line survives.
  QStringList parts = text.split('\n');
  if (text.endsWith('\n')) parts.removeLast();
  for (const QString& line : parts) lines.push_back(StdText(line));
  return lines;
}

void TCountersPage::AppendTemplateLine(const std::string& line) {
  QString text = mtemplate->toPlainText();
  // Example: "a" becomes "a\nx" and "a\n" also becomes "a\nx"; an empty editor becomes just "x".
  if (!text.isEmpty() && !text.endsWith('\n')) text += '\n';
  mtemplate->setPlainText(text + QText(line));
}

void TCountersPage::sbAddFormulaClick() {
  std::vector<std::string> lines = EditorLines();
  // The editor is rewritten only when empty lines were actually removed, so an untouched template
  // keeps its text.
  if (DeleteEmptyTemplateLines(lines) > 0) SetEditorLines(lines);
  Host().RequestTool(TPreferencesTool::FormulaBuilder);
}

void TCountersPage::sbSaveCntClick() {
  const std::string name = Host().ChooseTemplateFile(true);
  // An empty name means the file chooser was cancelled.
  if (name.empty()) return;
  // A file that Load would refuse is not written.
  const std::string text = JoinTemplateText(EditorLines());
  // The joined text is checked against the same byte limit Load uses, so a saved file can always
  // be loaded again.
  if (text.size() > kMaxCounterTemplateBytes) {
    Host().ShowNote(TemplateTooLongText());
    DebugLog("#error: counters template file: longer than " + DecimalText(kMaxCounterTemplateBytes) +
             " bytes");
    return;
  }
  if (WriteFileSafely(fs::path(name), text)) {
    DebugLog("counters template file saved");
    return;
  }
  Host().ShowNote(Caption(kCapCannotSaveFile));
  DebugLog("#error: counters template file: " + Caption(kCapCannotSaveFile));
}

void TCountersPage::sbLoadCntClick() {
  // A save that is cancelled or fails does not stop the load that follows.
  if (Host().Confirm(Caption(kCapSaveTemplateFileFirst))) sbSaveCntClick();
  const std::string name = Host().ChooseTemplateFile(false);
  if (name.empty()) return;
  const auto file = ReadWholeFile<std::string>(fs::path(name), kMaxCounterTemplateBytes);
  // Decoded 8-bit text can grow past what the template may hold.
  const std::vector<std::string> read = file.status == TReadStatus::Ok
                                            ? SplitTemplateText(DecodeLanguageText(file.bytes))
                                            : std::vector<std::string>{};
  // A read failure or an over-long decoded text both leave the editor as it was.
  if (file.status != TReadStatus::Ok || JoinTemplateText(read).size() > kMaxCounterTemplateBytes) {
    Host().ShowNote(Caption(kCapCannotLoadFile));
    DebugLog("#error: counters template file: " + Caption(kCapCannotLoadFile));
    return;
  }
  // Not blocked, so textChanged updates the line count.
  SetEditorLines(read);
  DebugLog("counters template file loaded");
}

}  // namespace qv
