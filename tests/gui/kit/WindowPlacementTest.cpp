// Windows kept on the screen by their frames, which the window manager adds
// only once a window shows.
#include "gui/kit/WindowPlacement.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "base/FData.h"
#include "base/Screen.h"
#include "support/QtApp.h"

namespace qv {
namespace {

[[maybe_unused]] ::testing::Environment* const kQtApp = test::AddQtApp<QApplication>();

// Placed while hidden and shown only later (the opener first asks something
// in a box): the frame is kept on the screen once the window shows, and a
// move the player makes afterwards stays where it was put.
TEST(WindowPlacementTest, AWindowPlacedLongBeforeItShowsIsKeptOnTheScreenByItsFrame) {
  ResetSharedState();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  SetPrimaryScreenSize({screen.width(), screen.height()});
  QWidget window;
  window.resize(300, 200);
  window.move(screen.right() - 100, screen.bottom() - 50);
  KeepFrameOnScreen(&window);
  QTest::qWait(700);  // the box the opener shows in between
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(IsFramed(&window)) << "the platform puts no frame around windows";
  // The looks for the frame follow the showing; the platform frames at once.
  for (int i = 0; i < 100 && !screen.contains(window.frameGeometry()); ++i) QTest::qWait(10);
  const QRect frame = window.frameGeometry();
  EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y();

  window.move(screen.right() - 100, screen.top());
  QTest::qWait(50);
  EXPECT_EQ(window.frameGeometry().x(), screen.right() - 100);
}

}  // namespace
}  // namespace qv
