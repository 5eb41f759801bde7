/*
 * Gives the engine one timer through a seam: the installed component if there is one, otherwise a
 * fallback that only stores the enabled flag and the interval.
 */
#include "engine/GameTimer.h"

#include "base/Seams.h"

namespace qv {
namespace {

class StateOnlyTimer : public IGameTimer {
 public:
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  uint16_t Interval() const override { return interval_; }
  // A zero interval is stored as 1000 ms.
  void SetInterval(uint16_t ms) override { interval_ = ms == 0 ? 1000 : ms; }
  void Reset() {
    enabled_ = false;
    interval_ = 10;
  }

 private:
  bool enabled_ = false;
  uint16_t interval_ = 10;
};

using TTimerSeam = TSeam<IGameTimer, StateOnlyTimer>;
TTimerSeam g_timer("Timer");

// The timer state kept while no timer is installed starts over with the seam.
void ResetStateOnlyTimer() {
  TTimerSeam::FallbackObject().Reset();
}
QV_SHARED_RESET(ResetStateOnlyTimer);
QV_SHARED_PART_OF(ResetStateOnlyTimer, TTimerSeam::FallbackObject());

}  // namespace

IGameTimer& Timer() {
  return g_timer.Get();
}

void SetTimer(IGameTimer* timer) {
  g_timer.Install(timer);
  // Removing the component also returns the fallback to disabled, 10 ms.
  if (timer == nullptr) ResetStateOnlyTimer();
}

}  // namespace qv
