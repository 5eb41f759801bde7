#include <gtest/gtest.h>

#include <QByteArray>

#include <xcb/xcb.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui/platform/XcbKeyTaps.h"

namespace qv {
namespace {

constexpr uint8_t kInput = 131;  // the input extension's opcode, as a server may give it
constexpr uint8_t kAlt = 64;
constexpr uint8_t kF2 = 68;

class XcbKeyTapsTest : public ::testing::Test {
 protected:
  void Send(void* event) { taps.nativeEventFilter(QByteArrayLiteral("xcb_generic_event_t"), event, nullptr); }
  void Key(uint8_t type, uint8_t keycode, uint32_t time) {
    xcb_key_press_event_t event{};
    event.response_type = type;
    event.detail = keycode;
    event.time = time;
    Send(&event);
  }
  void Focus(uint8_t type, uint8_t mode) {
    xcb_focus_in_event_t event{};
    event.response_type = type;
    event.mode = mode;
    Send(&event);
  }
  // An event of the input extension: its type and its key code or button.
  void Input(uint16_t type, uint32_t detail, uint8_t extension = kInput) {
    std::array<uint8_t, 32> event{};
    event[0] = XCB_GE_GENERIC;
    event[1] = extension;
    std::memcpy(&event[8], &type, sizeof type);
    std::memcpy(&event[16], &detail, sizeof detail);
    Send(event.data());
  }

  TXcbKeyTaps taps{kInput};
};

TEST_F(XcbKeyTapsTest, OnlyAKeyPressedAndReleasedWithNothingBetweenIsATap) {
  const std::vector<std::pair<std::string, std::function<void()>>> cases = {
      {"nothing", [] {}},
      {"its own raw press (before or again)", [&] { Input(13, kAlt); }},
      {"a raw press of another key the program never saw (a grab took it)", [&] { Input(13, kF2); }},
      {"a raw button press (the window manager's Alt with a click)", [&] { Input(15, 1); }},
      {"a raw touch", [&] { Input(22, 1); }},
      {"a button press of the program", [&] { Input(4, 1); }},
      {"a key press delivered to a grab of the program", [&] { Key(XCB_KEY_PRESS, kF2, 150); }},
      {"the keyboard grabbed (focus out)", [&] { Focus(XCB_FOCUS_OUT, XCB_NOTIFY_MODE_GRAB); }},
      {"the focus back (focus in)", [&] { Focus(XCB_FOCUS_IN, XCB_NOTIFY_MODE_UNGRAB); }},
      {"a core button press", [&] { Key(XCB_BUTTON_PRESS, 1, 150); }},
      {"another extension's event", [&] { Input(15, 1, kInput + 1); }},
  };
  uint32_t time = 1000;
  for (const auto& [what, between] : cases) {
    Key(XCB_KEY_PRESS, kAlt, time);
    between();
    Key(XCB_KEY_RELEASE | 0x80, kAlt, time + 100);  // a sent event counts as the server's
    const bool tap = what == "nothing" || what.starts_with("its own") || what.starts_with("another ext");
    EXPECT_EQ(taps.EndedTap(kAlt, time + 100), tap) << what;
    time += 1000;
  }
}

TEST_F(XcbKeyTapsTest, ATapIsKnownByItsKeyAndReleaseTime) {
  Input(13, kAlt);  // the raw press comes first
  Key(XCB_KEY_PRESS, kAlt, 10);
  Key(XCB_KEY_PRESS, kAlt, 40);  // a held key repeats its press
  Key(XCB_KEY_RELEASE, kAlt, 50);
  EXPECT_TRUE(taps.EndedTap(kAlt, 50));
  EXPECT_FALSE(taps.EndedTap(kAlt, 49));
  EXPECT_FALSE(taps.EndedTap(kF2, 50));
  // A release without its press (the press went to another window) is no tap.
  Key(XCB_KEY_RELEASE, kAlt, 90);
  EXPECT_FALSE(taps.EndedTap(kAlt, 90));
  // Nor is a release of a key pressed before another one.
  Key(XCB_KEY_PRESS, kAlt, 100);
  Key(XCB_KEY_PRESS, kF2, 110);
  Key(XCB_KEY_RELEASE, kF2, 120);
  Key(XCB_KEY_RELEASE, kAlt, 130);
  EXPECT_FALSE(taps.EndedTap(kAlt, 130));
  // Events of other kinds are not read.
  EXPECT_FALSE(taps.nativeEventFilter(QByteArrayLiteral("windows_generic_MSG"), nullptr, nullptr));
}

}  // namespace
}  // namespace qv
