#include "gui/platform/XcbWindowHints.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace qv {
namespace {

// WM_HINTS as the ICCCM lays it out: nine 32-bit fields, the flags first.
constexpr uint32_t kHintsFields = 9;
constexpr uint32_t kStateHint = 2;  // the flag that says initial_state is set
constexpr size_t kInitialState = 2;
constexpr uint32_t kNormalState = 1;

xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

void StartNormalOnNextShow(QWidget& window) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr || window.windowHandle() == nullptr) return;
  const auto id = static_cast<xcb_window_t>(window.windowHandle()->winId());
  std::array<uint32_t, kHintsFields> hints{};
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(connection, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kHintsFields);
  if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
    if (reply->format == 32) {
      const auto fields = std::min<uint32_t>(xcb_get_property_value_length(reply) / 4, kHintsFields);
      std::memcpy(hints.data(), xcb_get_property_value(reply), fields * sizeof(uint32_t));
    }
    std::free(reply);
  }
  if ((hints[0] & kStateHint) != 0 && hints[kInitialState] == kNormalState) return;
  hints[0] |= kStateHint;
  hints[kInitialState] = kNormalState;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                      kHintsFields, hints.data());
  xcb_flush(connection);
}

void SetTransientFor(QWidget& window, const QWidget& owner) {
  xcb_connection_t* connection = X11Connection();
  const QWindow* own = window.windowHandle();
  const QWindow* above = owner.window()->windowHandle();
  if (connection == nullptr || own == nullptr || above == nullptr) return;
  const auto ownerId = static_cast<xcb_window_t>(above->winId());
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(own->winId()),
                      XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &ownerId);
  xcb_flush(connection);
}

}  // namespace qv
