/*
 * Converts the texts to QString, asks through Dialogs() so an installed replacement answers, and
 * converts the typed line back.
 */
#include "gui/kit/InputBox.h"

#include "gui/kit/Dialogs.h"
#include "gui/kit/QtText.h"

namespace qv {

std::optional<std::string> InputBox(QWidget* parent, const std::string& caption, const std::string& prompt,
                                    const std::string& defaultText) {
  const std::optional<QString> typed = Dialogs().AskText(
      {.owner = parent, .title = QText(caption), .prompt = QText(prompt), .text = QText(defaultText)});
  if (!typed) return std::nullopt;
  return StdText(*typed);
}

}  // namespace qv
