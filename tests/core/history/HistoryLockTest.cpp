// The history lock between processes: instances that win at the same moment
// both reach the file, an instance waits for another's append and gives up
// on a holder that never lets go (waiting for it once), a lock file that
// cannot be used loses no game, and no message box is open while the lock is
// held.
#include "history/HistoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <set>

#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/MainView.h"
#include "base/Options.h"
#include "base/SafeFile.h"
#include "core/history/HistoryTestSupport.h"
#include "engine/GameState.h"
#include "history/HistoryBackup.h"
#include "history/HistoryFile.h"
#include "support/ChildProcesses.h"
#include "support/Fakes.h"
#include "support/HostileFiles.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Append;
using test::Game;
using test::ReadBytes;
using test::WaitBounded;
using test::WriteBytes;

// The clock seconds of the games of a history file that begins with the
// markers; nothing when it does not.
std::vector<uint16_t> WrittenClocks(const fs::path& file) {
  const std::vector<uint8_t> bytes = ReadBytes(file);
  const std::vector<uint8_t> markers = test::Markers();
  if (bytes.size() < markers.size() || !std::equal(markers.begin(), markers.end(), bytes.begin())) return {};
  std::vector<uint16_t> clocks;
  for (size_t at = markers.size(); at + kHistoryRecordSize <= bytes.size(); at += kHistoryRecordSize)
    clocks.push_back(DecodeHistoryRecord(bytes.data() + at).Seconds);
  return clocks;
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

  InstanceLockWait = 50ms;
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

// Two games won after something unusable was put where the lock file
// should be: both reach the file. An entry that is no file is moved aside
// (the player told where), and a large sparse file serves as a lock file.
TEST_F(HistoryLockTest, AnUnusableLockEntryLosesNoGame) {
  const fs::path elsewhere = home.path().parent_path() / (home.path().filename().string() + "-lock");
  struct Case {
    const char* what;
    std::function<bool(const fs::path&)> make;
    bool movedAside;
  };
  const auto hostile = [](test::THostile kind) {
    return [kind](const fs::path& p) { return test::MakeHostile(kind, p); };
  };
  const Case cases[] = {
      {"named pipe", hostile(test::THostile::Pipe), true},
      {"folder with a file in it",
       [](const fs::path& p) { return fs::create_directory(p) && (WriteBytes(p / "kept", {7}), true); },
       true},
      {"link to a file elsewhere",
       [&](const fs::path& p) {
         WriteBytes(elsewhere, {});
         fs::create_symlink(elsewhere, p);
         return true;
       },
       true},
      {"dangling link",
       [](const fs::path& p) {
         fs::create_symlink("nowhere", p);
         return true;
       },
       true},
      {"link loop", hostile(test::THostile::LinkLoop), true},
      {"link to /dev/zero", hostile(test::THostile::EndlessDevice), true},
      {"2 GB sparse file", hostile(test::THostile::Sparse2GB), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home.path());
    fs::create_directory(home.path());
    view.infos.clear();
    ASSERT_TRUE(c.make(HistoryLockPath()));
    const std::string fingerprint = test::HostileFingerprint(HistoryLockPath());
    const auto before = std::chrono::steady_clock::now();
    for (const uint16_t seconds : {20, 21}) {
      GameClock = {seconds, 0};
      EXPECT_TRUE(AppendHistoryRecord());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
    EXPECT_EQ(WrittenClocks(Dat()), (std::vector<uint16_t>{20, 21}));
    const fs::path moved = home.path() / "history.lock_moved";
    if (c.movedAside) {
      EXPECT_EQ(test::HostileFingerprint(moved), fingerprint);
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(HistoryLockPath())));
      ASSERT_EQ(view.infos.size(), 2u);  // moved aside, and "History file recreated"
      EXPECT_EQ(view.infos[0], Caption(kCapAnEntryThatWasNo) + "\r\n\"" + moved.string() + "\"");
    } else {
      EXPECT_EQ(test::HostileFingerprint(HistoryLockPath()), fingerprint);
      EXPECT_FALSE(fs::exists(fs::symlink_status(moved)));
    }
  }
  fs::remove(elsewhere);
}

// Another user's private lock file in a shared program folder cannot be
// opened: the games are written without the lock, as before instances
// locked, and the protocol says so without naming another instance.
TEST_F(HistoryLockTest, AnotherUsersPrivateLockFileLosesNoGame) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a process as a second user";
  test::TSharedFolder shared;
  ASSERT_FALSE(shared.path().empty());
  Options.LastPath = shared.path().string();
  {
    TFileHandle theirs(::open(HistoryLockPath().c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    ASSERT_GE(theirs.get(), 0);
  }
  const std::string fingerprint = test::HostileFingerprint(HistoryLockPath());
  const pid_t player = test::AsOtherUser([] {
    bool written = true;
    for (const uint16_t seconds : {20, 21}) {
      GameClock = {seconds, 0};
      written = AppendHistoryRecord() && written;
    }
    const bool said = DebugLogContains("history.lock not used, going ahead without it: cannot open");
    ::_exit(written && said && !DebugLogContains("another running instance") ? 0 : 1);
  });
  EXPECT_EQ(WaitBounded(player, 10s), 0);
  EXPECT_EQ(WrittenClocks(shared.path() / "history.dat"), (std::vector<uint16_t>{20, 21}));
  EXPECT_EQ(test::HostileFingerprint(HistoryLockPath()), fingerprint);
}

// A holder that keeps the lock past a whole wait is waited for once: the
// statistics window's load of a file changed in place (loaded again when
// listed) waits once, and so does each later command only once the holder
// let go and took the lock again. The shut-down's write waits again.
TEST_F(HistoryLockTest, AStuckHolderIsWaitedForOnce) {
  std::vector<uint8_t> bytes;
  for (uint16_t i = 0; i < 3; ++i) Append(bytes, EncodeHistoryRecord(Game(0, 10 + i, 0)));
  WriteBytes(Dat(), bytes);
  InstanceLockWait = 300ms;
  const auto waits = [] {
    int n = 0;
    for (const std::string& entry : DebugProtocolEntries())
      n += entry.find("history.lock not taken: another running instance kept") != std::string::npos;
    return n;
  };
  {
    TFileHandle stuck = HoldLock();
    LoadHistoryFile();
    bytes[bytes.size() - 3] ^= 1;  // damaged in place before the list is read
    WriteBytes(Dat(), bytes);
    EXPECT_EQ(HistoryEndIndex(), 0u);  // the damaged file is not listed
    EXPECT_EQ(waits(), 1);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(AppendHistoryRecord());  // kept
    EXPECT_LT(std::chrono::steady_clock::now() - before, InstanceLockWait);
    EXPECT_EQ(waits(), 1);
  }
  EXPECT_TRUE(AppendHistoryRecord());  // taken again: the kept game and this one are written
  {
    TFileHandle stuck = HoldLock();
    EXPECT_FALSE(AppendHistoryRecord());
    EXPECT_EQ(waits(), 2);
    EXPECT_FALSE(WriteKeptHistoryRecords());
    EXPECT_EQ(waits(), 3);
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
