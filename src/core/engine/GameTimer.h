#pragma once
// The periodic timer that drives the game clock and playback, as the engine
// sees it. The main window installs the real component; until then (and in
// tests) a plain state holder stands in, and ticks are delivered by calling
// the tick handler directly.

#include <cstdint>

namespace qv {

class IGameTimer {
 public:
  virtual ~IGameTimer() = default;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual uint16_t Interval() const = 0;
  virtual void SetInterval(uint16_t milliseconds) = 0;
};

IGameTimer& Timer();
// Installs the timer (nullptr: back to the state holder, disabled, 10 ms).
void SetTimer(IGameTimer* timer);

}  // namespace qv
