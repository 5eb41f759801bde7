/*
 * Tests the timer component in both modes: window mode is chosen by SetUseThread(false), and
 * thread mode is the default. The setter test counts restarts through Starts(). The other tests
 * spin the Qt event loop with SpinUntil. They check that ticks run on the application thread, stop
 * after disabling, are not re-entered from a nested loop, and keep coming after a handler throws.
 */
#include "gui/components/HiResTimer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <stdexcept>

#include "support/QtApp.h"

namespace qv {
namespace {

[[maybe_unused]] ::testing::Environment* const kQtApp = test::AddQtApp<QCoreApplication>();

// Runs the event loop until the condition holds or the time is up.
bool SpinUntil(const std::function<bool()>& condition, int ms = 10000) {
  QElapsedTimer t;
  t.start();
  while (!condition() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // The condition is tested once more, so a change during the last slice still counts.
  return condition();
}

class HiResTimerTest : public ::testing::Test {};

TEST_F(HiResTimerTest, SettersRestartOnlyOnChange) {
  THiResTimer timer;
  timer.SetUseThread(false);
  EXPECT_EQ(timer.Interval(), 1000);
  timer.SetEnabled(true);
  EXPECT_EQ(timer.Starts(), 0) << "no handler: nothing starts";
  timer.SetOnTimer([] {});
  EXPECT_EQ(timer.Starts(), 1);
  timer.SetEnabled(true);
  timer.SetInterval(1000);
  EXPECT_EQ(timer.Starts(), 1) << "same values do not restart";
  timer.SetOnTimer([] {});
  EXPECT_EQ(timer.Starts(), 2) << "a handler always restarts";
  timer.SetInterval(0);
  EXPECT_EQ(timer.Interval(), 1000) << "out of range becomes 1000";
  EXPECT_EQ(timer.Starts(), 3) << "0 differs from 1000, so the timer restarts";
}

TEST_F(HiResTimerTest, WindowModeTicksOnTheUserInterfaceThread) {
  THiResTimer timer;
  timer.SetUseThread(false);
  timer.SetInterval(2);
  int ticks = 0;
  bool onMainThread = true;
  timer.SetOnTimer([&] {
    ++ticks;
    // Stays true only if every tick ran on the thread that owns the application object.
    onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
  });
  timer.SetEnabled(true);
  EXPECT_TRUE(SpinUntil([&] { return ticks >= 3; }));
  EXPECT_TRUE(onMainThread);
}

TEST_F(HiResTimerTest, NoTickRunsAfterDisable) {
  THiResTimer timer;
  timer.SetUseThread(false);
  timer.SetInterval(1);
  int ticks = 0;
  timer.SetOnTimer([&] {
    ++ticks;
    // Disabling from inside the handler must also stop ticks already queued.
    timer.SetEnabled(false);
  });
  timer.SetEnabled(true);
  ASSERT_TRUE(SpinUntil([&] { return ticks >= 1; }));
  // Spins 30 ms with a condition that never holds, giving any further ticks time to arrive.
  SpinUntil([] { return false; }, 30);
  EXPECT_EQ(ticks, 1);
}

TEST_F(HiResTimerTest, TicksDuringANestedLoopAreDropped) {
  THiResTimer timer;
  timer.SetUseThread(false);
  timer.SetInterval(1);
  int depth = 0, maxDepth = 0, ticks = 0;
  timer.SetOnTimer([&] {
    ++ticks;
    // depth counts how many handler calls are active at once.
    maxDepth = std::max(maxDepth, ++depth);
    if (ticks == 1) SpinUntil([] { return false; }, 30);  // like a modal box
    --depth;
  });
  timer.SetEnabled(true);
  EXPECT_TRUE(SpinUntil([&] { return ticks >= 3; }));
  // Ticks arriving while the first handler spins its own loop are not run nested, so no call ever
  // overlaps another.
  EXPECT_EQ(maxDepth, 1);
}

TEST_F(HiResTimerTest, AThrowingHandlerDoesNotFreezeTheTimer) {
  THiResTimer timer;
  timer.SetUseThread(false);
  timer.SetInterval(1);
  int ticks = 0;
  timer.SetOnTimer([&] {
    // Only the first tick throws; later ticks must still arrive.
    if (++ticks == 1) throw std::runtime_error("boom");
  });
  timer.SetEnabled(true);
  EXPECT_TRUE(SpinUntil([&] { return ticks >= 3; }));
  // Busy is cleared after the throw, so the timer is not left marked as running a handler.
  EXPECT_FALSE(timer.Busy());
}

TEST_F(HiResTimerTest, ThreadModeSynchronizesOntoTheUserInterfaceThread) {
  THiResTimer timer;  // thread mode is the default
  ASSERT_TRUE(timer.UseThread());
  timer.SetInterval(2);
  int ticks = 0;
  bool onMainThread = true;
  timer.SetOnTimer([&] {
    ++ticks;
    onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
  });
  timer.SetEnabled(true);
  EXPECT_TRUE(SpinUntil([&] { return ticks >= 3; }));
  // After disabling in thread mode, ticks still in flight from the worker must not reach the
  // handler.
  timer.SetEnabled(false);
  const int stopped = ticks;
  SpinUntil([] { return false; }, 30);
  EXPECT_EQ(ticks, stopped);
  EXPECT_TRUE(onMainThread);
}

}  // namespace
}  // namespace qv
