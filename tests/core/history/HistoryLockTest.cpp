// The history lock between processes: instances that win at the same moment
// both reach the file, an instance waits for another's append and gives up
// on a holder that never lets go, and no message box is open while the lock
// is held.
#include "history/HistoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>

#include "base/MainView.h"
#include "base/Options.h"
#include "base/SafeFile.h"
#include "core/history/HistoryTestSupport.h"
#include "engine/GameState.h"
#include "history/HistoryBackup.h"
#include "history/HistoryFile.h"
#include "support/Fakes.h"
#include "support/HostileFiles.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Append;
using test::Game;
using test::ReadBytes;
using test::WriteBytes;

// Waits for a child at most `limit`, then kills it; its exit status.
int WaitBounded(pid_t pid, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    usleep(2000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class HistoryLockTest : public test::HistoryFolderTest {
 protected:
  void SetUp() override {
    HistoryFolderTest::SetUp();
    GameMode = gmIntermediate;
    RightClicks = 1;
  }
  fs::path Dat() const { return home.path() / "history.dat"; }
  // Takes the lock as another process would (an open file of its own).
  TFileHandle HoldLock() const {
    TFileHandle fd(::open(HistoryLockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    EXPECT_EQ(::flock(fd.get(), LOCK_EX | LOCK_NB), 0);
    return fd;
  }
  // A child that takes the lock, says so through the pipe, holds it for
  // `hold` and ends.
  pid_t ChildHoldingLock(std::chrono::milliseconds hold) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      TFileHandle fd = HoldLock();
      const char taken = 1;
      if (write(fds[1], &taken, 1) != 1) _exit(2);
      usleep(static_cast<useconds_t>(std::chrono::microseconds(hold).count()));
      _exit(0);
    }
    char taken = 0;
    close(fds[1]);
    EXPECT_EQ(read(fds[0], &taken, 1), 1);
    close(fds[0]);
    return pid;
  }
};

// Two instances append 40 games each, starting together, on a history of
// 20,000 games (each append reads and rewrites 280 KB). Every append that
// returned is in the file, once.
TEST_F(HistoryLockTest, TwoInstancesWinningAtOnceBothReachTheFile) {
  std::vector<uint8_t> bytes;
  for (uint16_t i = 0; i < 20000; ++i) Append(bytes, EncodeHistoryRecord(Game(0, 2 + i % 500, 0)));
  WriteBytes(Dat(), bytes);
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  pid_t children[2];
  for (uint16_t run = 1; run <= 2; ++run) {
    children[run - 1] = fork();
    if (children[run - 1] != 0) continue;
    close(start[1]);
    char go = 0;
    if (read(start[0], &go, 1) != 0) _exit(2);  // every writer starts when the pipe closes
    Board3BV = run;
    int written = 0;
    for (uint16_t k = 2; k < 42; ++k) {
      GameClock = {k, 0};
      written += AppendHistoryRecord() ? 1 : 0;
    }
    _exit(written == 40 ? 0 : 3);
  }
  close(start[0]);
  close(start[1]);
  for (const pid_t child : children) EXPECT_EQ(WaitBounded(child, 60s), 0);
  LoadHistoryFile();
  std::multiset<std::pair<uint16_t, uint16_t>> won;
  for (uint32_t i = 20000; i < HistoryEndIndex(); ++i)
    won.insert({HistoryEntries[i].BBBV, HistoryEntries[i].Seconds});
  EXPECT_EQ(HistoryEndIndex(), 20080u);
  for (uint16_t run = 1; run <= 2; ++run)
    for (uint16_t k = 2; k < 42; ++k) EXPECT_EQ(won.count({run, k}), 1u) << run << "/" << k;
}

// An append waits while another process appends; a holder that keeps the
// lock past the wait makes the append fail (the game kept) and the load list
// a valid file without repairing anything, and stops clear and restore.
TEST_F(HistoryLockTest, WaitsForAnotherInstanceAndGivesUpOnAStuckOne) {
  const pid_t pid = ChildHoldingLock(150ms);
  const auto before = std::chrono::steady_clock::now();
  EXPECT_TRUE(AppendHistoryRecord());
  EXPECT_GE(std::chrono::steady_clock::now() - before, 100ms);
  EXPECT_EQ(WaitBounded(pid, 10s), 0);

  HistoryLockWait = 50ms;
  const std::vector<uint8_t> written = ReadBytes(Dat());
  {
    TFileHandle stuck = HoldLock();
    EXPECT_FALSE(AppendHistoryRecord());
    ASSERT_FALSE(view.infos.empty());
    EXPECT_NE(view.infos.back().find("history.lock"), std::string::npos) << view.infos.back();
    EXPECT_EQ(ReadBytes(Dat()), written);
    LoadHistoryFile();
    EXPECT_EQ(HistoryEndIndex(), 1u);  // a valid file is still listed
    WriteBytes(Dat(), {1, 2, 3});
    LoadHistoryFile();
    EXPECT_EQ(ReadBytes(Dat()), (std::vector<uint8_t>{1, 2, 3}));  // a corrupt one is left as it is
    EXPECT_EQ(ClearHistory().state, THistoryCommandState::Failed);
    EXPECT_EQ(ReadBytes(Dat()), (std::vector<uint8_t>{1, 2, 3}));
  }
  EXPECT_TRUE(WriteKeptHistoryRecords());        // the lock free again: the kept game is written
  EXPECT_EQ(ReadBytes(Dat()).size(), 12 * 14u);  // markers and the game over the corrupt file
}

// Whatever stands where the lock file should be, nothing hangs: an entry
// that is no regular file fails the append (the game kept) and stays as it
// was; a large sparse file serves as a lock file.
TEST_F(HistoryLockTest, AHostileLockEntryFailsTheAppendQuickly) {
  for (const test::THostile kind : test::AllHostileKinds()) {
    SCOPED_TRACE(test::HostileName(kind));
    fs::remove_all(home.path());
    fs::create_directory(home.path());
    ASSERT_TRUE(test::MakeHostile(kind, HistoryLockPath()));
    const std::string fingerprint = test::HostileFingerprint(HistoryLockPath());
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(AppendHistoryRecord(), kind == test::THostile::Sparse2GB);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
    EXPECT_EQ(test::HostileFingerprint(HistoryLockPath()), fingerprint);
  }
}

// A main view that notes whether another process could take the lock while
// a message is shown.
class TLockWatchingView : public test::FakeMainView {
 public:
  std::vector<bool> lockFree;
  void ShowInfo(const std::string& text) override {
    FakeMainView::ShowInfo(text);
    TFileHandle fd(::open(HistoryLockPath().c_str(), O_RDONLY | O_CLOEXEC));
    lockFree.push_back(fd.get() >= 0 && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0);
  }
};

// The messages of an append and of a load wait until the lock is free, so an
// open message box never keeps another instance from writing.
TEST_F(HistoryLockTest, MessagesWaitUntilTheLockIsFree) {
  TLockWatchingView watching;
  TScopedInstall<IMainView> install(SetMainView, &watching);
  EXPECT_TRUE(AppendHistoryRecord());  // "History file recreated"
  WriteBytes(Dat(), {1, 2, 3, 4, 5});
  LoadHistoryFile();  // a wrong size, and the file moved aside
  EXPECT_TRUE(AppendHistoryRecord());
  EXPECT_EQ(watching.infos.size(), 3u);
  EXPECT_EQ(watching.lockFree, std::vector<bool>(watching.infos.size(), true));
}

}  // namespace
}  // namespace qv
