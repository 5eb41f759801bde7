#include "gui/kit/Dialogs.h"

#include <QInputDialog>

#include "base/Seams.h"
#include "gui/kit/WindowPlacement.h"

namespace qv {
namespace {

// A box opens centred over the window it belongs to, by outer sizes and kept
// on the screen, as every other window of the program does (the toolkit's own
// centring goes by the owner's client area and a guessed frame).
int RunOver(QDialog& box, QWidget* owner) {
  if (owner != nullptr) PlaceOver(&box, owner->window());
  return box.exec();
}

// Runs each box as the toolkit's modal message box.
class TMessageBoxes final : public IDialogs {
 public:
  bool Ask(const TBox& b) override {
    QMessageBox box(b.icon, b.title, b.text, QMessageBox::Yes | QMessageBox::No, b.owner);
    if (b.button != QMessageBox::NoButton) box.setDefaultButton(b.button);
    box.setTextFormat(b.format);
    return RunOver(box, b.owner) == QMessageBox::Yes;
  }
  void Tell(const TBox& b) override {
    QMessageBox box(b.icon, b.title, b.text, b.button, b.owner);
    box.setTextFormat(b.format);
    RunOver(box, b.owner);
  }
  std::optional<QString> AskText(const TTextBox& b) override {
    QInputDialog box(b.owner);
    box.setWindowTitle(b.title);
    box.setLabelText(b.prompt);
    box.setTextValue(b.text);
    if (RunOver(box, b.owner) != QDialog::Accepted) return std::nullopt;
    return box.textValue();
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
