#pragma once
// Date, clock and game-time texts in the program's one fixed form, the
// current local time, and the information box.

#include <cstdint>
#include <string>

#include "base/Seams.h"

namespace qv {

// The current local date and time, refilled by NowLocalTime right before each use.
extern TSystemTime LocalNow;

// LocalNow := the operating system's local time now (daylight saving and
// half-hour zones included).
void NowLocalTime();

std::string FormatGameTime(uint16_t seconds, uint8_t hundredths);
std::string FormatDate(uint8_t day, uint8_t month, uint16_t year);
std::string FormatClock(uint8_t hour, uint8_t minute, uint16_t second);
// Weekday of any three numbers, 0 = Monday .. 6 = Sunday.
int DayOfWeekSafe(uint16_t year, uint16_t month, uint16_t day);

// Tells the user something through the main view's information box.
void ShowInfo(const std::string& text);

}  // namespace qv
