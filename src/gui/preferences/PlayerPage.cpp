// The Player page: the country list shows the names sorted, "(N/A)" first,
// and stores the country's number.
#include "gui/preferences/PlayerPage.h"

#include <algorithm>

#include <QComboBox>
#include <QLineEdit>

#include "base/DebugProtocol.h"
#include "gui/kit/QtText.h"

namespace qv {
TPlayerPage::TPlayerPage(TPreferencesHost& host, QWidget* parent)
    : TPreferencesPage(TOptionsPage::Player, host, parent) {}

std::string TPlayerPage::IdText() const {
  return StdText(findChild<QLineEdit*>("edIdText")->text());
}

void TPlayerPage::FocusIdText() {
  findChild<QLineEdit*>("edIdText")->setFocus();
}

void TPlayerPage::BuildExtras(QVBoxLayout& layout) {
  AddNoteRow(layout, "sb1", SaveRulesNote);
}

QWidget* TPlayerPage::BuildSpecialControl(const TOptionDescriptor& d) {
  // The country list is the only special kind here; every other kind gives nullptr.
  if (UiOf(d).kind != TOptionControl::CountryList) return nullptr;
  boxCountry = new QComboBox(this);
  // The items are in sorted name order, so an item's index is not the country number; LoadCountry
  // and ApplySpecial map through the name instead.
  for (std::string_view name : SortedCountryNames()) boxCountry->addItem(QText(name));
  Register(boxCountry, UiOf(d).control);
  return boxCountry;
}

void TPlayerPage::LoadSpecial(const TBound& b, const tOptionsSet& record) {
  // The stored number is narrowed to uint8_t, and LoadCountry then checks it against
  // kCountryCount.
  if (b.control == boxCountry) LoadCountry(static_cast<uint8_t>(GetOptionNumber(record, *b.d)));
}

void TPlayerPage::ApplySpecial(const TBound& b, tOptionsSet& record) {
  // The selected name is turned back into its country number; std::max turns a negative result
  // into 0 before it is stored.
  if (b.control == boxCountry)
    SetOptionNumber(record, *b.d, std::max(0, CountryNumberOfName(StdText(boxCountry->currentText()))));
}

void TPlayerPage::LoadCountry(uint8_t number) {
  if (number < kCountryCount) {
    // Sorting moved the items, so the country's name is looked up and the item with exactly that
    // text is selected.
    boxCountry->setCurrentIndex(boxCountry->findText(QText(CountryNames()[number]), Qt::MatchExactly));
    return;
  }
  // A number at or above kCountryCount selects the first item and is logged instead of being
  // shown.
  boxCountry->setCurrentIndex(0);
  DebugLog("# options reload interface - incorrect country number value");
}

}  // namespace qv
