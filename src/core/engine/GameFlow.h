#pragma once
// The game flows the board handlers call out to: the clock, the new-game
// command and the game's end. The game flows layer installs the real flows; until a
// flow is installed every call does nothing, and tests install recording fakes.

#include <cstdint>

namespace qv {

class IGameFlow {
 public:
  virtual ~IGameFlow() = default;
  // The first click generated the board: the counters window is shown or
  // hidden by its option.
  virtual void BoardGenerated() {}
  // Starts the game clock (at 1.00, or 0.00 with the zero-timer aid).
  virtual void StartTimer() {}
  // Ends a started game without a result.
  virtual void StopGame() {}
  // The loss flow for the mine opened at (x, y).
  virtual void GameLost(uint8_t x, uint8_t y) {}
  // The win flow; does nothing unless the board is won.
  virtual void GameWon() {}
  // The New command (also the face button).
  virtual void ClickNew() {}
};

IGameFlow& GameFlow();
void SetGameFlow(IGameFlow* flow);

}  // namespace qv
