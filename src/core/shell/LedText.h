#pragma once
// The texts of the two three-digit LED displays: the mines counter and the
// clock, and the glyph each character is drawn with.

#include <cstdint>
#include <string>

#include "engine/GameState.h"

namespace qv {

// Glyph index of a display character: " " 0, "-" 1, "0".."9" 2..11, any
// other character 2.
uint8_t MinesDigitGlyph(char c);
uint8_t TimerDigitGlyph(char c);

// The mines counter's three characters: the hundreds, tens and units of
// |minesLeft| (a larger hundreds part is cut), the first replaced by "-"
// when negative: -5 gives "-05", -123 gives "-23".
std::string MinesCounterText(int16_t minesLeft);

// Where the clock's red decimal point goes.
enum class TTimerPoint : uint8_t { None, AfterFirstDigit, AfterSecondDigit };

struct TTimerText {
  std::string digits;  // three characters
  TTimerPoint point = TTimerPoint::None;
  bool operator==(const TTimerText&) const = default;
};

// The clock's three digits. With tenths: below 10 s "s.hh", below 100 s
// "ss.h", else the seconds; without: the seconds with leading zeros.
TTimerText TimerText(TGameClock clock, bool showTenths);

}  // namespace qv
