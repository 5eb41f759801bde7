#include "engine/Recording.h"

#include <algorithm>
#include <cstring>

#include "base/FData.h"
#include "base/ZeroFill.h"
#include "engine/GameState.h"

namespace qv {

QV_ZEROED TReplayEvent ReplayEventBuffer[kReplayEventSlots];
QV_SHARED_ZERO(ReplayEventBuffer);
uint32_t ReplayEventCount = 0;
QV_SHARED(ReplayEventCount);

namespace {

enum TEventFlag { efNone, efLeftDown, efLeftUp, efRightDown, efRightUp, efMiddleDown, efMiddleUp };

uint16_t Coordinate(int v) {
  return static_cast<uint16_t>(std::clamp(v, 0, 0xFFFF));
}

// Appends one event at the clock's time when the array has room below the
// given limit; a full array drops the event.
void Append(TEventFlag flag, int x, int y, uint32_t limit) {
  const uint32_t i = ReplayEventCount;
  if (i >= limit) return;
  TReplayEvent& e = ReplayEventBuffer[i];
  e.X = Coordinate(x);
  e.Y = Coordinate(y);
  // (0, 0) marks a missing position; a real pointer in the top-left pixel
  // is kept one pixel lower so that the repair leaves it alone.
  if (e.X == 0 && e.Y == 0) e.Y = 1;
  switch (flag) {
    case efLeftDown:
      e.LeftDown = 1;
      break;
    case efLeftUp:
      e.LeftUp = 1;
      break;
    case efRightDown:
      e.RightDown = 1;
      break;
    case efRightUp:
      e.RightUp = 1;
      break;
    case efMiddleDown:
      e.MiddleDown = 1;
      break;
    case efMiddleUp:
      e.MiddleUp = 1;
      break;
    case efNone:
      break;
  }
  e.Seconds = GameClock.Seconds;
  e.Hundredths = GameClock.Hundredths;
  ReplayEventCount = i + 1;
}

bool AtOrigin(const TReplayEvent& e) {
  return e.X == 0 && e.Y == 0;
}

}  // namespace

void ClearReplayEvents() {
  ReplayEventCount = 0;
  QV_ZERO_STATIC_STORE(ReplayEventBuffer);
}

void RecordLeftDown(int x, int y) {
  Append(efLeftDown, x, y, kReplayMaxRecorded);
}
void RecordLeftUp(int x, int y) {
  Append(efLeftUp, x, y, kReplayMaxRecorded);
}
void RecordRightDown(int x, int y) {
  Append(efRightDown, x, y, kReplayMaxRecorded);
}
void RecordRightUp(int x, int y) {
  Append(efRightUp, x, y, kReplayMaxRecorded);
}
void RecordMiddleDown(int x, int y) {
  Append(efMiddleDown, x, y, kReplayMaxRecorded);
}
void RecordMiddleUp(int x, int y) {
  Append(efMiddleUp, x, y, kReplayMaxRecorded);
}
void RecordMouseMove(int x, int y) {
  Append(efNone, x, y, kReplayMoveLimit);
}
void RecordTimerSample(int x, int y) {
  Append(efNone, x, y, kReplaySampleLimit);
}

void FillMissingPositions() {
  // The loop also visits the slot at the count itself; it never leaves the array.
  FillMissingPositionsIn(ReplayEventBuffer, std::min(ReplayEventCount, kReplayEventSlots - 1));
}

void FillMissingPositionsIn(TReplayEvent* ev, uint32_t count) {
  if (count == 0) return;
  uint16_t px = 0, py = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (!AtOrigin(ev[i]) && ev[i].Seconds != 0) {
      px = ev[i].X;
      py = ev[i].Y;
      break;
    }
  }
  ev[0].X = px;
  ev[0].Y = py;
  for (uint32_t i = 1; i <= count; ++i) {
    if (AtOrigin(ev[i]) && ev[i - 1].Seconds != 0) {
      ev[i].X = ev[i - 1].X;
      ev[i].Y = ev[i - 1].Y;
    }
  }
}

}  // namespace qv
