#pragma once
// The IRC Script page: the chat text format and colours, the templates and
// the list of counters indicators left out of the chat texts.

#include "gui/preferences/PreferencesPage.h"

namespace qv {

class TIrcScriptPage : public TPreferencesPage {
 public:
  TIrcScriptPage(TPreferencesHost& host, QWidget* parent);

  // "<-": after a Yes, the exclude list holds the caption of every row of
  // the counters window; the record changes only on Apply.
  void sbflushlistClick();

 protected:
  void BuildExtras(QVBoxLayout& layout) override;
  QWidget* BuildSpecialControl(const TOptionDescriptor& d) override;
  void LoadSpecial(const TBound& b, const tOptionsSet& record) override;
  void ApplySpecial(const TBound& b, tOptionsSet& record) override;
  void UpdateEnabling() override;

 private:
  TMemo* mCntExcludeList = nullptr;
  QPushButton* sbflushlist = nullptr;
};

}  // namespace qv
