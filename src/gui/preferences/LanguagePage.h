#pragma once
// The Language page: the language files of the program folder, each shown
// with the language its header names.

#include "gui/preferences/PreferencesPage.h"

class QListWidget;
class QListWidgetItem;

namespace qv {

class TLanguagePage : public TPreferencesPage {
 public:
  TLanguagePage(TPreferencesHost& host, QWidget* parent);

  // The language files present now, also those copied while the window was open.
  void Shown() override;

 protected:
  void BuildExtras(QVBoxLayout& layout) override;
  QWidget* BuildSpecialControl(const TOptionDescriptor& d) override;
  void LoadSpecial(const TBound& b, const tOptionsSet& record) override;
  void ApplySpecial(const TBound& b, tOptionsSet& record) override;

 private:
  void ReloadLanguageList();
  void SelectLanguageFile(const QString& name);
  // The file name an entry stands for (its Qt::UserRole data).
  static QString LanguageFileOf(const QListWidgetItem* item);

  QListWidget* LangFLB = nullptr;
};

}  // namespace qv
