#pragma once
// System-wide key combinations on X11: passive grabs of a key with its
// modifiers on the root windows, so the X server sends the presses to us
// whichever program has the keyboard focus. The grabs are made with the
// NumLock and CapsLock masks too, so a lit lock light does not lose them.

#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"

namespace qv {

// Modifier flags of a shortcut (the low byte is the virtual key code).
inline constexpr uint16_t kHotKeyShift = 0x2000;
inline constexpr uint16_t kHotKeyCtrl = 0x4000;
inline constexpr uint16_t kHotKeyAlt = 0x8000;

// The X key symbol of a virtual key code (function keys, letters, digits and
// the common editing keys); 0 for a code without one.
uint32_t KeySymOfVirtualKey(uint8_t virtualKey);

class TXcbHotKeys {
 public:
  TXcbHotKeys(xcb_connection_t* connection);
  TXcbHotKeys(const TXcbHotKeys&) = delete;
  TXcbHotKeys& operator=(const TXcbHotKeys&) = delete;
  ~TXcbHotKeys();

  // Grabs the shortcut under the id, in addition to what the id holds. False
  // when the key has no key code here or the server refuses the grab (the
  // combination belongs to another client); then nothing is grabbed and why
  // says what happened.
  bool Grab(uint16_t id, uint16_t hotKey, TError* why = nullptr);
  // Releases every combination the id holds.
  void Ungrab(uint16_t id);
  // The id whose combination this key press is, if any.
  std::optional<uint16_t> Match(const xcb_key_press_event_t& press) const;

  // What a key event from the server means: whether it belongs to a grab,
  // and the id to call for a press. A held key repeats its press without
  // releases; only the first press of a hold is delivered.
  struct TKeyEventUse {
    bool ours = false;
    std::optional<uint16_t> deliver;
  };
  TKeyEventUse OnKeyEvent(const xcb_key_press_event_t& event, bool press);

 private:
  struct TGrab {
    xcb_keycode_t keycode;
    uint16_t modifiers;
  };
  xcb_keycode_t KeyCodeOf(uint32_t keySym) const;
  void LoadKeyboard();
  void UngrabOne(const TGrab& grab);
  std::vector<uint16_t> LockMaskVariants() const;

  xcb_connection_t* connection_;
  std::vector<xcb_window_t> roots_;
  uint16_t numLockMask_ = 0;
  xcb_keycode_t minKeyCode_ = 0;
  int symsPerCode_ = 0;
  std::vector<uint32_t> keySyms_;
  std::map<uint16_t, std::vector<TGrab>> grabs_;
  xcb_keycode_t held_ = 0;
};

// The pointer's acceleration as the X server applies it.
struct TPointerControl {
  uint16_t numerator = 1;
  uint16_t denominator = 1;
  uint16_t threshold = 0;
};
std::optional<TPointerControl> ReadPointerControl(xcb_connection_t* connection);

}  // namespace qv
