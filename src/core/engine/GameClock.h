#pragma once
// The game clock: started at the first left release, advanced by the 10 ms
// tick, stopped by the game's end, paused while the program is minimised.
//
// The clock is derived from a monotonic stopwatch that runs while the clock
// runs: every handled tick (and every user mouse event during a game) brings
// GameClock up to date and records one pointer sample per hundredth that
// passed, so a busy user-interface thread cannot make a game look faster.

#include <cstdint>

namespace qv {

// What the tick needs from the windows. Defaults: nothing shown, pointer at (0, 0).
class IClockHost {
 public:
  virtual ~IClockHost() = default;
  // One of the About, statistics, preferences, local high scores or debug windows is visible.
  virtual bool IdleWindowShown() { return false; }
  // The pointer in board-image pixels (not clamped).
  virtual void PointerOnBoard(int& x, int& y) { x = y = 0; }
  // Keeps the pointer inside the board image's screen rectangle.
  virtual void ClipCursorToBoard() {}
  // One playback tick: plays the next recorded time step.
  virtual void PlaybackTick() {}
};

IClockHost& ClockHost();
void SetClockHost(IClockHost* host);

void SetGameClock(uint16_t seconds, uint8_t hundredths);
// Sets the clock to its start value and enables the timer, unless it already runs.
void StartTimer();
// The start of a game at its first click (or of a loaded board): the start
// stamp, the clock through the game flows, and the board no longer waiting.
void StartGameClock();
// Enables or disables the clock's timer, starting or stopping the stopwatch with it.
void EnableClock();
void DisableClock();
// Changes whenever the clock stops: its timer was disabled, or a tick passed
// while an idle window showed. Two ticks that see the same number had the
// clock running all the time between them (playback counts only that time).
uint32_t ClockRunNumber();
// Ends a started game without a result.
void StopGame();
// The 10 ms tick.
void timerTimer();
// Brings GameClock up to date with the stopwatch (only while the clock runs in play).
void UpdateGameClock();
void ApplicationEvents1Minimize();
void ApplicationEvents1Restore();

}  // namespace qv
