// The preferences window's services to its pages: notes, questions, the
// template file chooser and the buttons that ask other windows for work.
#include "gui/preferences/FOptions.h"

#include "gui/kit/Dialogs.h"
#include "gui/kit/QtText.h"

namespace qv {

void TOptions_window::SetToolWork(TPreferencesTool tool, std::function<void()> work) {
  TTool& t = tools_[static_cast<size_t>(tool)];
  t.work = std::move(work);
  if (t.button != nullptr) t.button->setEnabled(static_cast<bool>(t.work));
}

void TOptions_window::AddToolButton(TPreferencesTool tool, QWidget* button) {
  TTool& t = tools_[static_cast<size_t>(tool)];
  t.button = button;
  button->setEnabled(static_cast<bool>(t.work));
}

// Nothing happens without work; a window that takes the keyboard (the
// formula builder) finds this one disabled until it closes.
void TOptions_window::RequestTool(TPreferencesTool tool) {
  const TTool& t = tools_[static_cast<size_t>(tool)];
  if (!t.work) return;
  if (tool == TPreferencesTool::FormulaBuilder) setEnabled(false);
  t.work();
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
