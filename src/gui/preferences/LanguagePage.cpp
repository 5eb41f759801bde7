// The Language page's file list: each entry shows its file name and, beside
// it, the language its header names; the file name is kept as its data.
#include "gui/preferences/LanguagePage.h"

#include <filesystem>

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "base/CaptionKeys.h"
#include "base/TextDecoding.h"
#include "gui/kit/QtText.h"
#include "shell/LanguageFile.h"

namespace qv {

TLanguagePage::TLanguagePage(TPreferencesHost& host, QWidget* parent)
    : TPreferencesPage(TOptionsPage::Language, host, parent) {}

void TLanguagePage::Shown() {
  // The list is rebuilt each time the page is shown, from the files present at that moment.
  ReloadLanguageList();
}

void TLanguagePage::BuildExtras(QVBoxLayout& layout) {
  QLabel* translate = AddLabel("mTranslateMe", kCapIfYouWishToTranslate, {});
  // The label's text is long, so it wraps to the page's width instead of widening it.
  translate->setWordWrap(true);
  layout.addWidget(translate);
}

QWidget* TLanguagePage::BuildSpecialControl(const TOptionDescriptor& d) {
  if (UiOf(d).kind != TOptionControl::FileList) return nullptr;
  LangFLB = new QListWidget(this);
  Register(LangFLB, UiOf(d).control);
  return LangFLB;
}

void TLanguagePage::LoadSpecial(const TBound& b, const tOptionsSet& record) {
  if (b.control != LangFLB) return;
  // The list is rebuilt before the stored name is looked up, so the name is matched against the
  // current files. A stored file that is gone leaves no entry selected.
  ReloadLanguageList();
  SelectLanguageFile(QText(*OptionText(record, *b.d)));
}

// An empty list stores no name; no entry or the first one selected stores the first.
void TLanguagePage::ApplySpecial(const TBound& b, tOptionsSet& record) {
  if (b.control != LangFLB) return;
  std::string& name = *OptionText(record, *b.d);
  // The name is cleared first, so an empty list stores an empty name.
  name.clear();
  if (LangFLB->count() == 0) return;
  // currentRow() is -1 when nothing is selected. Both -1 and 0 end on row 0, so the first entry is
  // stored.
  if (LangFLB->currentRow() <= 0) LangFLB->setCurrentRow(0);
  name = StdText(LanguageFileOf(LangFLB->currentItem()));
}

void TLanguagePage::ReloadLanguageList() {
  namespace fs = std::filesystem;
  // The chosen file is remembered before clear() and reselected afterwards. The blocker keeps the
  // list's signals quiet while it is rebuilt.
  const QString selected = LanguageFileOf(LangFLB->currentItem());
  const QSignalBlocker block(LangFLB);
  LangFLB->clear();
  for (const std::string& name : LanguageFilesIn(Options.LastPath)) {
    const std::string language = LanguageNameOf(fs::path(Options.LastPath) / name);
    const std::string file = ShownName(name);
    // An entry shows "file  (language)", or just the shown file name when the header names no
    // language. The item's data keeps the raw file name, which is the value SelectLanguageFile and
    // ApplySpecial compare and store.
    auto* item = new QListWidgetItem(QText(language.empty() ? file : file + "  (" + language + ")"), LangFLB);
    item->setData(Qt::UserRole, QText(name));
  }
  // When the remembered file is no longer listed, nothing is selected after the rebuild.
  SelectLanguageFile(selected);
}

QString TLanguagePage::LanguageFileOf(const QListWidgetItem* item) {
  return item != nullptr ? item->data(Qt::UserRole).toString() : QString();
}

void TLanguagePage::SelectLanguageFile(const QString& name) {
  // An empty name matches nothing. The first entry whose data equals the name is selected; with no
  // match, the current row stays as it was.
  for (int row = 0; !name.isEmpty() && row < LangFLB->count(); ++row)
    if (LanguageFileOf(LangFLB->item(row)) == name) {
      LangFLB->setCurrentRow(row);
      return;
    }
}

}  // namespace qv
