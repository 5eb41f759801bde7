/*
 * Checks that JustifyByCenter centres a shown window's outer frame, not only its client area, on
 * the primary screen's available area and stores the frame's corner in Options.posMainX and
 * posMainY, once for a small window and once for one larger than the area.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "base/Options.h"
#include "gui/platform/WindowCentring.h"
#include "support/Fakes.h"
#include "support/QtApp.h"

namespace qv {
namespace {

[[maybe_unused]] ::testing::Environment* const kQtApp = test::AddQtApp<QApplication>();

using WindowCentringTest = test::CoreTest;

TEST_F(WindowCentringTest, TheOuterFrameIsCentredOnTheAvailableAreaAndStored) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    int width, height;
  } cases[] = {{301, 201}, {area.width() + 101, area.height() + 51}};
  for (const Case& c : cases) {
    QWidget window;
    window.resize(c.width, c.height);
    window.move(3, 4);
    window.show();
    JustifyByCenter(window);
    const QRect outer = window.frameGeometry();
    EXPECT_EQ(outer.x(), area.x() + (area.width() - outer.width()) / 2);
    EXPECT_EQ(outer.y(), area.y() + (area.height() - outer.height()) / 2);
    EXPECT_EQ(Options.posMainX, outer.x());
    EXPECT_EQ(Options.posMainY, outer.y());
  }
  // After the loop, Options holds the oversized case's corner.
  EXPECT_LT(Options.posMainX, 0) << "a window larger than the screen keeps its negative edge";
}

}  // namespace
}  // namespace qv
