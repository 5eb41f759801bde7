// Processes killed in the middle of last-three rotations: no slot is ever
// empty, no replay is another game than its board, and the slots keep the
// returned saves in order, also when games
// repeat byte for byte (the full 1,000 kills run in the crash benchmark).
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

#include "replay/LastReplays.h"
#include "support/Fakes.h"
#include "support/RotationCrash.h"

namespace qv {
namespace {

class LastReplaysCrashTest : public test::CoreTest {};

TEST_F(LastReplaysCrashTest, KilledRotationsLeaveNoGapNoUnpairedSlotAndLoseNoReturnedGame) {
  const auto rotate = [](const TRotationSlots& slots, std::string_view bytes) {
    return RotateSlots(slots, bytes, bytes);
  };
  for (const bool repeated : {false, true}) {
    SCOPED_TRACE(repeated ? "repeated games" : "distinct games");
    const test::TRotationCrashFigures f =
        test::RunRotationCrashes(home.path(), 1000, 11, std::chrono::seconds(6), rotate, repeated, 21);
    std::cout << f.kills << " kills, " << f.returned << " saves returned, " << f.tempsLeft
              << " temporary files found after kills\n";
    EXPECT_GT(f.kills, 20);
    EXPECT_GT(f.returned, 20u);
    EXPECT_EQ(f.gaps, 0) << f.firstProblem;
    EXPECT_EQ(f.lost, 0) << f.firstProblem;
    EXPECT_EQ(f.unpaired, 0) << f.firstProblem;
    EXPECT_EQ(f.tempsAfterStartUp, 0);
    test::ClearFolder(home.path());
  }
}

}  // namespace
}  // namespace qv
