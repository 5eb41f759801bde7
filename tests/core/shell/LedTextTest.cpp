/*
 * Checks the text shown on the LED displays: the three characters of the mines counter, the
 * clock's three digits with where its point falls, and which glyph each character draws.
 */
#include "shell/LedText.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// A negative value shows a minus and its last two digits, and a value past 999 keeps its first
// three digits, so every result is three characters, even for the smallest int16_t.
TEST(LedTextTest, MinesCounter) {
  const std::pair<int16_t, const char*> cases[] = {
      {10, "010"},     {0, "000"},   {-3, "-03"},   {-5, "-05"},
      {-123, "-23"},   {891, "891"}, {1234, "123"},  // the hundreds part is cut to its first digit
      {-32768, "-27"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(MinesCounterText(value), text) << value;
}

// With tenths on, under 10 s shows the seconds digit and both hundredths digits (5.27 gives "527",
// point after the first digit). From 10 to 99 s it shows two seconds digits and the tenths digit
// (45.27 gives "452"). From 100 s on, or with tenths off, it shows whole seconds padded to three
// digits, capped at "999".
TEST(LedTextTest, Clock) {
  struct Case {
    uint16_t s;
    uint8_t h;
    bool tenths;
    const char* digits;
    TTimerPoint point;
  } const cases[] = {
      {9, 99, true, "999", TTimerPoint::AfterFirstDigit},
      {5, 27, true, "527", TTimerPoint::AfterFirstDigit},
      {10, 5, true, "100", TTimerPoint::AfterSecondDigit},
      {45, 27, true, "452", TTimerPoint::AfterSecondDigit},
      {100, 50, true, "100", TTimerPoint::None},
      {999, 0, true, "999", TTimerPoint::None},
      {7, 99, false, "007", TTimerPoint::None},
      {0, 0, false, "000", TTimerPoint::None},
      {1000, 0, false, "999", TTimerPoint::None},  // beyond the clock's end
  };
  for (const Case& c : cases) {
    const TTimerText t = TimerText({c.s, c.h}, c.tenths);
    EXPECT_EQ(t.digits, c.digits) << c.s << "." << int(c.h);
    EXPECT_EQ(t.point, c.point) << c.s << "." << int(c.h);
  }
}

// Space is glyph 0 and minus is glyph 1, and digits start at 2, so '9' is 11. An unknown character
// draws like '0'.
TEST(LedTextTest, Glyphs) {
  EXPECT_EQ(MinesDigitGlyph(' '), 0);
  EXPECT_EQ(MinesDigitGlyph('-'), 1);
  EXPECT_EQ(MinesDigitGlyph('0'), 2);
  EXPECT_EQ(TimerDigitGlyph('9'), 11);
  EXPECT_EQ(TimerDigitGlyph('x'), 2);
}

}  // namespace
}  // namespace qv
