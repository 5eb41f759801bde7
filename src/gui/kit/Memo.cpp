#include "gui/kit/Memo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace qv {
namespace {

// Bytes of a piece of text: every line break as CR LF, other characters as
// their UTF-8 bytes (a surrogate counted as three, so never too few).
uint64_t PieceBytes(const QString& text) {
  uint64_t bytes = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\n' || u == QChar::ParagraphSeparator || u == QChar::LineSeparator)
      bytes += 2;
    else
      bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
  }
  return bytes;
}

// What a key press puts into the text: its printable characters, and a line
// break for Return or Enter. Shortcuts (Ctrl+V, Ctrl+Z) put nothing.
QString TypedText(const QKeyEvent& event) {
  if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) return QStringLiteral("\n");
  if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return {};
  QString typed;
  for (const QChar c : event.text())
    if (c.isPrint()) typed += c;
  return typed;
}

}  // namespace

uint64_t StoredTextBytes(const QString& text) {
  return PieceBytes(text) + 2;
}

TMemo::TMemo(QWidget* parent, uint64_t maxStoredBytes)
    : QPlainTextEdit(parent), maxStoredBytes_(maxStoredBytes) {}

bool TMemo::Fits(const QString& inserted) const {
  const uint64_t added = PieceBytes(inserted);
  // A UTF-16 unit never takes more than three bytes: most checks end here
  // without reading the whole text.
  const uint64_t units = static_cast<uint64_t>(document()->characterCount());
  if (3 * units + added + 2 <= maxStoredBytes_) return true;
  const uint64_t removed = PieceBytes(textCursor().selectedText());
  return StoredTextBytes(toPlainText()) - removed + added <= maxStoredBytes_;
}

bool TMemo::canInsertFromMimeData(const QMimeData* source) const {
  return !isReadOnly() && source != nullptr && source->hasText();
}

void TMemo::insertFromMimeData(const QMimeData* source) {
  if (isReadOnly() || source == nullptr) return;
  // The one request to the clipboard: only plain text is ever taken.
  const QString text = source->text();
  if (text.isEmpty()) return;
  if (!Fits(text)) {
    QApplication::beep();
    emit InsertRefused();
    return;
  }
  QTextCursor cursor = textCursor();
  cursor.insertText(text);
  setTextCursor(cursor);
  ensureCursorVisible();
}

void TMemo::keyPressEvent(QKeyEvent* event) {
  if (!isReadOnly()) {
    const QString typed = TypedText(*event);
    if (!typed.isEmpty() && !Fits(typed)) {
      QApplication::beep();
      event->accept();
      return;
    }
  }
  QPlainTextEdit::keyPressEvent(event);
}

}  // namespace qv
