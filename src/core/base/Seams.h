#pragma once
// The injected seams of the core: randomness, the monotonic clock, the
// processor time of the thread and the local time. Production implementations
// are installed by default; tests install their own with the Set* functions
// (nullptr restores production).
// TSeam is the one holder every seam of the program uses.

#include <cstdint>
#include <type_traits>

#include "base/FData.h"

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

// The processor time the calling thread has used, in nanoseconds: what a
// piece of work costs, whatever else the machine runs.
class ICpuClock {
 public:
  virtual ~ICpuClock() = default;
  virtual int64_t ThreadNanoseconds() = 0;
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
ICpuClock& CpuClock();
ILocalTime& LocalClock();

void SetRandom(IRandom* random);
void SetMonotonicClock(IMonotonicClock* clock);
void SetCpuClock(ICpuClock* clock);
void SetLocalClock(ILocalTime* clock);

// The object installed in a seam, or while none is, the fallback: by default
// an I whose calls do nothing (the window-side interfaces of the core: main
// view, game flow, hooks, ...), else the production implementation. Each seam
// registers itself, so ResetSharedState() empties it.
template <class I, class Fallback = I>
class TSeam {
 public:
  explicit TSeam(const char* name) {
    TSharedEntry e{TSharedEntry::TKind::Seam, name, this, sizeof *this};
    e.reset = [this] { installed_ = nullptr; };
    // Any object other than none; a test dirties and resets without a call between.
    if constexpr (!std::is_abstract_v<Fallback>)
      e.dirty = [this] { installed_ = &FallbackObject(); };
    else
      e.dirty = [this] { installed_ = reinterpret_cast<I*>(&installed_); };
    e.atStart = [this] { return installed_ == nullptr; };
    RegisterShared(std::move(e));
  }
  TSeam(const TSeam&) = delete;
  TSeam& operator=(const TSeam&) = delete;

  I& Get() const { return installed_ != nullptr ? *installed_ : FallbackObject(); }
  I* Installed() const { return installed_; }
  // For the seams whose absence means "no window": if (seam) seam->Call();
  explicit operator bool() const { return installed_ != nullptr; }
  I* operator->() const { return installed_; }
  void Install(I* object) { installed_ = object; }

  static Fallback& FallbackObject() {
    static Fallback fallback;
    return fallback;
  }

 private:
  I* installed_ = nullptr;
};

// Installs an object through a seam's Set function for the life of the guard
// and removes it again (nullptr) when the guard dies, also when a test's
// assertion returns early:  TScopedInstall fake(SetMainView, &view);
template <class I>
class TScopedInstall {
 public:
  TScopedInstall(void (*install)(I*), std::type_identity_t<I>* object) : install_(install) {
    install_(object);
  }
  ~TScopedInstall() { install_(nullptr); }
  TScopedInstall(const TScopedInstall&) = delete;
  TScopedInstall& operator=(const TScopedInstall&) = delete;

 private:
  void (*install_)(I*);
};

// Milliseconds of the monotonic clock.
inline int64_t MonotonicMilliseconds() {
  return MonotonicClock().NowNanoseconds() / 1000000;
}

}  // namespace qv
