/*
 * Puts UTF-8 text on the system clipboard through Qt and installs one static instance as the
 * core's clipboard.
 */
#include "gui/platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace qv {

bool TQtClipboard::SetText(std::string_view text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  // The view need not end in a zero byte, so its length is passed explicitly.
  clipboard->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  return true;
}

void InstallQtClipboard() {
  static TQtClipboard clipboard;
  SetClipboard(&clipboard);
}

}  // namespace qv
