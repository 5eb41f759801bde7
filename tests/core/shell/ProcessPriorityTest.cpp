/*
 * Tests RaiseProcessPriority against fake priority calls that the fixture installs, then once
 * against the real system calls in a forked child. The fake keeps a nice value and a lowest
 * permitted value. Each test checks the result, the nice value left behind and the refusal line
 * that is logged only once.
 */
#include "shell/ProcessPriority.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/DebugProtocol.h"
#include "support/Fakes.h"

namespace qv {
namespace {

class ProcessPriorityTest : public test::CoreTest {
 protected:
  void TearDown() override {
    ResetProcessPriority();
    CoreTest::TearDown();
  }
  // A process whose nice value is `nice` and that may lower it down to `lowest`.
  void Install(int lowest) {
    // The three calls read the nice value, try to set it and report the lowest allowed value. A
    // set below lowest is refused and leaves nice unchanged: with lowest 2, a request for 1 fails
    // and a request for 2 succeeds.
    SetPriorityCalls({[this] { return nice; },
                      [this, lowest](int wanted) {
                        // Every request is recorded, whether refused or not.
                        sets.push_back(wanted);
                        if (wanted < lowest) return false;
                        nice = wanted;
                        return true;
                      },
                      [lowest] { return lowest; }});
  }
  int nice = 0;
  std::vector<int> sets;
};

TEST_F(ProcessPriorityTest, RaisesAsFarAsPermittedAndLogsARefusalOnce) {
  struct Case {
    int before, lowest;
    TPriorityResult result;
    int after;
  } cases[] = {
      {0, -20, TPriorityResult::Raised, kHighPriorityNice},  // privileged
      {5, 2, TPriorityResult::Raised, 2},                    // RLIMIT_NICE permits a part of the way
      {-15, 20, TPriorityResult::AlreadyHigh, -15},          // never lowered
      {0, 20, TPriorityResult::Refused, 0},
  };
  // Each case sets nice before Install, so the fake starts from c.before; the only refused case
  // starts at 0, the nice shown in the expected log line.
  for (const Case& c : cases) {
    nice = c.before;
    Install(c.lowest);
    EXPECT_EQ(RaiseProcessPriority(), c.result) << c.before << " " << c.lowest;
    EXPECT_EQ(nice, c.after) << c.before << " " << c.lowest;
  }
  EXPECT_TRUE(DebugLogContains("#high process priority not permitted (nice 0)"));
  // Counting lines before a second refusal shows the message is not written again.
  const size_t lines = DebugProtocolLineCount();
  EXPECT_EQ(RaiseProcessPriority(), TPriorityResult::Refused);
  EXPECT_EQ(DebugProtocolLineCount(), lines) << "logged once";
}

TEST_F(ProcessPriorityTest, ARefusalDuringTheStartUpIsLoggedOnceTheProtocolRecords) {
  Install(20);
  DebugFormCreated = 0;  // the start-up: the debug window does not exist yet
  EXPECT_EQ(RaiseProcessPriority(), TPriorityResult::Refused);
  DebugFormCreated = 1;
  // Nothing is logged yet: the refusal waits for LogPendingPriorityRefusal, and a second call adds
  // no line.
  EXPECT_FALSE(DebugLogContains("#high process priority not permitted"));
  LogPendingPriorityRefusal();
  LogPendingPriorityRefusal();
  EXPECT_EQ(NewestDebugLine(), "#high process priority not permitted (nice 0)");
  EXPECT_EQ(DebugProtocolLineCount(), 1u);
}

// The real system calls, in a child process so that this one keeps its priority.
TEST_F(ProcessPriorityTest, TheSystemCallsChangeTheNiceValueWherePermitted) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const TPriorityResult result = RaiseProcessPriority();
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, 0);
    bool ok = false;
    // A raise must land between kHighPriorityNice and 0, a refusal passes only for a non-root
    // user, and AlreadyHigh needs a nice at or below kHighPriorityNice.
    if (result == TPriorityResult::Raised) ok = nice < 0 && nice >= kHighPriorityNice;
    if (result == TPriorityResult::Refused) ok = ::geteuid() != 0;
    if (result == TPriorityResult::AlreadyHigh) ok = nice <= kHighPriorityNice;
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace qv
