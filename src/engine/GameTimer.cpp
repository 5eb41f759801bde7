/*
 * Hands out the installed timer or, while none is installed, a fallback that only stores its
 * enabled flag and interval, turning an interval of 0 into 1000. Uninstalling resets the fallback
 * to disabled with an interval of 10.
 */
#include "engine/GameTimer.h"

namespace qv {
namespace {

class StateOnlyTimer : public IGameTimer {
 public:
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  uint16_t Interval() const override { return interval_; }
  void SetInterval(uint16_t ms) override { interval_ = ms == 0 ? 1000 : ms; }
  void Reset() {
    enabled_ = false;
    interval_ = 10;
  }

 private:
  bool enabled_ = false;
  uint16_t interval_ = 10;
};

StateOnlyTimer g_stateOnly;
IGameTimer* g_timer = nullptr;

}  // namespace

IGameTimer& Timer() {
  return g_timer ? *g_timer : g_stateOnly;
}

void SetTimer(IGameTimer* timer) {
  g_timer = timer;
  if (timer == nullptr) g_stateOnly.Reset();
}

}  // namespace qv
