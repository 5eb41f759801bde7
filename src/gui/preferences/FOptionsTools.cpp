// The preferences window's services to its pages: notes, questions, the
// template file chooser and the buttons that ask other windows for work.
#include "gui/preferences/FOptions.h"

#include <QMetaMethod>

#include "gui/kit/Dialogs.h"
#include "gui/kit/QtText.h"

namespace qv {

const TOptions_window::TToolSignal TOptions_window::kToolSignals[4] = {
    {"sbAddFormula", &TOptions_window::formulaBuilderRequested, true},
    {"sbJustifyByCenter", &TOptions_window::centringRequested, false},
    {"sbRegQVFext", &TOptions_window::replayFileTypeRequested, false},
    {"sbShortcut", &TOptions_window::desktopShortcutRequested, false},
};

bool TOptions_window::Listened(void (TOptions_window::*signal)()) const {
  return isSignalConnected(QMetaMethod::fromSignal(signal));
}

void TOptions_window::EnableListenedTools() {
  for (const TToolSignal& t : kToolSignals)
    if (QWidget* b = findChild<QWidget*>(t.button)) b->setEnabled(Listened(t.signal));
}

void TOptions_window::connectNotify(const QMetaMethod& signal) {
  QWidget::connectNotify(signal);
  EnableListenedTools();
}

// Nothing happens when nothing listens; a window that takes the keyboard
// (the formula builder) finds this one disabled until it closes.
void TOptions_window::RequestTool(std::string_view button) {
  for (const TToolSignal& t : kToolSignals) {
    if (button != t.button || !Listened(t.signal)) continue;
    if (t.waits) setEnabled(false);
    emit(this->*t.signal)();
  }
}

void TOptions_window::ShowNote(const std::string& text) {
  ShowInformation(this, windowTitle(), QText(text).replace("\r\n", "\n"));
}

bool TOptions_window::Confirm(const std::string& question) {
  return AskYesNo(this, windowTitle(), QText(question));
}

std::string TOptions_window::ChooseTemplateFile(bool save) {
  const TFileChoice choice{.owner = this,
                           .folder = QText(Options.LastPath),
                           .filter = "Text Files (TXT)|*.TXT|Any File|*",
                           .defaultSuffix = "txt"};
  const std::optional<QString> name =
      save ? Dialogs().ChooseSaveFile(choice) : Dialogs().ChooseOpenFile(choice);
  return name ? StdText(*name) : std::string();
}

}  // namespace qv
