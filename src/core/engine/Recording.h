#pragma once
// The replay recording: every button event, pointer move and 10 ms pointer
// sample of the current game, in one fixed array that lives for the process.

#include <cstdint>

#include "base/ZeroFill.h"

namespace qv {

// One recorded event. An event with no flag set is a pointer move or a sample.
struct TReplayEvent {
  uint16_t Seconds = 0;
  uint8_t Hundredths = 0;
  uint16_t X = 0;
  uint16_t Y = 0;
  uint8_t LeftDown = 0;
  uint8_t RightDown = 0;
  uint8_t MiddleDown = 0;
  uint8_t LeftUp = 0;
  uint8_t RightUp = 0;
  uint8_t MiddleUp = 0;
  bool operator==(const TReplayEvent&) const = default;
};

static_assert(sizeof(TReplayEvent) == 14);

// Slots 0 .. 500,000.
constexpr uint32_t kReplayEventSlots = 500001;
// The most events one game may record: a file stores the count + 5 and
// must stay readable into the slots above.
constexpr uint32_t kReplayMaxRecorded = kReplayEventSlots - 6;
// Near the end of the array plain moves stop first, then the samples, so
// that button presses and releases still find room up to the hard limit.
constexpr uint32_t kReplayMoveLimit = kReplayMaxRecorded - 2000;
constexpr uint32_t kReplaySampleLimit = kReplayMaxRecorded - 1000;

// Every slot at or above ReplayEventCount is all zero while a game is recorded.
extern QV_ZEROED TReplayEvent ReplayEventBuffer[kReplayEventSlots];
// While recording: the number of events (the next free slot). After a replay
// was loaded or prepared for preview: the index of the last event.
extern uint32_t ReplayEventCount;

void ClearReplayEvents();
void RecordLeftDown(int x, int y);
void RecordLeftUp(int x, int y);
void RecordRightDown(int x, int y);
void RecordRightUp(int x, int y);
void RecordMiddleDown(int x, int y);
void RecordMiddleUp(int x, int y);
void RecordMouseMove(int x, int y);
void RecordTimerSample(int x, int y);
// Gives events stored at (0, 0), which mark a missing position, the position
// of the event before them (event 0 the first known position).
void FillMissingPositions();
// The same repair on any event array whose slots 0 .. count exist.
void FillMissingPositionsIn(TReplayEvent* events, uint32_t count);

}  // namespace qv
