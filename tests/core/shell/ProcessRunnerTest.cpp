#include "shell/ProcessRunner.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/Fakes.h"
#include "support/ScopedEnv.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Whether the process has ended (gone, or a zombie nobody reaped yet).
bool Ended(const std::string& pidText) {
  if (pidText.empty()) return false;
  const std::string status = test::FileBytes("/proc/" + pidText + "/status");
  return status.empty() || status.find("State:\tZ") != std::string::npos;
}

// Helper programs are scripts in the test's own PATH.
class ProcessRunnerTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    bin = home.path() / "bin";
    fs::create_directories(bin);
    env.Set("PATH", bin.string() + ":/usr/bin:/bin");
  }
  void Tool(const std::string& name, const std::string& script) {
    test::PutFileBytes(bin / name, "#!/bin/sh\n" + script);
    fs::permissions(bin / name, fs::perms::owner_all);
  }
  std::string Path(const char* name) const { return (home.path() / name).string(); }

  fs::path bin;
  test::ScopedEnv env;
};

// The answer of a tool that exits is used even when a child it left behind
// still holds its output open.
TEST_F(ProcessRunnerTest, TheToolIsReadUntilItExitsNotUntilItsChildrenClose) {
  SetToolTimeLimit(std::chrono::seconds(20));
  Tool("answer", "sleep 30 &\necho \"$!\" > '" + Path("child") + "'\necho /home/me/Desktop\n");
  const TToolRun run = RunTool("answer", {});
  EXPECT_TRUE(run.Ok()) << run.output;
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(FirstLine(run.output), "/home/me/Desktop");
  ::kill(std::stoi(test::FileBytes(Path("child"))), SIGKILL);
}

// A tool that hangs is stopped after the limit, with what it started, and
// says so; a program that is ending stops its tools at once.
TEST_F(ProcessRunnerTest, AHangingToolIsStoppedWithItsChildrenAndSaysSo) {
  SetToolTimeLimit(std::chrono::milliseconds(300));
  Tool("stall", "sleep 30 &\necho \"$!\" > '" + Path("child") + "'\necho started\nwait\n");
  const TToolRun run = RunTool("stall", {});
  EXPECT_TRUE(run.found);
  EXPECT_TRUE(run.timedOut);
  EXPECT_FALSE(run.Ok());
  EXPECT_EQ(FirstLine(run.output), "started");
  EXPECT_EQ(ToolFailure("stall", run), "stall did not end within 1 second and was stopped");
  const std::string child = test::FileBytes(Path("child"));
  for (int i = 0; i < 100 && !Ended(child); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(Ended(child)) << "the tool's child " << child;

  SetToolTimeLimit(std::chrono::seconds(20));
  StopRunningTools();
  const TToolRun stopped = RunTool("stall", {});
  EXPECT_FALSE(stopped.Ok());
  EXPECT_FALSE(stopped.timedOut);
}

}  // namespace
}  // namespace qv
