/*
 * Supplies the production randomness and clocks behind four seams, and the accessors and setters
 * that tests use to redirect them. Each accessor returns the installed object or, when none is
 * installed, the seam's production fallback, which is built on first use. Each Set function
 * installs a replacement, and passing nullptr returns the seam to production. Local time is read
 * from the real-time clock and converted through LocalTimeFromEpoch.
 */
#include "base/Seams.h"

#include <ctime>

#include "base/Random.h"

namespace qv {
namespace {

class ProductionRandom : public IRandom {
 public:
  // Seeded once, when the seam first builds its fallback; a test that needs a fixed sequence
  // installs its own IRandom instead.
  ProductionRandom() : generator_(SeededFromSystem()) {}
  uint32_t Random(uint32_t n) override { return generator_.Below(n); }

 private:
  TXoshiro256 generator_;
};

// Seconds and nanoseconds are folded into one count: 2 s and 500 ns give 2000000500. A failed
// clock_gettime leaves the zeroed timespec, so the result is then 0.
int64_t ClockNanoseconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

class ProductionMonotonicClock : public IMonotonicClock {
 public:
  int64_t NowNanoseconds() override { return ClockNanoseconds(CLOCK_MONOTONIC); }
};

class ProductionCpuClock : public ICpuClock {
 public:
  int64_t ThreadNanoseconds() override { return ClockNanoseconds(CLOCK_THREAD_CPUTIME_ID); }
};

class ProductionLocalTime : public ILocalTime {
 public:
  TSystemTime Now() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    // Nanoseconds are cut to whole milliseconds, 0..999: 999999999 ns gives 999.
    return LocalTimeFromEpoch(ts.tv_sec, static_cast<uint16_t>(ts.tv_nsec / 1000000));
  }
};

TSeam<IRandom, ProductionRandom> g_random("Random");
TSeam<IMonotonicClock, ProductionMonotonicClock> g_monotonic("MonotonicClock");
TSeam<ICpuClock, ProductionCpuClock> g_cpu("CpuClock");
TSeam<ILocalTime, ProductionLocalTime> g_local("LocalClock");

}  // namespace

TSystemTime LocalTimeFromEpoch(int64_t utcSeconds, uint16_t millisecond) {
  tm local{};
  const time_t secs = static_cast<time_t>(utcSeconds);
  // When the conversion fails, every field of the result is zero, the year included.
  if (localtime_r(&secs, &local) == nullptr) return TSystemTime{};
  TSystemTime t;
  // tm counts years from 1900 and months from 0, hence the offsets.
  t.year = static_cast<uint16_t>(local.tm_year + 1900);
  t.month = static_cast<uint8_t>(local.tm_mon + 1);
  t.day = static_cast<uint8_t>(local.tm_mday);
  t.dayOfWeek = static_cast<uint8_t>(local.tm_wday);
  t.hour = static_cast<uint8_t>(local.tm_hour);
  t.minute = static_cast<uint8_t>(local.tm_min);
  t.second = static_cast<uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);  // no leap second
  t.millisecond = millisecond;
  return t;
}

IRandom& Rng() {
  return g_random.Get();
}
IMonotonicClock& MonotonicClock() {
  return g_monotonic.Get();
}
ICpuClock& CpuClock() {
  return g_cpu.Get();
}
ILocalTime& LocalClock() {
  return g_local.Get();
}

void SetRandom(IRandom* random) {
  g_random.Install(random);
}
void SetMonotonicClock(IMonotonicClock* clock) {
  g_monotonic.Install(clock);
}
void SetCpuClock(ICpuClock* clock) {
  g_cpu.Install(clock);
}
void SetLocalClock(ILocalTime* clock) {
  g_local.Install(clock);
}

}  // namespace qv
