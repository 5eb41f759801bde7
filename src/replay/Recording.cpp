/*
 * Every recording entry point takes its arguments and returns at once; none of them keeps state,
 * so calls from game code change nothing.
 */
#include "replay/Recording.h"

namespace qv {

void ClearReplayEvents() {}
void RecordLeftDown(int, int) {}
void RecordLeftUp(int, int) {}
void RecordRightDown(int, int) {}
void RecordRightUp(int, int) {}
void RecordMiddleDown(int, int) {}
void RecordMiddleUp(int, int) {}
void RecordMouseMove(int, int) {}
void RecordTimerSample(int, int) {}
void FillMissingPositions() {}

}  // namespace qv
