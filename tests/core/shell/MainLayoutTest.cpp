#include "shell/MainLayout.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

struct LayoutCase {
  int width, height;
  bool panel;
  int boxW, boxH, clientW, clientH, timerLeft, faceLeft;
};

TEST(MainLayoutTest, LevelsAndPlayerPanel) {
  const LayoutCase cases[] = {
      {8, 8, false, 128, 128, 152, 195, 85, 54},     {8, 8, true, 128, 128, 152, 223, 85, 54},
      {16, 16, false, 256, 256, 280, 323, 213, 118}, {16, 16, true, 256, 256, 280, 351, 213, 118},
      {30, 16, false, 480, 256, 504, 323, 437, 230}, {30, 16, true, 480, 256, 504, 351, 437, 230},
      {30, 30, false, 480, 480, 504, 547, 437, 230}, {30, 30, true, 480, 480, 504, 575, 437, 230},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " panel " << c.panel);
    const TMainLayout l = ComputeMainLayout(c.width, c.height, c.panel);
    EXPECT_EQ(l.box, (TWindowRect{3, 3, c.boxW, c.boxH}));
    EXPECT_EQ(l.clientWidth, c.clientW);
    EXPECT_EQ(l.clientHeight, c.clientH);
    EXPECT_EQ(l.pTimer.left, c.timerLeft);
    EXPECT_EQ(l.bNewGame.left, c.faceLeft);
    // The board panel frames the board with 3 pixels and pMain the panels with 9.
    EXPECT_EQ(l.pBox, (TWindowRect{9, 52, c.boxW + 6, c.boxH + 6}));
    EXPECT_EQ(l.pMain, (TWindowRect{0, 0, c.boxW + 24, c.boxH + 67}));
    EXPECT_EQ(l.pInfo, (TWindowRect{9, 9, c.boxW + 6, 37}));
    EXPECT_EQ(l.NameLabel, (TWindowRect{6, c.boxH + 73, c.boxW + 12, 16}));
    // The timer panel ends 8 pixels before the strip's right edge, like the counter starts 6 in.
    EXPECT_EQ(l.pTimer.left + l.pTimer.width + 8, l.pInfo.width);
    EXPECT_EQ(l.pBombs.left, 6);
  }
}

TEST(MainLayoutTest, WindowKeptOnScreen) {
  const TScreenSize screen{1024, 768};
  struct Case {
    TWindowRect in;
    int left, top;
  } const cases[] = {
      {{-5, -7, 152, 250}, 0, 0},
      {{900, 700, 152, 250}, 872, 518},
      {{100, 100, 152, 250}, 100, 100},
      {{-5, 10, 1100, 900}, -76, -132},  // wider and taller than the screen: the far edge wins
  };
  for (const Case& c : cases) {
    const TWindowRect out = KeepWindowOnScreen(c.in, screen);
    EXPECT_EQ(out.left, c.left);
    EXPECT_EQ(out.top, c.top);
    EXPECT_EQ(out.width, c.in.width);
  }
}

}  // namespace
}  // namespace qv
