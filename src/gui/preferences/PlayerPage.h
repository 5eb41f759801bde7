#pragma once
// The Player page: the player's identification, names and country.

#include <string>

#include "gui/preferences/PreferencesPage.h"

class QComboBox;
class QLineEdit;

namespace qv {

class TPlayerPage : public TPreferencesPage {
 public:
  TPlayerPage(TPreferencesHost& host, QWidget* parent);

  // The identification text as typed.
  std::string IdText() const;
  // The keyboard goes to the identification text.
  void FocusIdText();

 protected:
  void BuildExtras(QVBoxLayout& layout) override;
  QWidget* BuildSpecialControl(const TOptionDescriptor& d) override;
  void LoadSpecial(const TBound& b, const tOptionsSet& record) override;
  void ApplySpecial(const TBound& b, tOptionsSet& record) override;

 private:
  void LoadCountry(uint8_t number);

  QComboBox* boxCountry = nullptr;
};

}  // namespace qv
