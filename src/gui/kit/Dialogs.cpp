#include "gui/kit/Dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QRegularExpression>
#include <QStringList>

#include "base/Seams.h"
#include "gui/kit/FontDialog.h"
#include "gui/kit/WindowPlacement.h"

namespace qv {
namespace {

// A box or chooser opens centred over the window it belongs to, by outer
// sizes and kept on the screen, as every other window of the program does.
// The toolkit's own centring works out where the frame's corner should go
// (over the owner's client area, with the frame guessed from another window)
// but moves the window before the window manager has framed it, when a move
// places the client area's corner: the box would stand a title bar's height
// (and a border's width) above and left of that place.
int RunOver(QDialog& box, QWidget* owner) {
  if (owner != nullptr) PlaceOver(&box, owner->window());
  return box.exec();
}

std::optional<QString> RunFileDialog(const TFileChoice& c, QFileDialog::AcceptMode accept,
                                     QFileDialog::FileMode mode) {
  QFileDialog dialog(c.owner, c.title, c.folder, DialogFilter(c.filter));
  dialog.setAcceptMode(accept);
  dialog.setFileMode(mode);
  if (mode == QFileDialog::Directory) dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !c.askReplace);
  dialog.setDefaultSuffix(c.defaultSuffix);
  if (!c.fileName.isEmpty()) dialog.selectFile(c.fileName);
  if (RunOver(dialog, c.owner) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString chosen = dialog.selectedFiles().front();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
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
  std::optional<QString> ChooseOpenFile(const TFileChoice& c) override {
    return RunFileDialog(c, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
  }
  std::optional<QString> ChooseSaveFile(const TFileChoice& c) override {
    return RunFileDialog(c, QFileDialog::AcceptSave, QFileDialog::AnyFile);
  }
  std::optional<QString> ChooseFolder(const TFileChoice& c) override {
    return RunFileDialog(c, QFileDialog::AcceptOpen, QFileDialog::Directory);
  }
  std::optional<QFont> ChooseFont(QWidget* owner, const QFont& current) override {
    TFontDialog dialog(current, owner);
    if (RunOver(dialog, owner) != QDialog::Accepted) return std::nullopt;
    return dialog.ChosenFont();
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

// Patterns are taken apart at spaces and ";"; a pattern's lower case is added
// after it unless the list holds it already.
QString DialogFilter(const QString& pairs) {
  const QStringList parts = pairs.split('|');
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& pattern : parts[i + 1].split(QRegularExpression("[ ;]"), Qt::SkipEmptyParts)) {
      if (!patterns.contains(pattern)) patterns << pattern;
      if (!patterns.contains(pattern.toLower())) patterns << pattern.toLower();
    }
    entries << parts[i] + " (" + patterns.join(' ') + ")";
  }
  return entries.join(";;");
}

}  // namespace qv
