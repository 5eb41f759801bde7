// The System page's tool buttons only ask the window for work; each stays
// disabled until the window has something that does it.
#include "gui/preferences/SystemPage.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "base/CaptionKeys.h"

namespace qv {

TSystemPage::TSystemPage(TPreferencesHost& host, QWidget* parent)
    : TPreferencesPage(TOptionsPage::System, host, parent) {}

void TSystemPage::BuildExtras(QVBoxLayout& layout) {
  struct TToolButton {
    const char* name;
    int key;
    TPreferencesTool tool;
  };
  for (const TToolButton& t :
       {TToolButton{"sbJustifyByCenter", kCapJustifyQuorvexWindowsByCenter, TPreferencesTool::Centring},
        {"sbRegQVFext", kCapRegisterQuorvexVideoFileQVF, TPreferencesTool::ReplayFileType},
        {"sbShortcut", kCapPutShortcutToTheDesktop, TPreferencesTool::DesktopShortcut}}) {
    const TPreferencesTool tool = t.tool;
    QPushButton* b = AddButton(t.name, t.key, {}, [this, tool] { Host().RequestTool(tool); });
    Host().AddToolButton(tool, b);
    layout.addWidget(b);
  }
}

}  // namespace qv
