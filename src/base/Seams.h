#pragma once
// The injected seams of the core: randomness, the monotonic clock and the
// local time. Production implementations are installed by default; tests
// install their own with the Set* functions (nullptr restores production).

#include <cstdint>

namespace qv {

// Uniform random integers.
class IRandom {
 public:
  virtual ~IRandom() = default;
  // A uniformly distributed integer 0 .. n - 1 (0 when n is 0).
  virtual uint32_t Random(uint32_t n) = 0;
};

// A clock that never goes back, in nanoseconds from an arbitrary origin.
class IMonotonicClock {
 public:
  virtual ~IMonotonicClock() = default;
  virtual int64_t NowNanoseconds() = 0;
};

// A moment in the operating system's local time.
struct TSystemTime {
  uint16_t year = 0;
  uint8_t month = 0;      // 1..12
  uint8_t day = 0;        // 1..31
  uint8_t dayOfWeek = 0;  // 0 = Sunday .. 6 = Saturday
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  uint16_t millisecond = 0;
  bool operator==(const TSystemTime&) const = default;
};

class ILocalTime {
 public:
  virtual ~ILocalTime() = default;
  virtual TSystemTime Now() = 0;
};

// The operating system's local time (TZ, daylight saving included) of a
// moment given in seconds since 1970-01-01 00:00 UTC.
TSystemTime LocalTimeFromEpoch(int64_t utcSeconds, uint16_t millisecond);

IRandom& Rng();
IMonotonicClock& MonotonicClock();
ILocalTime& LocalClock();

void SetRandom(IRandom* random);
void SetMonotonicClock(IMonotonicClock* clock);
void SetLocalClock(ILocalTime* clock);

// The installed interface, or by default one whose calls do nothing (the
// window-side interfaces of the core: main view, game flow, hooks, ...).
template <class I>
I& InstalledOrNothing(I* installed) {
  static I nothing;
  return installed != nullptr ? *installed : nothing;
}

// Milliseconds of the monotonic clock.
inline int64_t MonotonicMilliseconds() {
  return MonotonicClock().NowNanoseconds() / 1000000;
}

}  // namespace qv
