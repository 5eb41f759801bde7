#pragma once
// Whether a key was tapped on X11: pressed in a window of this program and
// released with nothing else in between. The toolkit's own events cannot
// tell: a press taken by a grab (a system-wide key of this program, the
// window manager's move or raise on Alt with a button) never reaches the
// program's windows. The X server's raw device events, which it sends for
// every key and button of the display whoever holds a grab, and the focus
// changes that a grab of the keyboard causes, do.

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace qv {

class TXcbKeyTaps : public QAbstractNativeEventFilter {
 public:
  // Watches the application's X11 connection, installed on the application;
  // the raw key and button presses of the whole display are asked for on the
  // root windows when the server has the input extension. Null off X11.
  // Nothing waits for the server here: the extension's answer is read when
  // the first event comes, once the program runs, not while it starts.
  static std::unique_ptr<TXcbKeyTaps> ForApplication();

  // Watches the events handed to nativeEventFilter; `inputOpcode` is the
  // input extension's major opcode (0 when the server has none).
  explicit TXcbKeyTaps(uint8_t inputOpcode) : inputOpcode_(inputOpcode) {}

  // Whether the release of the key `keycode` at the server time `time` ended
  // a tap: no other key or button was pressed anywhere, and the keyboard
  // focus did not change, since its press.
  bool EndedTap(uint32_t keycode, uint32_t time) const;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void OnInputEvent(const uint8_t* event);
  void SelectRawPressesOnceAnswered();

  uint8_t inputOpcode_;
  xcb_connection_t* connection_ = nullptr;  // set while the extension's answer is awaited
  unsigned int extensionQuery_ = 0;
  uint8_t candidate_ = 0;  // the key whose press may still become a tap
  uint8_t tapKey_ = 0;     // the last tap: its key and the time of its release
  uint32_t tapTime_ = 0;
};

}  // namespace qv
