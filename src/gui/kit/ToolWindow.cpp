#include "gui/kit/ToolWindow.h"
#include "gui/kit/WindowPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "base/Options.h"
#include "counters/CountersWindow.h"
#include "gui/platform/XcbWindowHints.h"

namespace qv {
namespace {

constexpr const char* kHadKeyboard = "qvHadKeyboard";
// How often and how long a window waits for its owner to reach the screen.
constexpr int kOwnerWaitMs = 20;
constexpr int kOwnerWaits = 100;
// How long the window manager may take to finish what a click or a request
// started: the minimise or restore of a window and of the windows that
// belong to it, one after another.
constexpr int kSettleMs = 100;

// Whether the window had the keyboard when it was last in use: a window that
// hides loses the keyboard on the way, so the loss is not counted then.
void NoteKeyboard(QWidget& window, QEvent::Type type) {
  if (type == QEvent::WindowActivate) window.setProperty(kHadKeyboard, true);
  if (type == QEvent::WindowDeactivate && !window.isHidden()) window.setProperty(kHadKeyboard, false);
}

bool HadKeyboard(const QWidget& window) {
  return QApplication::activeWindow() == &window || window.property(kHadKeyboard).toBool();
}

bool HasMinimiseBox(const QWidget& window) {
  return window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
}

bool MinimisedOrRestored(const QWidget& window, const QEvent& stateChange) {
  const auto& change = static_cast<const QWindowStateChangeEvent&>(stateChange);
  return change.oldState().testFlag(Qt::WindowMinimized) != window.isMinimized();
}

class TWindowManners : public QObject {
 public:
  explicit TWindowManners(QObject* parent) : QObject(parent) { setObjectName(kName); }
  static constexpr const char* kName = "qv_windowManners";

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ShortcutOverride:
        // No window shortcut takes the key from the list or the button...
        if (!IsEscInList(*static_cast<QKeyEvent*>(event)) &&
            FocusedButton(watched, *static_cast<QKeyEvent*>(event)) == nullptr)
          break;
        event->accept();
        return true;
      case QEvent::KeyPress:
        // ...which act on it.
        if (QAbstractButton* button = FocusedButton(watched, *static_cast<QKeyEvent*>(event))) {
          if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) button->click();
          return true;
        }
        if (!IsEscInList(*static_cast<QKeyEvent*>(event))) break;
        OpenList()->hidePopup();
        return true;
      case QEvent::WindowActivate:
        if (auto* window = qobject_cast<QWidget*>(watched); window != nullptr && window->isWindow())
          PassKeyboardOn(*window);
        [[fallthrough]];
      case QEvent::WindowDeactivate:
        if (auto* dialog = qobject_cast<QDialog*>(watched)) NoteKeyboard(*dialog, event->type());
        break;
      case QEvent::Show:
        if (auto* dialog = qobject_cast<QDialog*>(watched)) StayOnTopWithOwner(*dialog);
        break;
      case QEvent::Hide:
        if (auto* dialog = qobject_cast<QDialog*>(watched)) GiveFocusToOwner(*dialog);
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // An open drop-down list takes Esc for itself: the window under it would
  // otherwise close and lose what the player typed.
  static QComboBox* OpenList() {
    QWidget* popup = QApplication::activePopupWidget();
    for (QWidget* w = popup != nullptr ? popup->parentWidget() : nullptr; w != nullptr; w = w->parentWidget())
      if (auto* combo = qobject_cast<QComboBox*>(w)) return combo;
    return nullptr;
  }
  static bool IsEscInList(const QKeyEvent& key) {
    return key.key() == Qt::Key_Escape && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
           OpenList() != nullptr;
  }

