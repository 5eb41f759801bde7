#pragma once
// The replay recording: every button event, pointer move and 10 ms pointer
// sample of the current game.

#include <cstdint>

namespace qv {

void ClearReplayEvents();
void RecordLeftDown(int x, int y);
void RecordLeftUp(int x, int y);
void RecordRightDown(int x, int y);
void RecordRightUp(int x, int y);
void RecordMiddleDown(int x, int y);
void RecordMiddleUp(int x, int y);
void RecordMouseMove(int x, int y);
void RecordTimerSample(int x, int y);
void FillMissingPositions();

}  // namespace qv
