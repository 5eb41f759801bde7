#include "gui/kit/Dialogs.h"

#include "base/Seams.h"

namespace qv {
namespace {

// Runs each box as the toolkit's modal message box.
class TMessageBoxes final : public IDialogs {
 public:
  bool Ask(const TBox& b) override {
    QMessageBox box(b.icon, b.title, b.text, QMessageBox::Yes | QMessageBox::No, b.owner);
    if (b.button != QMessageBox::NoButton) box.setDefaultButton(b.button);
    box.setTextFormat(b.format);
    return box.exec() == QMessageBox::Yes;
  }
  void Tell(const TBox& b) override {
    QMessageBox box(b.icon, b.title, b.text, b.button, b.owner);
    box.setTextFormat(b.format);
    box.exec();
  }
};

TSeam<IDialogs, TMessageBoxes> g_dialogs("Dialogs");

}  // namespace

IDialogs& Dialogs() {
  return g_dialogs.Get();
}

void SetDialogs(IDialogs* dialogs) {
  g_dialogs.Install(dialogs);
}

bool AskYesNo(QWidget* owner, const QString& title, const QString& question) {
  return Dialogs().Ask({.owner = owner, .title = title, .text = question, .icon = QMessageBox::Question});
}

void ShowInformation(QWidget* owner, const QString& title, const QString& text) {
  Dialogs().Tell({.owner = owner,
                  .title = title,
                  .text = text,
                  .icon = QMessageBox::Information,
                  .button = QMessageBox::Yes});
}

}  // namespace qv