  // Enter (or the keypad's Enter) on a focused push or tool button clicks
  // it, as Space does, in plain windows as well as in dialogs.
  static QAbstractButton* FocusedButton(QObject* watched, const QKeyEvent& key) {
    if ((key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) ||
        (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return nullptr;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button == nullptr || !button->hasFocus() || !button->isEnabled() || button->isCheckable())
      return nullptr;
    return qobject_cast<QPushButton*>(button) != nullptr || qobject_cast<QToolButton*>(button) != nullptr
               ? button
               : nullptr;
  }

  // A window disabled while a window it opened is in use (the preferences
  // while the formula builder is open, the main window while a secondary
  // window is) takes no key, so when the window manager activates it (say
  // on a click) it passes the keyboard on: back to the window that had it,
  // when that one stands above it, else to the first that does.
  void PassKeyboardOn(QWidget& window) {
    const QPointer<QWidget> previous = lastActive_;
    lastActive_ = &window;
    if (window.isEnabled() || window.windowHandle() == nullptr) return;
    QWidget* above = previous != nullptr && StandsAbove(*previous, window) ? previous.data() : nullptr;
    for (QWidget* other : QApplication::topLevelWidgets())
      if (above == nullptr && StandsAbove(*other, window)) above = other;
    if (above != nullptr) PassKeyboardWhenSettled(&window, above);
  }
  // Once the window manager is done with what activated the window: a click
  // on its frame may go on to minimise it, and the windows above it with it
  // (its minimise box), and activating one of those would bring them all
  // back. So the keyboard moves when no button is held any more and the
  // window still has the keyboard a moment later.
  static void PassKeyboardWhenSettled(const QPointer<QWidget>& window, const QPointer<QWidget>& above) {
    QTimer::singleShot(kSettleMs, above, [window, above] {
      if (window == nullptr || above == nullptr) return;
      if (PointerButtonHeld()) return PassKeyboardWhenSettled(window, above);
      if (QApplication::activeWindow() == window && !window->isMinimized()) ActivateSoon(above);
    });
  }
  static bool StandsAbove(const QWidget& upper, const QWidget& owner) {
    const QWindow* handle = upper.windowHandle();
    return &upper != &owner && upper.isVisible() && upper.isEnabled() && handle != nullptr &&
           handle->transientParent() == owner.windowHandle();
  }

  QPointer<QWidget> lastActive_;  // the top-level window that last had the keyboard

  // A box of a window kept on top ("Always on Top") stays on top as well,
  // else it would open under its own owner. Set before the box is mapped.
  static void StayOnTopWithOwner(QDialog& dialog) {
    QWidget* owner = dialog.parentWidget();
    QWindow* handle = dialog.windowHandle();
    if (owner == nullptr || handle == nullptr || !dialog.isWindow()) return;
    if (owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
      handle->setFlag(Qt::WindowStaysOnTopHint, true);
  }

  // The window manager does not give the keyboard back to a tool window, so
  // the box hands it to its owner itself.
  static void GiveFocusToOwner(QDialog& dialog) {
    QWidget* owner = dialog.parentWidget();
    if (owner == nullptr || !dialog.isWindow() || !HadKeyboard(dialog)) return;
    dialog.setProperty(kHadKeyboard, false);
    ActivateSoon(owner->window());
  }
};

}  // namespace

Qt::WindowFlags AlwaysOnTopFlag() {
  return Options.doAlwaysOnTop ? Qt::WindowStaysOnTopHint : Qt::WindowFlags();
}

void InstallWindowManners() {
  if (qApp == nullptr || qApp->findChild<TWindowManners*>(TWindowManners::kName) != nullptr) return;
  qApp->installEventFilter(new TWindowManners(qApp));
}

void ActivateSoon(QWidget* window) {
  const QPointer<QWidget> target(window);
  QTimer::singleShot(0, target, [target] {
    if (target == nullptr || !target->isVisible() || target->isMinimized()) return;
    target->raise();
    target->activateWindow();
  });
}

TToolWindow::TToolWindow(QWidget& window) : window_(window), showWatch_(*this) {
  window_.installEventFilter(&showWatch_);
  InstallWindowManners();
}

bool TToolWindow::TShowWatch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &tool_.window_) {
    NoteKeyboard(tool_.window_, event->type());
    if (event->type() == QEvent::Show) {
      if (!HasMinimiseBox(tool_.window_)) OfferNoMinimise(tool_.window_);
      tool_.KeepAboveOwner();
      // A plain window (the statistics window) has its WM_TRANSIENT_FOR
      // taken away by the toolkit as it maps: it is named again right after.
      if (tool_.window_.windowType() == Qt::Window)
        QTimer::singleShot(0, &tool_.window_, [tool = &tool_] { tool->OwnerShownAgain(kOwnerWaits); });
    }
    if (event->type() == QEvent::Hide) tool_.GiveFocusBack();
    if (event->type() == QEvent::WindowStateChange)
      QTimer::singleShot(kSettleMs, &tool_.window_, [tool = &tool_] { tool->RefuseMinimiseAlone(); });
  } else if (watched == tool_.Owner()) {
    // After the owner's own mapping, which the window manager handles first.
    if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)
      QTimer::singleShot(0, &tool_.window_, [tool = &tool_] { tool->OwnerShownAgain(kOwnerWaits); });
    if (event->type() == QEvent::WindowStateChange && MinimisedOrRestored(*tool_.Owner(), *event))
      QTimer::singleShot(kSettleMs, &tool_.window_, [tool = &tool_] { tool->FollowOwner(); });
  }
  return false;
}

