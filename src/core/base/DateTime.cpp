#include "base/DateTime.h"

#include "base/Decimal.h"
#include "base/FData.h"
#include "base/MainView.h"
#include "base/Options.h"

namespace qv {

TSystemTime LocalNow;
QV_SHARED(LocalNow);

namespace {

// The tens and units digits of a value, always two characters.
void AppendTwoDigits(std::string& out, unsigned value) {
  out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

bool IsGregorianLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int MonthLength(int month, int year) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsGregorianLeap(year) ? 29 : kDays[month - 1];
}

}  // namespace

void NowLocalTime() {
  LocalNow = LocalClock().Now();
}

std::string FormatGameTime(uint16_t seconds, uint8_t hundredths) {
  std::string out;
  AppendDecimal(out, seconds);
  // Before the start-up text conventions are set the separator is still 0;
  // a comma then keeps the text free of NUL characters.
  out += Options.TimeDecimalSeparator != 0 ? Options.TimeDecimalSeparator : ',';
  AppendTwoDigits(out, hundredths);
  return out;
}

std::string FormatDate(uint8_t day, uint8_t month, uint16_t year) {
  std::string out;
  const bool monthFirst = Options.DateOrder == 1;
  AppendTwoDigits(out, monthFirst ? month : day);
  out += '.';
  AppendTwoDigits(out, monthFirst ? day : month);
  out += '.';
  AppendDecimal(out, year);
  return out;
}

std::string FormatClock(uint8_t hour, uint8_t minute, uint16_t second) {
  std::string out;
  AppendDecimal(out, hour, 2);
  out += ':';
  AppendDecimal(out, minute, 2);
  out += ':';
  AppendDecimal(out, second, 2);
  return out;
}

int DayOfWeekSafe(uint16_t year, uint16_t month, uint16_t day) {
  int y = year % 10000;
  if (y == 0) y = 1;
  int m = month % 13;
  if (m == 0) m = 1;
  int d = day % (MonthLength(m, y) + 1);
  if (d == 0) d = 1;
  // Day number from 1 January of the year 1 (day 1, a Monday).
  const int p = y - 1;
  int n = p * 365 + p / 4 - p / 100 + p / 400 + d;
  for (int i = 1; i < m; ++i) n += MonthLength(i, y);
  const int weekday = n % 7 - 1;
  return weekday == -1 ? 6 : weekday;
}

void ShowInfo(const std::string& text) {
  MainView().ShowInfo(text);
}

}  // namespace qv
