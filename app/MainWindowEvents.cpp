// What the root does on the main window's events (close, minimise), when
// another instance asks for it, and the cursor kept on the board.
#include "GP_Quorvex.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>

#include <algorithm>

#include "gui/components/HiResTimer.h"
#include "gui/kit/BoardCanvas.h"
#include "gui/main/FMain.h"
#include "gui/platform/SingleInstance.h"
#include "shell/BossKey.h"

namespace qv {

bool TGP_Quorvex::eventFilter(QObject* watched, QEvent* event) {
  if (watched == main_.get()) {
    // While a secondary window has disabled the main window, the window
    // manager's close (its close button, Alt+F4) does not reach it; the
    // program's own close (a quit signal) still does.
    if (event->type() == QEvent::Close && !main_->isEnabled() && !programClose_ && !closed_) {
      event->ignore();
      return true;
    }
    if (event->type() == QEvent::Close && !closed_) {
      closed_ = true;
      MainClosing();
    } else if (event->type() == QEvent::WindowStateChange) {
      const bool minimised = main_->isMinimized();
      if (minimised && !minimised_) ApplicationEvents1Minimize();
      if (!minimised && minimised_) ApplicationEvents1Restore();
      minimised_ = minimised;
    }
  }
  return QObject::eventFilter(watched, event);
}

// The main window's close ends the program: the shut-down work, then the
// message loop ends.
void TGP_Quorvex::MainClosing() {
  if (timer_) timer_->SetEnabled(false);
  FormClose(*this);
  instance_->SetListening(false);
  // exit, not quit: quit first closes every window and gives up when one of
  // them refuses (a dialog that is left only through its buttons).
  QCoreApplication::exit(0);
}

void TGP_Quorvex::BringUpMainWindow() {
  if (!main_ || terminate_) return;
  if (main_->isMinimized()) main_->showNormal();
  main_->show();
  main_->raise();
  main_->activateWindow();
}

void TGP_Quorvex::ClipCursorToBoard() {
  if (!main_) return;
  const TBoardCanvas& box = main_->Board();
  const QRect board(box.mapToGlobal(QPoint(0, 0)), box.size());
  const QPoint pointer = QCursor::pos();
  const QPoint kept(std::clamp(pointer.x(), board.left(), board.right()),
                    std::clamp(pointer.y(), board.top(), board.bottom()));
  if (kept != pointer) QCursor::setPos(kept);
}

}  // namespace qv
