/*
 * Turns the mines count and the game clock into the three characters each LED display shows, and
 * maps each character to its glyph index. Both displays share one glyph table, so the two glyph
 * functions return the same index.
 */
#include "shell/LedText.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace qv {
namespace {

uint8_t DigitGlyph(char c) {
  if (c == ' ') return 0;
  if (c == '-') return 1;
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(2 + (c - '0'));
  return 2;
}

std::string Decimal(int value) {
  // Twelve bytes hold any int in decimal, sign included.
  char buf[12];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

char Digit(int value) {
  // value % 10 keeps only the units digit, so callers can pass s / 10 or h directly: Digit(42)
  // gives '2'.
  return static_cast<char>('0' + value % 10);
}

}  // namespace

uint8_t MinesDigitGlyph(char c) {
  return DigitGlyph(c);
}
uint8_t TimerDigitGlyph(char c) {
  return DigitGlyph(c);
}

std::string MinesCounterText(int16_t minesLeft) {
  const int a = std::abs(static_cast<int>(minesLeft));
  // For -5, a is 5, giving "0" + "0" + "5" = "005"; the sign then replaces the first character,
  // giving "-05".
  std::string text = Decimal(a / 100) + Digit(a % 100 / 10) + Digit(a % 10);
  text.resize(3);
  if (minesLeft < 0) text[0] = '-';
  return text;
}

TTimerText TimerText(TGameClock clock, bool showTenths) {
  const int s = std::min<int>(clock.Seconds, 999);
  const int h = std::min<int>(clock.Hundredths, 99);
  TTimerText t;
  // Seconds 7 and hundredths 42 give "742" with the point after the first digit (7.42); 42 and 37
  // give "423", shown as 42.3; 123 gives "123" with no point.
  if (showTenths && s < 10) {
    t.digits = {Digit(s), Digit(h / 10), Digit(h)};
    t.point = TTimerPoint::AfterFirstDigit;
  } else if (showTenths && s < 100) {
    t.digits = {Digit(s / 10), Digit(s), Digit(h / 10)};
    t.point = TTimerPoint::AfterSecondDigit;
  } else {
    t.digits = {Digit(s / 100), Digit(s / 10), Digit(s)};
  }
  return t;
}

}  // namespace qv
