// The System page's tool buttons only ask the window for work; each stays
// disabled until the window finds something that does it.
#include "gui/preferences/SystemPage.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "base/CaptionKeys.h"

namespace qv {

TSystemPage::TSystemPage(TPreferencesHost& host, QWidget* parent)
    : TPreferencesPage(TOptionsPage::System, host, parent) {}

void TSystemPage::BuildExtras(QVBoxLayout& layout) {
  for (auto [name, key] : {std::pair{"sbJustifyByCenter", kCapJustifyQuorvexWindowsByCenter},
                           {"sbRegQVFext", kCapRegisterQuorvexVideoFileQVF},
                           {"sbShortcut", kCapPutShortcutToTheDesktop}}) {
    QPushButton* b = AddButton(name, key, {}, [this, name] { Host().RequestTool(name); });
    b->setEnabled(false);  // until something listens
    layout.addWidget(b);
  }
}

}  // namespace qv
