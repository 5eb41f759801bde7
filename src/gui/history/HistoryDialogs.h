#pragma once
// The dialogs the statistics window asks the player through Dialogs(): the
// file to write, the HTML exports, yes/no warnings and plain messages.

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>

#include "base/Error.h"
#include "gui/kit/Dialogs.h"

class QWidget;

namespace qv {

// A file to write chosen through the save chooser; an existing file only
// when the player agrees to replace it. Nothing when cancelled.
std::optional<QString> ChooseFileToWrite(TFileChoice choice);

// An HTML export: asks for the file to write, writes it with `write` and
// reports a failed write with its reason. False when the player cancelled.
bool ExportHtmlFile(QWidget* owner, const std::function<bool(const std::filesystem::path&, TError*)>& write);

// A warning with Yes and No, No pressed by Enter; true for Yes.
bool AskHistoryWarning(QWidget* owner, const QString& text);
// A message box without an icon and with the single button OK.
void ShowHistoryMessage(QWidget* owner, const QString& text);

}  // namespace qv
