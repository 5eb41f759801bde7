#pragma once
// The System page: the process and window switches, and the buttons that
// ask the desktop tools for the centring, the replay file type and the
// desktop shortcut.

#include "gui/preferences/PreferencesPage.h"

namespace qv {

class TSystemPage : public TPreferencesPage {
 public:
  TSystemPage(TPreferencesHost& host, QWidget* parent);

 protected:
  void BuildExtras(QVBoxLayout& layout) override;
};

}  // namespace qv
