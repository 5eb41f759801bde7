#include "gui/history/HistoryDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QStringList>

#include "gui/kit/Dialogs.h"

namespace qv {
namespace {

std::optional<QString> Chosen(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  return path;
}

std::optional<QString> RunFileDialog(QWidget* owner, const TFileDialogChoice& choice, bool save) {
  QFileDialog dialog(owner, choice.title, choice.folder, DialogFilterList(choice.filter));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setDefaultSuffix(choice.defaultSuffix);
  if (!choice.fileName.isEmpty()) dialog.selectFile(choice.fileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return Chosen(dialog.selectedFiles().first());
}

}  // namespace

std::optional<QString> ChooseFileToWrite(const THistoryDialogs& dialogs, QWidget* owner,
                                         const TFileDialogChoice& choice) {
  const std::optional<QString> path = dialogs.saveFile(owner, choice);
  if (!path || path->isEmpty()) return std::nullopt;
  if (QFileInfo::exists(*path) &&
      !AskHistoryWarning(owner, "File \"" + *path + "\" already exists. Replace it?"))
    return std::nullopt;
  return path;
}

bool AskHistoryWarning(QWidget* owner, const QString& text) {
  return Dialogs().Ask({.owner = owner,
                        .title = QStringLiteral("Gridprowler Quorvex"),
                        .text = text,
                        .icon = QMessageBox::Warning,
                        .button = QMessageBox::No});
}

void ShowHistoryMessage(QWidget* owner, const QString& text) {
  Dialogs().Tell({.owner = owner,
                  .title = QStringLiteral("Gridprowler Quorvex"),
                  .text = text,
                  .button = QMessageBox::Ok});
}

QString DialogFilterList(const QString& pairs) {
  const QStringList parts = pairs.split('|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
  return filters.join(";;");
}

THistoryDialogs StandardHistoryDialogs() {
  THistoryDialogs d;
  d.openFile = [](QWidget* owner, const TFileDialogChoice& choice) {
    return RunFileDialog(owner, choice, false);
  };
  d.saveFile = [](QWidget* owner, const TFileDialogChoice& choice) {
    return RunFileDialog(owner, choice, true);
  };
  d.inputText = [](QWidget* owner, const QString& title, const QString& prompt,
                   const QString& text) -> std::optional<QString> {
    bool ok = false;
    const QString typed = QInputDialog::getText(owner, title, prompt, QLineEdit::Normal, text, &ok);
    if (!ok) return std::nullopt;
    return typed;
  };
  return d;
}

}  // namespace qv
