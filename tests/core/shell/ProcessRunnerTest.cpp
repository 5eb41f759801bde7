#include "shell/ProcessRunner.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Whether the process has ended (gone, or a zombie nobody reaped yet); its
// id as a script wrote it, with a line end.
bool Ended(std::string pidText) {
  while (!pidText.empty() && (pidText.back() == '\n' || pidText.back() == ' ')) pidText.pop_back();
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

// Whether the process has ended within a few seconds.
bool EndsSoon(const std::string& pidText) {
  for (int i = 0; i < 250 && !Ended(pidText); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return Ended(pidText);
}

// The answer of a tool that exits is used at once, though a child it left
// behind still holds its output open; that child ends with the run.
TEST_F(ProcessRunnerTest, TheToolIsReadUntilItExitsAndWhatItLeftBehindEnds) {
  SetToolTimeLimit(std::chrono::seconds(20));
  Tool("answer", "sleep 30 &\necho \"$!\" > '" + Path("child") + "'\necho /home/me/Desktop\n");
  const auto start = std::chrono::steady_clock::now();
  const TToolRun run = RunTool("answer", {});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(run.Ok()) << run.output;
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(FirstLine(run.output), "/home/me/Desktop");
  EXPECT_TRUE(Ended(test::FileBytes(Path("child")))) << "the tool's child";
}

// A child that leaves the tool's process group and session (setsid), and the
// child it starts in turn, end with the run however it ends: the tool exits,
// hangs past the limit, or the program is ending.
TEST_F(ProcessRunnerTest, WhatAToolStartsInASessionOfItsOwnEndsWithTheRun) {
  const std::string escaped = Path("escaped"), grand = Path("grand");
  const auto script = [&](const char* end) {
    return "setsid sh -c 'sleep 30 & echo $! > \"" + grand + "\"; echo $$ > \"" + escaped + "\"; wait' &\n" +
           "while [ ! -s '" + grand + "' ] || [ ! -s '" + escaped + "' ]; do sleep 0.01; done\n" +
           "echo started\n" + end + "\n";
  };
  struct Case {
    const char* what;
    const char* end;  // how the tool goes on once its children run
    std::chrono::milliseconds limit;
    bool stopProgram;  // the program ends while the tool runs
  } cases[] = {
      {"the tool exits", "exit 0", std::chrono::seconds(20), false},
      {"the tool hangs past the limit", "sleep 30", std::chrono::seconds(2), false},
      {"the program is ending", "sleep 30", std::chrono::seconds(20), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(escaped);
    fs::remove(grand);
    Tool("spawner", script(c.end));
    SetToolTimeLimit(c.limit);
    std::thread stopper([&] {
      if (!c.stopProgram) return;
      for (int i = 0; i < 500 && !fs::exists(grand); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      StopRunningTools();
    });
    const TToolRun run = RunTool("spawner", {});
    stopper.join();
    if (!c.stopProgram) {
      EXPECT_EQ(FirstLine(run.output), "started");
    }
    EXPECT_EQ(run.Ok(), std::string(c.end) == "exit 0");
    EXPECT_EQ(run.timedOut, c.limit < std::chrono::seconds(20));
    EXPECT_TRUE(EndsSoon(test::FileBytes(escaped))) << "the child in a session of its own";
    EXPECT_TRUE(EndsSoon(test::FileBytes(grand))) << "its child";
  }
}

// When the program itself dies (here: killed) while a tool runs, what the
// tool started ends too.
TEST_F(ProcessRunnerTest, WhatAToolStartedEndsWhenTheProgramDies) {
  const std::string escaped = Path("escaped");
  Tool("spawner", "setsid sh -c 'echo $$ > \"" + escaped + ".tmp\"; mv \"" + escaped + ".tmp\" \"" + escaped +
                      "\"; exec sleep 30' &\nsleep 30\n");
  SetToolTimeLimit(std::chrono::seconds(20));
  const pid_t program = ::fork();
  if (program == 0) {
    RunTool("spawner", {});
    ::_exit(0);
  }
  ASSERT_GT(program, 0);
  for (int i = 0; i < 500 && !fs::exists(escaped); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ::kill(program, SIGKILL);
  int status = 0;
  ::waitpid(program, &status, 0);
  const std::string child = test::FileBytes(escaped);
  ASSERT_FALSE(child.empty());
  EXPECT_TRUE(EndsSoon(child)) << "the tool's child in a session of its own";
}

// A tool that hangs is stopped after the limit, with what it started, and
// says so; a program that is ending stops its tools at once.
TEST_F(ProcessRunnerTest, AHangingToolIsStoppedWithItsChildrenAndSaysSo) {
  // Long enough for the tool to start its child and answer on a busy machine.
  SetToolTimeLimit(std::chrono::seconds(1));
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
