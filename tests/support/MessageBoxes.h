#pragma once
// Message boxes in window tests: a box runs its own event loop, so a timer
// notes what the next one shows and closes it. Header only, like QtApp.h.

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <vector>

namespace qv::test {

// What a message box showed: the text of its label, how it was read and
// the box's title.
struct TShownBox {
  QString text;
  Qt::TextFormat format = Qt::AutoText;
  QString title;
};

// Closes the next message box that opens, after noting what it shows. The
// watch ends with that box; delete the timer to end it before.
inline QTimer* CloseNextBox(std::vector<TShownBox>& shown) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, &shown] {
    QMessageBox* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QMessageBox*>(w); b != nullptr && b->isVisible()) box = b;
    if (box == nullptr) return;
    const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    shown.push_back({label->text(), label->textFormat(), box->windowTitle()});
    box->done(QMessageBox::Yes);
    timer->deleteLater();
  });
  timer->start(10);
  return timer;
}

}  // namespace qv::test
