// The IRC Script page's exclude list: one caption per memo line, stored
// with escaped line breaks.
#include "gui/preferences/IrcScriptPage.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/DebugProtocol.h"
#include "base/Decimal.h"
#include "base/FCap.h"
#include "counters/CountersWindow.h"
#include "gui/kit/Memo.h"
#include "gui/kit/QtText.h"
#include "shell/ConfigFile.h"

namespace qv {
namespace {

// Confirm shows this question before the fill. A No returns at once and leaves the memo as it was.
constexpr std::string_view kFillQuestion =
    "This will fill the list with ALL indicators from Counters window. You will need to edit it manuallu to "
    "leave "
    "only those indicators, which you do not want to see in the IRC scripts. Continue?";

// The note of the "!!!" buttons.
std::string ChatNote() {
  return "Read Help file to know more about game text information autocopying for IRC clients. This "
         "includes:\r\n\r\n   color formats\r\n   templates for autocopying\r\n   exclude list of counters "
         "window "
         "indicators";
}

// The memo text of a stored multi-line value, and back.
QString MemoText(const std::string& stored) {
  // The stored text is unescaped first. CRLF pairs are then turned into '\n', the line break the
  // plain text edit uses.
  QString text = QText(UnescapeLineBreaks(stored));
  return text.replace("\r\n", "\n");
}

std::string StoredMemo(const QPlainTextEdit& memo) {
  QString text = memo.toPlainText();
  // StoredMemo reverses MemoText: memo lines "A" and "B" become "A\r\nB" before EscapeLineBreaks,
  // so a load followed by an Apply stores the same text.
  return EscapeLineBreaks(StdText(text.replace('\n', "\r\n")));
}

}  // namespace

TIrcScriptPage::TIrcScriptPage(TPreferencesHost& host, QWidget* parent)
    : TPreferencesPage(TOptionsPage::IrcScript, host, parent) {}

QWidget* TIrcScriptPage::BuildSpecialControl(const TOptionDescriptor& d) {
  if (UiOf(d).kind != TOptionControl::Memo) return nullptr;
  mCntExcludeList = new TMemo(this);
  mCntExcludeList->setLineWrapMode(QPlainTextEdit::NoWrap);
  mCntExcludeList->setTabChangesFocus(true);
  // When the memo refuses an insert, the host shows a note built from PasteRefusedText of the
  // memo.
  connect(mCntExcludeList, &TMemo::InsertRefused, this,
          [this] { Host().ShowNote(PasteRefusedText(*mCntExcludeList)); });
  Register(mCntExcludeList, UiOf(d).control);
  return mCntExcludeList;
}

void TIrcScriptPage::BuildExtras(QVBoxLayout& layout) {
  auto* row = new QHBoxLayout;
  sbflushlist = AddButton("sbflushlist", -1, "<-", [this] { sbflushlistClick(); });
  sbflushlist->setFixedWidth(32);
  row->addWidget(sbflushlist);
  row->addStretch(1);
  // Both buttons show the same ChatNote text.
  for (const char* name : {"sb5", "SpeedButton1"}) row->addWidget(AddNoteButton(name, ChatNote));
  layout.addLayout(row);
}

void TIrcScriptPage::LoadSpecial(const TBound& b, const tOptionsSet& record) {
  // Only the memo is handled here; other bound controls are ignored. OptionText gives the record's
  // string field for the descriptor.
  if (b.control == mCntExcludeList) mCntExcludeList->setPlainText(MemoText(*OptionText(record, *b.d)));
}

void TIrcScriptPage::ApplySpecial(const TBound& b, tOptionsSet& record) {
  // The record changes only here, on Apply. The fill button edits the memo alone.
  if (b.control == mCntExcludeList) *OptionText(record, *b.d) = StoredMemo(*mCntExcludeList);
}

void TIrcScriptPage::UpdateEnabling() {
  TPreferencesPage::UpdateEnabling();
  // After the base call, the fill button copies the memo's enabled state, so it is usable exactly
  // when the memo is. The layout table ties the memo's enabling to cbCountersExcludeList.
  sbflushlist->setEnabled(mCntExcludeList->isEnabled());
}

void TIrcScriptPage::sbflushlistClick() {
  if (!Host().Confirm(std::string(kFillQuestion))) return;
  try {
    const TCountersGrid& grid = CountersGrid();
    QStringList captions;
    // The loop stops at whichever is smaller, the grid's row count or shownRows. For example, 20
    // rows with shownRows 12 give 12 captions.
    for (size_t i = 0; i < grid.rows.size() && i < static_cast<size_t>(grid.shownRows); ++i)
      captions << QText(grid.rows[i].caption);
    // The list is filled whole or not at all, within the box's bound.
    const QString text = captions.join('\n');
    // The size checked is the stored size, compared with the memo's byte bound. A list that is too
    // long only shows the note naming the bound, and the memo keeps its old text.
    if (StoredTextBytes(text) > mCntExcludeList->MaxStoredBytes()) {
      Host().ShowNote(Caption(kCapTheListWasNotFilled, {DecimalText(mCntExcludeList->MaxStoredBytes())}));
      return;
    }
    mCntExcludeList->setPlainText(text);
    DebugLog("#irc counters exclude list filled");
  } catch (...) {
    // Any exception thrown while reading the grid or filling the memo ends in a short note instead
    // of leaving the handler.
    Host().ShowNote("err");
  }
}

}  // namespace qv
