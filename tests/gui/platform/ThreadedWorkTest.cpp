#include "gui/platform/ThreadedWork.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "base/FData.h"
#include "support/Fakes.h"
#include "support/QtApp.h"
#include "support/ScopedEnv.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

[[maybe_unused]] ::testing::Environment* const kQtApp = test::AddQtApp<QApplication>();
using test::WaitFor;

class ThreadedWorkTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSharedState(); }
  void TearDown() override { ResetSharedState(); }
};

// The work waits on its own thread while the event loop goes on (only the
// loop can let it end here); its completion comes back on the loop's thread.
TEST_F(ThreadedWorkTest, WorkWaitsAwayFromTheWindowsAndReportsOnTheirThread) {
  TThreadedWork threaded;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::thread::id workThread;
  QThread* doneThread = nullptr;
  threaded.Run(
      [&workThread, released] {
        workThread = std::this_thread::get_id();
        released.wait_for(std::chrono::seconds(10));
      },
      [&] { doneThread = QThread::currentThread(); });
  EXPECT_EQ(doneThread, nullptr) << "Run does not wait for the work";
  QTimer::singleShot(0, [&] { release.set_value(); });
  ASSERT_TRUE(WaitFor([&] { return doneThread != nullptr; }));
  EXPECT_EQ(doneThread, QApplication::instance()->thread());
  EXPECT_NE(workThread, std::this_thread::get_id());
}

// A runner that goes takes itself back, so later work runs in place; it
// leaves alone a runner installed after it.
TEST_F(ThreadedWorkTest, ARunnerThatGoesIsTakenBackOnlyWhenInstalled) {
  struct TCounting : IBackgroundWork {
    int runs = 0;
    void Run(std::function<void()> work, std::function<void()> done) override {
      ++runs;
      work();
      done();
    }
  } counting;
  bool ran = false;
  {
    TThreadedWork threaded;
    SetBackgroundWork(&threaded);
  }
  RunInBackground([&] { ran = true; }, [] {});
  EXPECT_TRUE(ran);
  {
    TThreadedWork threaded;
    SetBackgroundWork(&threaded);
    SetBackgroundWork(&counting);
  }
  RunInBackground([] {}, [] {});
  EXPECT_EQ(counting.runs, 1);
}

// Ending the program stops a hanging helper program at once: nothing waits
// for its time limit, and the completion is dropped.
TEST_F(ThreadedWorkTest, EndingStopsAHangingHelperProgram) {
  test::TempDir dir;
  const fs::path bin = dir.path() / "bin";
  fs::create_directories(bin);
  const fs::path started = dir.path() / "started";
  test::PutFileBytes(bin / "stall", "#!/bin/sh\necho $$ > '" + started.string() + "'\nexec sleep 60\n");
  fs::permissions(bin / "stall", fs::perms::owner_all);
  test::ScopedEnv env;
  env.Set("PATH", bin.string() + ":/usr/bin:/bin");
  SetToolTimeLimit(std::chrono::minutes(2));
  bool done = false;
  TToolRun run;
  {
    TThreadedWork threaded;
    threaded.Run([&run] { run = RunTool("stall", {}); }, [&] { done = true; });
    ASSERT_TRUE(WaitFor([&] { return test::FileBytes(started).ends_with("\n"); }));
  }
  QApplication::processEvents();
  EXPECT_FALSE(done);
  EXPECT_TRUE(run.found);
  EXPECT_FALSE(run.Ok());
  EXPECT_FALSE(run.timedOut);
}

}  // namespace
}  // namespace qv
