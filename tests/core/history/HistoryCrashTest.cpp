// Child processes append games in a loop, one or two at once, and are
// killed at random moments; after every kill the history must hold each game
// whose append had returned, and no game twice.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>

#include "base/Options.h"
#include "base/SafeFile.h"
#include "core/history/HistoryTestSupport.h"
#include "engine/GameState.h"
#include "history/HistoryFile.h"
#include "support/Fakes.h"

namespace qv {
namespace {

using Game = std::pair<uint16_t, uint16_t>;  // (run, game number) as (3BV, clock seconds)

// Appends games (run, 2), (run, 3), ... and reports each returned append.
[[noreturn]] void AppendForever(uint16_t run, int report) {
  Board3BV = run;
  for (uint16_t k = 2; k < 60000; ++k) {
    GameClock = {k, 0};
    if (!AppendHistoryRecord()) _exit(3);
    if (write(report, &k, sizeof k) != sizeof k) _exit(4);
  }
  _exit(0);
}

class HistoryCrashTest : public test::HistoryFolderTest {
 protected:
  void SetUp() override {
    HistoryFolderTest::SetUp();
    GameMode = gmIntermediate;
    RightClicks = 1;
  }
  // Runs one child per run at once, kills each at its own random moment, and
  // gives the games they reported.
  std::vector<Game> KilledRuns(uint16_t firstRun, int writers, std::mt19937& rng) {
    std::vector<std::pair<pid_t, int>> children;  // pid, read end of its report pipe
    for (uint16_t run = firstRun; run < firstRun + writers; ++run) {
      int fds[2];
      EXPECT_EQ(pipe(fds), 0);
      const pid_t pid = fork();
      if (pid == 0) {
        close(fds[0]);
        AppendForever(run, fds[1]);
      }
      close(fds[1]);
      children.push_back({pid, fds[0]});
    }
    std::vector<Game> games;
    uint16_t run = firstRun;
    for (const auto& [pid, report] : children) {
      usleep(static_cast<useconds_t>(rng() % (40000 / writers)));
      kill(pid, SIGKILL);
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << WEXITSTATUS(status);
      uint16_t k;
      while (read(report, &k, sizeof k) == sizeof k) games.push_back({run, k});
      close(report);
      ++run;
    }
    return games;
  }
  // Kills runs of `writers` children appending at once for a few seconds;
  // after every kill the history holds each game whose append returned, once.
  void CheckKilledAppends(int writers) {
    std::mt19937 rng(7);
    std::set<Game> returned;
    // Four seconds of runs; on a busy machine, which starts processes slowly,
    // up to four times as long until the figures checked below are reached.
    const auto start = std::chrono::steady_clock::now();
    uint16_t run = 1;
    int rounds = 0;
    const auto goOn = [&] {
      const auto spent = std::chrono::steady_clock::now() - start;
      if (rounds >= 120 || spent >= std::chrono::seconds(16)) return false;
      return spent < std::chrono::seconds(4) || rounds <= 10 || returned.size() <= 20;
    };
    for (; goOn(); run += writers, ++rounds) {
      for (const Game& g : KilledRuns(run, writers, rng)) returned.insert(g);
      LoadHistoryFile();
      std::set<Game> listed;
      for (uint32_t i = 0; i < HistoryEndIndex(); ++i) {
        const Game g{HistoryEntries[i].BBBV, HistoryEntries[i].Seconds};
        ASSERT_TRUE(listed.insert(g).second)
            << "game " << g.first << "/" << g.second << " twice, run " << run;
      }
      for (const Game& g : returned)
        ASSERT_TRUE(listed.count(g)) << "game " << g.first << "/" << g.second << " lost, run " << run;
    }
    EXPECT_GT(rounds, 10);
    EXPECT_GT(returned.size(), 20u);
    // A kill between naming a finished file and renaming it leaves its
    // temporary name; the next start-up removes it.
    RemoveStaleTemporaryFiles(home.path());
    for (const auto& f : std::filesystem::directory_iterator(home.path()))
      EXPECT_TRUE(f.path().filename() == "history.dat" || f.path().filename() == "history.lock") << f.path();
  }
};

TEST_F(HistoryCrashTest, KilledAppendsLoseNoReturnedGameAndDuplicateNone) {
  CheckKilledAppends(1);
}

// Two instances appending at once, each killed at any moment: the lock
// between them keeps every returned game of both.
TEST_F(HistoryCrashTest, TwoInstancesKilledWhileAppendingAtOnceLoseNoReturnedGame) {
  CheckKilledAppends(2);
}

}  // namespace
}  // namespace qv
