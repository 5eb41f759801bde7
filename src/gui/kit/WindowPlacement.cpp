#include "gui/kit/WindowPlacement.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <optional>

#include "base/Screen.h"

namespace qv {
namespace {

constexpr const char* kMarginsProperty = "qvFrameMargins";

TWindowRect RectOf(const QRect& r) {
  return {r.x(), r.y(), r.width(), r.height()};
}

// Runs a placement once more when the window manager has framed the window.
// One watch per window; a newer placement replaces the older one.
class TFrameWatch : public QObject {
 public:
  static void Arm(QWidget* window, std::function<void()> place) {
    auto* watch = window->findChild<TFrameWatch*>(kName, Qt::FindDirectChildrenOnly);
    if (watch == nullptr) watch = new TFrameWatch(window);
    watch->place_ = std::move(place);
    // Not every window manager moves the client when it adds the frame, so
    // the frame is looked for a few times after the showing as well.
    for (const int ms : {50, 200, 600}) QTimer::singleShot(ms, watch, [watch] { watch->Check(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Expose:
        Check();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  static constexpr const char* kName = "qv_frameWatch";
  explicit TFrameWatch(QWidget* window) : QObject(window), window_(window) {
    setObjectName(kName);
    window->installEventFilter(this);
  }
  void Check() {
    if (!place_ || window_ == nullptr || !window_->isVisible() || !IsFramed(window_)) return;
    const std::function<void()> place = std::move(place_);
    place_ = nullptr;
    place();
  }

  QPointer<QWidget> window_;
  std::function<void()> place_;
};

// The margins of the frame the window manager put around the window: the
// current ones while it is shown, else those it had when it was last shown.
std::optional<QMargins> KnownFrameMargins(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  if (handle != nullptr && window->isVisible() && !handle->frameMargins().isNull()) {
    const QMargins margins = handle->frameMargins();
    const_cast<QWidget*>(window)->setProperty(kMarginsProperty, QVariant::fromValue(margins));
    return margins;
  }
  const QVariant kept = window->property(kMarginsProperty);
  if (kept.isValid()) return kept.value<QMargins>();
  return std::nullopt;
}

}  // namespace

bool IsFramed(const QWidget* window) {
  // While the window is being mapped its geometry can be a placeholder.
  const QWindow* handle = window->windowHandle();
  return handle != nullptr && window->testAttribute(Qt::WA_Mapped) && !handle->frameMargins().isNull() &&
         window->width() > 1 && window->height() > 1;
}

TWindowRect OuterRect(const QWidget* window, const QWidget* reference) {
  std::optional<QMargins> margins = KnownFrameMargins(window);
  if (!margins && reference != nullptr) margins = KnownFrameMargins(reference);
  return RectOf(window->geometry().marginsAdded(margins.value_or(QMargins())));
}

void MoveFrameTo(QWidget* window, int left, int top) {
  window->move(left, top);
  // Before the window manager has framed it (again), the window asks to have
  // its frame's corner (not its client area's) put there.
  if (!IsFramed(window) && window->windowHandle() != nullptr)
    window->windowHandle()->setFramePosition(QPoint(left, top));
}

void PlaceOver(QWidget* window, const QWidget* owner) {
  if (window == nullptr || owner == nullptr) return;
  // A window that was never sized gets its size when it is first shown; it
  // is given that size now, so that it is placed by it.
  if (!window->testAttribute(Qt::WA_Resized)) {
    window->adjustSize();
    window->setAttribute(Qt::WA_Resized, false);
  }
  const QPointer<const QWidget> ownerRef(owner);
  const auto place = [window, ownerRef] {
    if (ownerRef == nullptr) return;
    const TWindowRect own = OuterRect(window, ownerRef);
    const TWindowRect placed = CentredOver(OuterRect(ownerRef), own.width, own.height, PrimaryScreenSize());
    MoveFrameTo(window, placed.left, placed.top);
  };
  place();
  if (!IsFramed(window)) TFrameWatch::Arm(window, place);
}

void KeepFrameOnScreen(QWidget* window) {
  if (window == nullptr) return;
  const auto keep = [window] {
    const TWindowRect frame = OuterRect(window);
    const TWindowRect kept = KeptOnScreen(frame, PrimaryScreenSize());
    if (kept.left != frame.left || kept.top != frame.top) MoveFrameTo(window, kept.left, kept.top);
  };
  keep();
  if (!IsFramed(window)) TFrameWatch::Arm(window, keep);
}

void ShowOverMainWindow(QWidget* window, QWidget* mainWindow) {
  if (window == nullptr) return;
  PlaceOver(window, mainWindow);
  if (mainWindow != nullptr) mainWindow->setEnabled(false);
  window->show();
  window->raise();
  window->activateWindow();
}

void KeepAbove(QWidget* window, QWidget* owner) {
  if (window == nullptr || owner == nullptr) return;
  QWindow* own = window->windowHandle();
  QWidget* top = owner->window();
  // An owner not shown yet gets its native window now, so the window never
  // falls back to belonging to the application as a whole.
  if (top->windowHandle() == nullptr) top->winId();
  if (own != nullptr && top->windowHandle() != nullptr) own->setTransientParent(top->windowHandle());
}

}  // namespace qv
