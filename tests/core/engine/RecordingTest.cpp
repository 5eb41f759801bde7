/*
 * Checks the replay recorders against ReplayEventBuffer and ReplayEventCount. Each Record call
 * appends one event stamped with GameClock, and a 0,0 position is stored with Y 1. Three limits
 * decide which event kinds are dropped as the buffer fills. ClearReplayEvents empties every slot,
 * and FillMissingPositions gives events without a position the nearest known one.
 */
#include "engine/Recording.h"

#include <gtest/gtest.h>

#include "core/replay/ReplayFixtures.h"

namespace qv::test {
namespace {

class RecordingTest : public CoreTest {};

// Each recorder gets X = 10 plus its flag value, so the events can be told apart. The expected
// event lists seconds, hundredths, X and Y, then LD, RD, MD and LU, RU, MU. Move and timer sample
// carry no flag, and the ninth slot stays empty.
TEST_F(RecordingTest, EachRecorderAppendsOneEventAtTheClock) {
  struct Case {
    void (*record)(int, int);
    uint8_t flags;
  };
  const Case cases[] = {{RecordLeftDown, LD}, {RecordLeftUp, LU},     {RecordRightDown, RD},
                        {RecordRightUp, RU},  {RecordMiddleDown, MD}, {RecordMiddleUp, MU},
                        {RecordMouseMove, 0}, {RecordTimerSample, 0}};
  GameClock = {7, 42};
  for (const Case& c : cases) c.record(10 + c.flags, 20);
  ASSERT_EQ(ReplayEventCount, 8u);
  for (uint32_t i = 0; i < 8; ++i) {
    const TReplayEvent& e = ReplayEventBuffer[i];
    const uint8_t f = cases[i].flags;
    EXPECT_EQ(
        e, (TReplayEvent{7, 42, uint16_t(10 + f), 20, f == LD, f == RD, f == MD, f == LU, f == RU, f == MU}))
        << i;
  }
  EXPECT_EQ(ReplayEventBuffer[8], TReplayEvent{});
}

// 0,0 is what a missing position looks like, so a position that ends at 0,0, including -5,0 after
// clamping, is stored with Y 1, while a real Y such as 7 is kept.
TEST_F(RecordingTest, TopLeftPixelIsNotMistakenForAMissingPosition) {
  RecordMouseMove(0, 0);
  RecordLeftDown(-5, 0);
  RecordTimerSample(0, 7);
  EXPECT_EQ(ReplayEventBuffer[0].Y, 1);
  EXPECT_EQ(ReplayEventBuffer[1].X, 0);
  EXPECT_EQ(ReplayEventBuffer[1].Y, 1);
  EXPECT_EQ(ReplayEventBuffer[2].Y, 7);
}

// At kReplayMoveLimit moves are dropped but samples still go in. At kReplaySampleLimit samples are
// dropped but buttons go in. At kReplayMaxRecorded everything is dropped, so RightDown is lost and
// the last stored event is LeftUp.
TEST_F(RecordingTest, FullArrayDropsMovesThenSamplesAndKeepsButtonsToTheEnd) {
  ReplayEventCount = kReplayMoveLimit;
  RecordMouseMove(5, 5);
  EXPECT_EQ(ReplayEventCount, kReplayMoveLimit);
  RecordTimerSample(5, 5);
  EXPECT_EQ(ReplayEventCount, kReplayMoveLimit + 1);

  ReplayEventCount = kReplaySampleLimit;
  RecordTimerSample(5, 5);
  EXPECT_EQ(ReplayEventCount, kReplaySampleLimit);
  RecordLeftDown(5, 5);
  EXPECT_EQ(ReplayEventCount, kReplaySampleLimit + 1);

  ReplayEventCount = kReplayMaxRecorded - 1;
  RecordLeftUp(6, 6);
  RecordRightDown(7, 7);  // the array is full: dropped
  EXPECT_EQ(ReplayEventCount, kReplayMaxRecorded);
  EXPECT_EQ(ReplayEventBuffer[kReplayMaxRecorded - 1].LeftUp, 1);
  // The five slots a file adds behind the events stay empty.
  for (uint32_t i = kReplayMaxRecorded; i < kReplayEventSlots; ++i)
    EXPECT_EQ(ReplayEventBuffer[i], TReplayEvent{});
}

// Even a slot past the recorded range, set by hand, is zeroed, and recording restarts at slot 0
// with the fixture's clock at 0,00.
TEST_F(RecordingTest, ClearEmptiesEverySlot) {
  ReplayEventCount = kReplayEventSlots - 1;
  ReplayEventBuffer[kReplayEventSlots - 1].RightUp = 1;
  RecordLeftDown(3, 3);  // the array is full
  ClearReplayEvents();
  EXPECT_EQ(ReplayEventCount, 0u);
  EXPECT_EQ(ReplayEventBuffer[kReplayEventSlots - 1], TReplayEvent{});
  RecordTimerSample(3, 4);
  EXPECT_EQ(ReplayEventBuffer[0], (TReplayEvent{0, 0, 3, 4}));
}

// Events at 0,0 take the last earlier known position, and those before the first known one take
// that one, 50,60; flags and times are kept. Slot 6, at second 0, still receives 70,80, and slot
// 7, at the count, is not touched.
TEST_F(RecordingTest, FillMissingPositionsCarriesTheLastKnownPosition) {
  SetEvents({{1, 0, 0, 0, 0},
             {1, 1, 0, 0, 0},
             {1, 2, 50, 60, LD},
             {1, 3, 0, 0, 0},
             {1, 4, 0, 0, LU},
             {1, 5, 70, 80, 0},
             {0, 0, 0, 0, 0},
             {1, 6, 0, 0, 0}});
  ReplayEventCount = 7;  // slot 7 is at the count
  FillMissingPositions();
  const std::pair<int, int> want[] = {{50, 60}, {50, 60}, {50, 60}, {50, 60},
                                      {50, 60}, {70, 80}, {70, 80}, {0, 0}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(ReplayEventBuffer[i].X, want[i].first) << i;
    EXPECT_EQ(ReplayEventBuffer[i].Y, want[i].second) << i;
  }
  EXPECT_EQ(ReplayEventBuffer[4].LeftUp, 1);  // flags and times stay
  EXPECT_EQ(ReplayEventBuffer[0].Hundredths, 0);

  // Events at second 0 (a clock started at 0,00) give no position; the slot
  // at the count of a full array is the last one.
  SetEvents({{0, 5, 9, 9, 0}, {0, 6, 0, 0, 0}});
  // Both events are at second 0, so neither gives a position and even the stored 9,9 is cleared.
  FillMissingPositions();
  EXPECT_EQ(ReplayEventBuffer[0].X, 0);
  EXPECT_EQ(ReplayEventBuffer[1].X, 0);
  ClearReplayEvents();
  // With a count past kReplayEventSlots the call must stay within the buffer; only its returning
  // is checked.
  ReplayEventCount = kReplayEventSlots + 10;
  FillMissingPositions();
}

}  // namespace
}  // namespace qv::test
