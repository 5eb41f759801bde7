/*
 * Checks the date and time formatting, the weekday calculation and the local-time readers. The
 * fixture resets base state and applies the start-up text conventions, and the tests switch
 * Options.TimeDecimalSeparator and DateOrder between cases. NowLocalTime and ShowInfo are checked
 * through the fixture's localTime and view fakes. LocalZoneTest sets TZ to POSIX zone rules and
 * compares each conversion with gmtime_r applied to the UTC instant plus a known offset, and it
 * also reads the real clock after SetLocalClock(nullptr).
 */
#include "base/DateTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "base/Options.h"
#include "support/BaseFakes.h"

namespace qv {
namespace {

class DateTimeTest : public test::BaseTest {
 protected:
  void SetUp() override {
    BaseTest::SetUp();
    // Sets the comma separator and day-first order that the first cases expect.
    InitTextDefaults();
  }
};

TEST_F(DateTimeTest, GameTime) {
  struct Case {
    uint16_t seconds;
    uint8_t hundredths;
    const char* text;
  };
  // Hundredths always take two digits, so 7 with 10 reads "7,10"; the seconds are never padded, up
  // to the uint16_t maximum 65535.
  for (const Case& c : {Case{12, 5, "12,05"}, Case{999, 99, "999,99"}, Case{0, 0, "0,00"},
                        Case{7, 10, "7,10"}, Case{1000, 0, "1000,00"}, Case{65535, 9, "65535,09"}}) {
    EXPECT_EQ(FormatGameTime(c.seconds, c.hundredths), c.text);
  }
  Options.TimeDecimalSeparator = '.';
  EXPECT_EQ(FormatGameTime(12, 5), "12.05");
  // Before the start-up conventions are set the separator must not be a NUL.
  Options.TimeDecimalSeparator = 0;
  // A zero separator falls back to the comma.
  EXPECT_EQ(FormatGameTime(3, 40), "3,40");
}

TEST_F(DateTimeTest, DateInBothOrders) {
  struct Case {
    uint8_t day, month;
    uint16_t year;
    const char* dayFirst;
    const char* monthFirst;
  };
  // Day and month take two digits and the year takes none, with '.' between the parts in both
  // orders. DateOrder 0 puts the day first and 1 puts the month first.
  for (const Case& c :
       {Case{3, 7, 2005, "03.07.2005", "07.03.2005"}, Case{3, 7, 999, "03.07.999", "07.03.999"},
        Case{31, 12, 0, "31.12.0", "12.31.0"}, Case{10, 1, 65535, "10.01.65535", "01.10.65535"}}) {
    Options.DateOrder = 0;
    EXPECT_EQ(FormatDate(c.day, c.month, c.year), c.dayFirst);
    Options.DateOrder = 1;
    EXPECT_EQ(FormatDate(c.day, c.month, c.year), c.monthFirst);
  }
}

TEST_F(DateTimeTest, Clock) {
  struct Case {
    uint8_t h, m;
    uint16_t s;
    const char* text;
  };
  // Each part is padded to two digits and never cut, so values beyond a real clock print in full.
  for (const Case& c : {Case{9, 5, 0, "09:05:00"}, Case{0, 0, 0, "00:00:00"}, Case{23, 59, 59, "23:59:59"},
                        Case{10, 10, 10, "10:10:10"}, Case{100, 255, 1234, "100:255:1234"}}) {
    EXPECT_EQ(FormatClock(c.h, c.m, c.s), c.text);
  }
}

TEST_F(DateTimeTest, DayOfWeekWrapsImpossibleDates) {
  struct Case {
    uint16_t y, m, d;
    int weekday;
  };
  // Every case, impossible ones included (month 13 or 0, day 0 or 32, year 0 or 65535), yields a
  // weekday in 0..6 instead of failing.
  for (const Case& c : {Case{2005, 2, 1, 1}, Case{2005, 2, 29, 1}, Case{2004, 2, 29, 6}, Case{2005, 13, 1, 5},
                        Case{2005, 0, 1, 5}, Case{2005, 4, 31, 4}, Case{0, 1, 1, 0}, Case{10000, 1, 1, 0},
                        Case{2000, 2, 29, 1}, Case{1900, 2, 29, 3}, Case{2005, 1, 0, 5},
                        Case{2005, 26, 32, 5}, Case{65535, 65535, 65535, 6}}) {
    EXPECT_EQ(DayOfWeekSafe(c.y, c.m, c.d), c.weekday) << c.y << "-" << c.m << "-" << c.d;
  }
}

TEST_F(DateTimeTest, DayOfWeekMatchesTheCalendarForEveryRealDate) {
  using namespace std::chrono;
  // Years 1 to 1589 and those above 2410 are sampled in steps of 97, while every year from 1590 to
  // 2410 is checked.
  for (int y = 1; y <= 9999; y += (y < 1590 || y > 2410) ? 97 : 1) {
    for (unsigned m = 1; m <= 12; ++m) {
      const unsigned lastDay = static_cast<unsigned>(year_month_day_last(year(y) / month(m) / last).day());
      for (unsigned d = 1; d <= lastDay; ++d) {
        const weekday wd{sys_days(year(y) / month(m) / day(d))};
        // c_encoding counts from Sunday = 0, so (0 + 6) % 7 = 6 makes Sunday 6 and Monday (1 + 6)
        // % 7 = 0, the Monday-first numbering DayOfWeekSafe returns.
        const int mondayFirst = static_cast<int>((wd.c_encoding() + 6) % 7);
        // ASSERT stops at the first wrong date instead of reporting every later one.
        ASSERT_EQ(DayOfWeekSafe(static_cast<uint16_t>(y), static_cast<uint16_t>(m), static_cast<uint16_t>(d)),
                  mondayFirst)
            << y << "-" << m << "-" << d;
      }
    }
  }
}

TEST_F(DateTimeTest, NowLocalTimeAndShowInfoGoThroughTheSeams) {
  // The fields run year, month, day, weekday, hour, minute, second, millisecond, as in Shifted
  // below.
  localTime.now = TSystemTime{2031, 12, 31, 3, 23, 59, 58, 999};
  NowLocalTime();
  EXPECT_EQ(LocalNow, localTime.now);
  // An empty text reaches the view too.
  ShowInfo("");
  ShowInfo("Saved.");
  EXPECT_EQ(view.infos, (std::vector<std::string>{"", "Saved."}));
}

// Runs with the process's TZ set to a POSIX zone rule (no zone database
// needed) and restores it afterwards.
class LocalZoneTest : public DateTimeTest {
 protected:
  void SetUp() override {
    DateTimeTest::SetUp();
    // getenv gives null when TZ is unset, and saved_ then stays empty so TearDown removes TZ
    // again.
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  void TearDown() override {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    // tzset makes the C library read TZ again, so later conversions see the restored zone.
    tzset();
    DateTimeTest::TearDown();
  }
  static void UseZone(const char* rule) {
    setenv("TZ", rule, 1);
    tzset();
  }
  // The civil time of a UTC instant shifted by a known offset, computed
  // without the zone machinery.
  static TSystemTime Shifted(int64_t utc, int offsetMinutes, uint16_t ms) {
    // The offset is added in seconds; 330 minutes is 19800 seconds. gmtime_r then splits the
    // result without applying any zone.
    const time_t t = static_cast<time_t>(utc + offsetMinutes * 60);
    tm g{};
    gmtime_r(&t, &g);
    // tm_year counts from 1900 and tm_mon from 0.
    return TSystemTime{static_cast<uint16_t>(g.tm_year + 1900), static_cast<uint8_t>(g.tm_mon + 1),
                       static_cast<uint8_t>(g.tm_mday),         static_cast<uint8_t>(g.tm_wday),
                       static_cast<uint8_t>(g.tm_hour),         static_cast<uint8_t>(g.tm_min),
                       static_cast<uint8_t>(g.tm_sec),          ms};
  }

 private:
  std::optional<std::string> saved_;
};

// In POSIX rules the offset is measured west of UTC, so "-5:30" is five and a half hours ahead of
// UTC.
constexpr const char* kKolkata = "IST-5:30";
// One hour ahead in winter and two in summer, switching on the last Sunday of March at the default
// 02:00 and back on the last Sunday of October at 03:00.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

TEST_F(LocalZoneTest, HalfHourZoneAndDaylightSavingAreApplied) {
  struct Case {
    const char* zone;
    int64_t utc;
    int offsetMinutes;
  };
  for (const Case& c : {
           Case{kKolkata, 1719835200, 330},  // 2024-07-01 12:00 UTC -> 17:30
           Case{kKolkata, 1735675200, 330},  // 2024-12-31 20:00 UTC -> 2025-01-01 01:30
           Case{kBerlin, 1705320000, 60},    // 2024-01-15 12:00 UTC, winter
           Case{kBerlin, 1719835200, 120},   // 2024-07-01 12:00 UTC, summer
           Case{kBerlin, 1711846799, 60},    // 2024-03-31 00:59:59 UTC, last second of winter time
           Case{kBerlin, 1711846800, 120},   // 2024-03-31 01:00:00 UTC -> 03:00 summer time
           Case{kBerlin, 1729990799, 120},   // 2024-10-27 00:59:59 UTC, last second of summer time
           Case{kBerlin, 1729990800, 60},    // 2024-10-27 01:00:00 UTC -> 02:00 winter time
       }) {
    UseZone(c.zone);
    // The millisecond argument is passed through unchanged.
    EXPECT_EQ(LocalTimeFromEpoch(c.utc, 123), Shifted(c.utc, c.offsetMinutes, 123)) << c.zone << " " << c.utc;
  }
  UseZone(kKolkata);
  const TSystemTime t = LocalTimeFromEpoch(1719835200, 0);
  EXPECT_EQ(t.hour, 17);
  EXPECT_EQ(t.minute, 30);
}

TEST_F(LocalZoneTest, ProductionClockUsesTheZone) {
  // nullptr puts back the program's real clock in place of the fake one.
  SetLocalClock(nullptr);
  UseZone(kKolkata);
  // Retry when a second boundary falls between the readings. The readings use
  // the same precise clock as the program: time() may lag a few milliseconds.
  const auto seconds = [] {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec;
  };
  // If a second boundary falls between the two readings the attempt is repeated, up to five times.
  // The milliseconds come from LocalNow itself, because they cannot be predicted.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const time_t before = seconds();
    NowLocalTime();
    const time_t after = seconds();
    if (before != after) continue;
    TSystemTime expected = Shifted(before, 330, LocalNow.millisecond);
    EXPECT_EQ(LocalNow, expected);
    EXPECT_LT(LocalNow.millisecond, 1000);
    return;
  }
  FAIL() << "the clock never held still for one second";
}

}  // namespace
}  // namespace qv
