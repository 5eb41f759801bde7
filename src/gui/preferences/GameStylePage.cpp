// The Game Style page's level buttons Beg, Int and Exp stand for the levels
// 0, 1 and 2 of the start-up level.
#include "gui/preferences/GameStylePage.h"

#include <algorithm>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>

#include "base/CaptionKeys.h"
#include "base/FCap.h"
#include "gui/kit/QtText.h"

namespace qv {

TGameStylePage::TGameStylePage(TPreferencesHost& host, QWidget* parent)
    : TPreferencesPage(TOptionsPage::GameStyle, host, parent) {}

QWidget* TGameStylePage::BuildSpecialControl(const TOptionDescriptor& d) {
  // This page builds a control only for the level buttons; for any other kind it returns null.
  if (UiOf(d).kind != TOptionControl::LevelButtons) return nullptr;
  auto* box = new QWidget(this);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  levels_ = new QButtonGroup(this);
  struct TLevelButton {
    const char* name;
    int caption;
  };
  static constexpr TLevelButton kButtons[3] = {
      {"rBeg", kCapBeg0140}, {"rInt", kCapInt0141}, {"rExp", kCapExp0142}};
  // Each button's id in the group is its index i, which is also the level stored in the record. So
  // checkedId() maps straight back to 0, 1 or 2.
  for (int i = 0; i < 3; ++i) {
    auto* button = new QRadioButton(QText(Caption(kButtons[i].caption)), box);
    Register(button, kButtons[i].name, kButtons[i].caption);
    levels_->addButton(button, i);
    row->addWidget(button);
  }
  return box;
}

void TGameStylePage::LoadSpecial(const TBound& b, const tOptionsSet& record) {
  if (UiOf(*b.d).kind != TOptionControl::LevelButtons) return;
  const int64_t number = GetOptionNumber(record, *b.d);
  // Any value other than 0 or 1 checks Exp. For example, a stored 7 or -3 both check the button of
  // level 2.
  CheckLevelButton(number == 0 ? 0 : number == 1 ? 1 : 2);
}

void TGameStylePage::ApplySpecial(const TBound& b, tOptionsSet& record) {
  if (UiOf(*b.d).kind != TOptionControl::LevelButtons) return;
  // checkedId() is -1 when no button is checked. std::max turns that into 0, so an unchecked group
  // stores level 0.
  SetOptionNumber(record, *b.d, std::max(0, levels_->checkedId()));
}

void TGameStylePage::CheckLevelButton(int level) {
  QAbstractButton* button = levels_->button(level);
  if (button != nullptr) {
    button->setChecked(true);
    return;
  }
  // An exclusive group does not let its checked button be unchecked. Exclusivity is turned off
  // while all three buttons are cleared, then turned back on.
  levels_->setExclusive(false);
  for (QAbstractButton* b : levels_->buttons()) b->setChecked(false);
  levels_->setExclusive(true);
}

}  // namespace qv
