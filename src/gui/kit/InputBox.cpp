#include "gui/kit/InputBox.h"

#include <QInputDialog>
#include <QLineEdit>

#include "gui/kit/QtText.h"

namespace qv {

std::optional<std::string> InputBox(QWidget* parent, const std::string& caption, const std::string& prompt,
                                    const std::string& defaultText) {
  bool ok = false;
  const QString text = QInputDialog::getText(parent, QText(caption), QText(prompt), QLineEdit::Normal,
                                             QText(defaultText), &ok);
  if (!ok) return std::nullopt;
  return StdText(text);
}

}  // namespace qv
