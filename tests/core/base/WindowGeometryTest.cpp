/*
 * Checks three window placement helpers on a 1024 x 768 screen, with worked numbers for halving
 * toward zero and for pushing a window back onto the screen. CentredOver centres a window over its
 * owner and keeps it inside the screen. SavedGeometryPlacement restores a saved rectangle and
 * decides whether it is maximised. CentredWindowPlace centres a window in a given area.
 */
#include "base/WindowGeometry.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

constexpr TScreenSize kScreen{1024, 768};

TEST(CentredOverTest, CentresByOuterSizesWithTheFractionDroppedTowardZero) {
  struct Case {
    TWindowRect owner;
    int width, height;
    int left, top;
  } cases[] = {
      {{100, 100, 200, 200}, 100, 100, 150, 150},  // whole halves
      {{0, 0, 158, 263}, 316, 481, 0, 0},          // larger than the owner at the corner: kept at 0
      {{100, 101, 101, 100}, 50, 51, 125, 125},    // 100 + 50.5 - 25 = 125.5 and 101 + 50 - 25.5 = 125.5
      {{30, 30, 100, 100}, 151, 151, 4, 4},        // 30 + 50 - 75.5 = 4.5 gives 4, never 5
      {{10, 10, 100, 100}, 121, 121, 0, 0},        // 10 + 50 - 60.5 = -0.5 gives 0
      {{900, 700, 152, 223}, 200, 100, 824, 668},  // pushed back inside on the right and at the bottom
  };
  for (const Case& c : cases) {
    // A rect is left, top, width, height. In the last case the centred place would run past the
    // screen, so it ends at its edges: 1024 - 200 = 824 and 768 - 100 = 668.
    const TWindowRect placed = CentredOver(c.owner, c.width, c.height, kScreen);
    EXPECT_EQ(placed, (TWindowRect{c.left, c.top, c.width, c.height})) << c.owner.left << "," << c.owner.top;
  }
}

TEST(CentredOverTest, AWindowLargerThanTheScreenEndsAtTheScreenSizeMinusItsOwn) {
  // A window wider and taller than the screen gets a negative left and top: -76 and -32.
  const TWindowRect placed = CentredOver({0, 0, 152, 223}, 1100, 800, kScreen);
  EXPECT_EQ(placed.left, 1024 - 1100);
  EXPECT_EQ(placed.top, 768 - 800);
}

TEST(SavedGeometryPlacementTest, MaximisedOnlyAboveTwoThirdsOfTheScreen) {
  // 800 x 600 x 1.5 = 720,000 of 786,432 pixels; 900 x 700 x 1.5 = 945,000.
  EXPECT_EQ(SavedGeometryPlacement({10, 20, 800, 600}, kScreen),
            (TSavedPlacement{{10, 20, 800, 600}, false}));
  EXPECT_TRUE(SavedGeometryPlacement({10, 20, 900, 700}, kScreen).maximised);
  // 724 x 724 x 1.5 = 786,264 stays normal; 725 x 724 x 1.5 = 787,350 does not.
  EXPECT_FALSE(SavedGeometryPlacement({0, 0, 724, 724}, kScreen).maximised);
  EXPECT_TRUE(SavedGeometryPlacement({0, 0, 725, 724}, kScreen).maximised);
  // The left edge -50 is raised to 0, and 700 + 300 runs past 768, so top becomes 768 - 300 = 468.
  EXPECT_EQ(SavedGeometryPlacement({-50, 700, 400, 300}, kScreen).rect, (TWindowRect{0, 468, 400, 300}));
}

TEST(CentredWindowPlaceTest, HalvesTheDifferencesTowardZero) {
  // (1024 - 300) / 2 = 362 and (768 - 401) / 2 = 183.5, which gives 183.
  EXPECT_EQ(CentredWindowPlace(0, 0, 1024, 768, 300, 401), (TCentredPlace{362, 183}));
  // The area's own offset is added: 32 + (1048 - 500) / 2 = 306.
  EXPECT_EQ(CentredWindowPlace(0, 32, 1920, 1048, 500, 500), (TCentredPlace{710, 306}));
  // (800 - 1001) / 2 = -100.5 gives -100 and (600 - 703) / 2 = -51.5 gives -51: truncation toward
  // zero, not flooring.
  EXPECT_EQ(CentredWindowPlace(0, 0, 800, 600, 1001, 703), (TCentredPlace{-100, -51}))
      << "larger than the screen: a negative edge";
}

}  // namespace
}  // namespace qv