void TToolWindow::SetMainWindow(QWidget* mainWindow) {
  QWidget* previous = Owner();
  mainWindow_ = mainWindow;
  WatchOwner(previous);
}

void TToolWindow::SetOwner(QWidget* owner) {
  QWidget* previous = Owner();
  owner_ = owner;
  WatchOwner(previous);
}

void TToolWindow::WatchOwner(QWidget* previous) {
  if (previous == Owner()) return;
  if (previous != nullptr) previous->removeEventFilter(&showWatch_);
  if (Owner() != nullptr) Owner()->installEventFilter(&showWatch_);
  if (window_.isVisible()) OwnerShownAgain(kOwnerWaits);
}

// Set before the window is mapped, which is when the window manager reads
// it. A window the window manager minimised with its owner comes back shown
// normally.
void TToolWindow::KeepAboveOwner() {
  if (window_.isMinimized()) {
    window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
    StartNormalOnNextShow(window_);
  }
  KeepAbove(&window_, Owner());
}

// The owner was shown after this window, or its native window was made
// anew: once the window manager has put the owner on the screen, it is told
// again whom the window belongs to, and the window stands above the owner.
void TToolWindow::OwnerShownAgain(int waits) {
  QWidget* owner = Owner();
  if (owner == nullptr || !window_.isVisible() || !owner->isVisible()) return;
  KeepAbove(&window_, owner);
  const QWindow* handle = owner->windowHandle();
  if ((handle == nullptr || !handle->isExposed()) && waits > 0) {
    QTimer::singleShot(kOwnerWaitMs, &window_, [this, waits] { OwnerShownAgain(waits - 1); });
    return;
  }
  SetTransientFor(window_, *owner);
  window_.raise();
}

void TToolWindow::GiveFocusBack() {
  if (!HadKeyboard(window_)) return;
  window_.setProperty(kHadKeyboard, false);
  QWidget* owner = Owner();
  ActivateSoon(owner != nullptr && owner->isVisible() ? owner : mainWindow_.data());
}

// The window goes down and comes back with the window it belongs to,
// whichever way that one was minimised or restored (its box, the window
// manager's menu, a taskbar): most window managers do so by themselves, and
// one that leaves the window as it was is asked to.
void TToolWindow::FollowOwner() {
  const QWidget* owner = Owner();
  if (owner == nullptr || !window_.isVisible() || window_.isMinimized() == owner->isMinimized()) return;
  window_.setWindowState(window_.windowState() ^ Qt::WindowMinimized);
}

// A window without a minimise box of its own never stays down alone: a
// window manager that ignores the hints and minimised it without its owner
// has it brought back. With its owner it stays down, as whatever minimised
// the owner took it along, and it comes back with the owner.
void TToolWindow::RefuseMinimiseAlone() {
  const QWidget* owner = Owner();
  if (HasMinimiseBox(window_) || !window_.isMinimized() || (owner != nullptr && owner->isMinimized())) return;
  window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
}

void TToolWindow::DisableMainWindow() {
  if (mainWindow_ != nullptr) mainWindow_->setEnabled(false);
}

void TToolWindow::ShowMainWindow() {
  if (mainWindow_ == nullptr) return;
  mainWindow_->setEnabled(true);
  mainWindow_->show();
}

void TToolWindow::LeaveToMainWindow() {
  ShowMainWindow();
  window_.hide();
  ShowCountersPerOption();
}

}  // namespace qv
