/*
 * Edits X11 properties of the toolkit's windows through the application's xcb connection: the
 * initial state in WM_HINTS, the transient-for owner and the window type list. It also asks the
 * server whether a pointer button is held. Each function does nothing, or returns false, off X11
 * or while the widget has no native window. Every write replaces the whole property and is flushed
 * at once.
 */
#include "gui/platform/XcbWindowHints.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace qv {
namespace {

// WM_HINTS as the ICCCM lays it out: nine 32-bit fields, the flags first.
constexpr uint32_t kHintsFields = 9;
// The flag bit and field index of initial_state, and its NormalState value, in the layout above.
constexpr uint32_t kStateHint = 2;  // the flag that says initial_state is set
constexpr size_t kInitialState = 2;
constexpr uint32_t kNormalState = 1;

xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

// Interns the name, creating the atom when absent since only_if_exists is 0. NONE when no reply
// comes.
xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data());
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  xcb_atom_t atom = XCB_ATOM_NONE;
  if (reply != nullptr) atom = reply->atom;
  std::free(reply);
  return atom;
}

// The window's types as the toolkit wrote them, in their order.
std::vector<xcb_atom_t> WindowTypes(xcb_connection_t* connection, xcb_window_t id, xcb_atom_t property) {
  // Reads at most 16 atoms. No reply, or a value not in 32-bit format, gives an empty list.
  constexpr uint32_t kMostTypes = 16;
  std::vector<xcb_atom_t> types;
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(connection, 0, id, property, XCB_ATOM_ATOM, 0, kMostTypes);
  if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
    if (reply->format == 32) {
      const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
      // The value length is in bytes, four per atom.
      types.assign(atoms, atoms + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
  }
  return types;
}

}  // namespace

// Merges with the window's current hints instead of overwriting them. A short or absent property
// leaves the remaining fields zero, and only the state flag and initial_state are set. When they
// already say NormalState, nothing is written.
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

// The owner's top-level window becomes WM_TRANSIENT_FOR, so owner may be any widget inside it.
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

// Puts the toolbar type first and keeps the other types after it, since EWMH reads the list in
// order of preference. [DIALOG, TOOLBAR] becomes [TOOLBAR, DIALOG]. A list already starting with
// TOOLBAR is not rewritten.
void OfferNoMinimise(QWidget& window) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr || window.windowHandle() == nullptr) return;
  const auto id = static_cast<xcb_window_t>(window.windowHandle()->winId());
  const xcb_atom_t property = Atom(connection, "_NET_WM_WINDOW_TYPE");
  const xcb_atom_t toolbar = Atom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR");
  if (property == XCB_ATOM_NONE || toolbar == XCB_ATOM_NONE) return;
  std::vector<xcb_atom_t> types = WindowTypes(connection, id, property);
  if (!types.empty() && types.front() == toolbar) return;
  std::erase(types, toolbar);
  types.insert(types.begin(), toolbar);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, property, XCB_ATOM_ATOM, 32,
                      static_cast<uint32_t>(types.size()), types.data());
  xcb_flush(connection);
}

// Queries the pointer relative to the first screen's root and tests buttons 1 to 5 in the reply's
// mask. A failed reply counts as no button held.
bool PointerButtonHeld() {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (screen == nullptr) return false;
  constexpr uint16_t kButtons =
      XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 | XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;
  xcb_query_pointer_reply_t* reply =
      xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
  const bool held = reply != nullptr && (reply->mask & kButtons) != 0;
  std::free(reply);
  return held;
}

}  // namespace qv
