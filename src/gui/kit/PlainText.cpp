/*
 * An application-wide event filter makes each label plain text as it is polished and shows widget
 * tool tips escaped. InstallPlainTextGuard creates that filter once, and MakePlain handles a
 * single label at once.
 */
#include "gui/kit/PlainText.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTextDocument>
#include <QToolTip>

namespace qv {
namespace {

class TPlainTextGuard : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Polish arrives before a widget is first shown, so the label is plain before any of its text
    // is drawn.
    if (event->type() == QEvent::Polish) {
      if (auto* label = qobject_cast<QLabel*>(watched)) {
        // Qt's own tool tip window is a label too: its text is escaped below.
        if (!label->inherits("QTipLabel") && !label->property(kRichTextProperty).toBool())
          label->setTextFormat(Qt::PlainText);
      }
    } else if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      // Returning true keeps Qt from showing the raw tip. Widgets with no tip or with the
      // rich-text property fall through to Qt's normal handling.
      if (!widget->toolTip().isEmpty() && !widget->property(kRichTextProperty).toBool()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(),
                           Qt::convertFromPlainText(widget->toolTip(), Qt::WhiteSpaceNormal), widget, QRect(),
                           widget->toolTipDuration());
        return true;
      }
    }
    return false;
  }
};

}  // namespace

void InstallPlainTextGuard() {
  static TPlainTextGuard* guard = nullptr;
  // With no application yet, nothing is recorded, so a later call can still install the guard.
  if (guard != nullptr || QCoreApplication::instance() == nullptr) return;
  guard = new TPlainTextGuard;
  // Parented to the application so that it is deleted along with it.
  guard->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(guard);
}

void MakePlain(QLabel* label) {
  if (label != nullptr) label->setTextFormat(Qt::PlainText);
}

}  // namespace qv
