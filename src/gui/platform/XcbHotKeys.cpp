/*
 * Grabs this program's virtual-key shortcuts as X key codes on every root window, then recognises
 * the key events those grabs bring. The constructor collects the roots and loads the keyboard
 * mapping. LoadKeyboard runs only from there, so key codes follow the keyboard as it was then.
 * Grab turns a shortcut into a key symbol and then a key code through that mapping. It grabs each
 * lock-mask variant and records the grabs under the id. Match and OnKeyEvent read events back
 * against those records, and Ungrab releases them.
 */
#include "gui/platform/XcbHotKeys.h"

#include <cstdlib>
#include <memory>

namespace qv {
namespace {

constexpr uint32_t kXkNumLock = 0xff7f;

template <class T>
struct TFreeReply {
  void operator()(T* p) const { std::free(p); }
};

}  // namespace

// Letters map to their lower-case symbols: 'C' (0x43) gives 0x43 - 0x41 + 0x61 = 0x63. Function
// keys run in order: 0x72 gives 0xffbe + 2.
uint32_t KeySymOfVirtualKey(uint8_t vk) {
  if (vk >= 0x70 && vk <= 0x87) return 0xffbe + (vk - 0x70);  // F1 .. F24
  if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 'a';
  if (vk >= '0' && vk <= '9') return vk;
  if (vk >= 0x21 && vk <= 0x28) {  // Page Up, Page Down, End, Home, the arrows
    static constexpr uint32_t kSyms[] = {0xff55, 0xff56, 0xff57, 0xff50, 0xff51, 0xff52, 0xff53, 0xff54};
    return kSyms[vk - 0x21];
  }
  switch (vk) {
    case 0x08:
      return 0xff08;  // Backspace
    case 0x09:
      return 0xff09;  // Tab
    case 0x0d:
      return 0xff0d;  // Enter
    case 0x13:
      return 0xff13;  // Pause
    case 0x1b:
      return 0xff1b;  // Escape
    case 0x20:
      return 0x20;  // Space
    case 0x2d:
      return 0xff63;  // Insert
    case 0x2e:
      return 0xffff;  // Delete
    default:
      return 0;
  }
}

// One root per screen. Every grab is made on each of them.
TXcbHotKeys::TXcbHotKeys(xcb_connection_t* connection) : connection_(connection) {
  for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it))
    roots_.push_back(it.data->root);
  LoadKeyboard();
}

// The grabs end with the connection; the connection may already be closed here.
TXcbHotKeys::~TXcbHotKeys() = default;

// Copies the whole code-to-symbol table and finds which of the eight modifier bits NumLock sits
// on. Without a mapping reply the table stays empty, so every Grab fails. Without a modifier reply
// or a NumLock key, numLockMask_ stays 0.
void TXcbHotKeys::LoadKeyboard() {
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  minKeyCode_ = setup->min_keycode;
  const int count = setup->max_keycode - setup->min_keycode + 1;
  // Both requests go out before either answer is awaited: one round trip to the server, not two.
  const xcb_get_keyboard_mapping_cookie_t mapCookie =
      xcb_get_keyboard_mapping(connection_, minKeyCode_, static_cast<uint8_t>(count));
  const xcb_get_modifier_mapping_cookie_t modsCookie = xcb_get_modifier_mapping(connection_);
  std::unique_ptr<xcb_get_keyboard_mapping_reply_t, TFreeReply<xcb_get_keyboard_mapping_reply_t>> map(
      xcb_get_keyboard_mapping_reply(connection_, mapCookie, nullptr));
  std::unique_ptr<xcb_get_modifier_mapping_reply_t, TFreeReply<xcb_get_modifier_mapping_reply_t>> mods(
      xcb_get_modifier_mapping_reply(connection_, modsCookie, nullptr));
  if (!map) return;
  symsPerCode_ = map->keysyms_per_keycode;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
  keySyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map.get()));

  // The modifier bit that NumLock sets in the event state.
  const xcb_keycode_t numLock = KeyCodeOf(kXkNumLock);
  if (!mods || numLock == 0) return;
  const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mods.get());
  const int perModifier = mods->keycodes_per_modifier;
  // The modifier map is eight rows of perModifier key codes, and row m stands for mask bit m.
  // NumLock in row 4 gives 1 << 4 = 0x10.
  for (int m = 0; m < 8; ++m)
    for (int k = 0; k < perModifier; ++k)
      if (codes[m * perModifier + k] == numLock) numLockMask_ = static_cast<uint16_t>(1u << m);
}

// Index i of the table lies in the row of key code minKeyCode_ + i / symsPerCode_. With 2 symbols
// per code and minimum 8, index 5 gives 8 + 2 = 10. The first code carrying the symbol wins, and 0
// means none.
xcb_keycode_t TXcbHotKeys::KeyCodeOf(uint32_t keySym) const {
  if (keySym == 0 || symsPerCode_ <= 0) return 0;
  for (size_t i = 0; i < keySyms_.size(); ++i)
    if (keySyms_[i] == keySym) return static_cast<xcb_keycode_t>(minKeyCode_ + i / symsPerCode_);
  return 0;
}

