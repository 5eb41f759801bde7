/*
 * Wraps Dialogs() for the statistics window: choosing a file to write, with its own replace
 * question, exporting HTML through a writer the caller supplies, and yes/no warnings and plain
 * messages under one fixed title. ExportHtmlFile goes through ChooseFileToWrite, which asks its
 * replace question through AskHistoryWarning.
 */
#include "gui/history/HistoryDialogs.h"

#include <QFileInfo>

#include "base/DateTime.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "gui/kit/QtText.h"

namespace qv {

std::optional<QString> ChooseFileToWrite(TFileChoice choice) {
  // Turning off the chooser's own replace prompt means the player is asked only once, with the
  // caption text.
  choice.askReplace = false;  // asked below, in the window's own words
  const std::optional<QString> path = Dialogs().ChooseSaveFile(choice);
  // A cancelled chooser and an empty path both count as no choice.
  if (!path || path->isEmpty()) return std::nullopt;
  if (QFileInfo::exists(*path) &&
      !AskHistoryWarning(choice.owner, QText(Caption(kCapFileAlreadyExistsReplaceIt, {StdText(*path)}))))
    return std::nullopt;
  return path;
}

bool ExportHtmlFile(QWidget* owner, const std::function<bool(const std::filesystem::path&, TError*)>& write) {
  const std::optional<QString> path = ChooseFileToWrite({.owner = owner,
                                                         .title = QText(Caption(kCapStatistics0056)),
                                                         .folder = QText(Options.LastPath),
                                                         .filter = "HTML Files|*.htm *.html|Any File|*",
                                                         .defaultSuffix = "html"});
  if (!path) return false;
  TError error;
  // A failed write is reported with the path and the error's message, yet true is still returned:
  // false means only that the player cancelled.
  if (!write(FilePath(*path), &error))
    ShowInfo(Caption(kCapTheStatisticsFileCouldNot) + " \"" + StdText(*path) + "\"\r\n" + error.message);
  return true;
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

}  // namespace qv
