#pragma once
// The Game Style page: the start-up level as three option buttons, the
// skins, the marks and the board clearance.

#include "gui/preferences/PreferencesPage.h"

class QButtonGroup;

namespace qv {

class TGameStylePage : public TPreferencesPage {
 public:
  TGameStylePage(TPreferencesHost& host, QWidget* parent);

  // Checks the button of level 0, 1 or 2; any other level clears all three.
  void CheckLevelButton(int level);

 protected:
  QWidget* BuildSpecialControl(const TOptionDescriptor& d) override;
  void LoadSpecial(const TBound& b, const tOptionsSet& record) override;
  void ApplySpecial(const TBound& b, tOptionsSet& record) override;

 private:
  QButtonGroup* levels_ = nullptr;
};

}  // namespace qv