// The server matches a passive grab's modifiers exactly, so each grab is repeated with CapsLock
// and NumLock on and off. When NumLock has no bit or shares CapsLock's, only the two CapsLock
// variants are made.
std::vector<uint16_t> TXcbHotKeys::LockMaskVariants() const {
  std::vector<uint16_t> masks = {0, XCB_MOD_MASK_LOCK};
  if (numLockMask_ != 0 && numLockMask_ != XCB_MOD_MASK_LOCK) {
    masks.push_back(numLockMask_);
    masks.push_back(static_cast<uint16_t>(numLockMask_ | XCB_MOD_MASK_LOCK));
  }
  return masks;
}

// All or nothing: the first refused grab releases every grab this call made, while grabs the id
// held before stay.
bool TXcbHotKeys::Grab(uint16_t id, uint16_t hotKey, TError* why) {
  const xcb_keycode_t keycode = KeyCodeOf(KeySymOfVirtualKey(static_cast<uint8_t>(hotKey & 0xff)));
  if (keycode == 0) return Fail(why, "no key code for the key");
  // Only the low byte is the virtual key. Alt becomes Mod1.
  uint16_t modifiers = 0;
  if (hotKey & kHotKeyShift) modifiers |= XCB_MOD_MASK_SHIFT;
  if (hotKey & kHotKeyCtrl) modifiers |= XCB_MOD_MASK_CONTROL;
  if (hotKey & kHotKeyAlt) modifiers |= XCB_MOD_MASK_1;
  std::vector<TGrab> made;
  for (uint16_t lock : LockMaskVariants())
    for (xcb_window_t root : roots_) {
      const uint16_t mods = static_cast<uint16_t>(modifiers | lock);
      xcb_generic_error_t* error =
          xcb_request_check(connection_, xcb_grab_key_checked(connection_, 0, root, mods, keycode,
                                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
      if (error) {
        Fail(why, error->error_code == 10 ? "the combination is taken by another program"
                                          : "X error " + std::to_string(error->error_code));
        std::free(error);
        for (const TGrab& g : made) UngrabOne(g);
        xcb_flush(connection_);
        return false;
      }
      // The roots of one variant share key code and modifiers, so one record is kept, and
      // UngrabOne releases it on every root.
      if (made.empty() || made.back().modifiers != mods) made.push_back({keycode, mods});
    }
  auto& held = grabs_[id];
  held.insert(held.end(), made.begin(), made.end());
  return true;
}

void TXcbHotKeys::UngrabOne(const TGrab& grab) {
  for (xcb_window_t root : roots_) xcb_ungrab_key(connection_, grab.keycode, root, grab.modifiers);
}

void TXcbHotKeys::Ungrab(uint16_t id) {
  const auto it = grabs_.find(id);
  if (it == grabs_.end()) return;
  for (const TGrab& g : it->second) UngrabOne(g);
  grabs_.erase(it);
  xcb_flush(connection_);
}

std::optional<uint16_t> TXcbHotKeys::Match(const xcb_key_press_event_t& press) const {
  // Pointer buttons and the other modifiers held do not matter to a grab's
  // match beyond what the server already checked; compare the grabbed bits.
  const uint16_t state = press.state & 0xff;
  for (const auto& [id, list] : grabs_)
    for (const TGrab& g : list)
      if (g.keycode == press.detail && g.modifiers == state) return id;
  return std::nullopt;
}

// A press that matches no grab is not ours. A release is ours only for the held key. Repeated
// presses of the held key are claimed but not delivered: presses of code 38, 38 and then its
// release deliver once, swallow the second press and claim the release.
TXcbHotKeys::TKeyEventUse TXcbHotKeys::OnKeyEvent(const xcb_key_press_event_t& event, bool press) {
  if (!press) {
    if (held_ == 0 || event.detail != held_) return {};
    held_ = 0;
    return {true, std::nullopt};
  }
  const auto id = Match(event);
  if (!id) return {};
  if (held_ == event.detail) return {true, std::nullopt};
  held_ = event.detail;
  return {true, id};
}

// Gives nothing for a missing or broken connection or a failed reply. Otherwise it returns the
// server's values as they are.
std::optional<TPointerControl> ReadPointerControl(xcb_connection_t* connection) {
  if (!connection || xcb_connection_has_error(connection)) return std::nullopt;
  std::unique_ptr<xcb_get_pointer_control_reply_t, TFreeReply<xcb_get_pointer_control_reply_t>> reply(
      xcb_get_pointer_control_reply(connection, xcb_get_pointer_control(connection), nullptr));
  if (!reply) return std::nullopt;
  return TPointerControl{reply->acceleration_numerator, reply->acceleration_denominator, reply->threshold};
}

}  // namespace qv
