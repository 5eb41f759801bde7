#include <gtest/gtest.h>

#include <QApplication>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/DebugProtocol.h"
#include "base/FData.h"
#include "gui/platform/SingleInstance.h"
#include "support/ChildProcesses.h"
#include "support/Fakes.h"
#include "support/QtApp.h"
#include "support/ScopedEnv.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

[[maybe_unused]] ::testing::Environment* const kQtApp = test::AddQtApp<QApplication>();
using test::AsOtherUser;
using test::WaitFor;

// A client socket connected to the path, or -1.
int Connect(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  ::close(fd);
  return -1;
}

// A client that sends raw bytes one by one (the request may arrive in
// pieces), then closes; the instance may close first once it has decided.
void Send(const std::string& path, const std::string& bytes) {
  const int fd = Connect(path);
  ASSERT_GE(fd, 0);
  for (char c : bytes) {
    if (::send(fd, &c, 1, MSG_NOSIGNAL) != 1) break;
    QApplication::processEvents();
  }
  ::close(fd);
}

// A socket file bound (and, when listen is set, listening) at the path.
int BindAt(const std::string& path, bool listen) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
  if (listen) ::listen(fd, 4);
  return fd;
}

// Every test gets its own private runtime folder and temporary folder.
class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    runtime = dir.path() / "run";
    tmp = dir.path() / "tmp";
    fs::create_directories(runtime);
    fs::create_directories(tmp);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    fs::permissions(tmp, fs::perms::all | fs::perms::sticky_bit, fs::perm_options::replace);
    env.Set("XDG_RUNTIME_DIR", runtime.string());
    env.Set("TMPDIR", tmp.string());
    path = (runtime / name.toStdString()).string();
  }
  void TearDown() override {
    ResetSharedState();
    std::error_code ignored;
    if (!reachable.empty()) fs::remove_all(reachable, ignored);
  }
  // Moves the runtime folder where the second user can reach it: the
  // temporary folder the tests run under may be private to this user.
  void UseFolderOtherUsersReach() {
    std::string pattern = "/tmp/qv-two-users-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    reachable = pattern;
    fs::permissions(reachable, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec,
                    fs::perm_options::replace);
    runtime = reachable / "run";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    env.Set("XDG_RUNTIME_DIR", runtime.string());
    path = (runtime / name.toStdString()).string();
  }
  fs::path TmpFolder() const { return tmp / ("gridprowler-quorvex-" + std::to_string(::geteuid())); }

  test::TempDir dir;
  test::ScopedEnv env;
  fs::path runtime, tmp, reachable;
  QString name = QStringLiteral("qv-single-instance-test");
  std::string path;
};

TEST_F(SingleInstanceTest, ListeningOwnsAPrivateSocketFileUntilItStops) {
  TSingleInstance first(name);
  EXPECT_FALSE(first.FindRunning());
  ASSERT_TRUE(first.SetListening(true));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // other users can not connect

  TSingleInstance later(name);
  EXPECT_TRUE(later.FindRunning());
  EXPECT_FALSE(later.SetListening(true));  // the live instance keeps the name
  EXPECT_FALSE(later.Listening());

  first.SetListening(false);
  EXPECT_NE(::access(path.c_str(), F_OK), 0);
  EXPECT_FALSE(later.FindRunning());
  EXPECT_FALSE(later.AskRunningToShow());
}

TEST_F(SingleInstanceTest, ASocketLeftByAnEndedInstanceIsTakenOver) {
  ::close(BindAt(path, false));  // a socket file nobody listens on any more
  TSingleInstance instance(name);
  EXPECT_FALSE(instance.FindRunning());
  EXPECT_TRUE(instance.SetListening(true));
  EXPECT_TRUE(TSingleInstance(name).FindRunning());
}

TEST_F(SingleInstanceTest, OnlyTheShowRequestBringsTheWindowUp) {
  TSingleInstance first(name);
  int requests = 0;
  QObject::connect(&first, &TSingleInstance::showRequested, [&] { ++requests; });
  ASSERT_TRUE(first.SetListening(true));

  EXPECT_TRUE(TSingleInstance(name).AskRunningToShow());
  EXPECT_TRUE(WaitFor([&] { return requests == 1; }));
  Send(path, "show\n");
  EXPECT_TRUE(WaitFor([&] { return requests == 2; }));
  Send(path, "hello\n");
  Send(path, "sh");
  TSingleInstance(name).FindRunning();  // a connection that sends nothing
  EXPECT_TRUE(TSingleInstance(name).AskRunningToShow());
  EXPECT_TRUE(WaitFor([&] { return requests == 3; }));
  QApplication::processEvents();
  EXPECT_EQ(requests, 3);
}

// What lies at the old shared place in the temporary folder (a hash name
// directly in TMPDIR) no longer counts: the socket is in the private folder.
TEST_F(SingleInstanceTest, TheSocketLivesInThePrivateFolderNotInTheSharedTemporaryFolder) {
  struct Case {
    const char* runtime;  // XDG_RUNTIME_DIR: "ok", "unset", "open" (mode 0755), "relative"
    bool tmpFolder;       // the socket falls back to this user's folder in TMPDIR
  } cases[] = {{"ok", false}, {"unset", true}, {"open", true}, {"relative", true}};
  const std::string shared = (tmp / name.toStdString()).string();
  const int planted = BindAt(shared, true);  // another listener at the old place
  for (const Case& c : cases) {
    SCOPED_TRACE(c.runtime);
    fs::remove_all(TmpFolder());
    fs::permissions(runtime, std::string(c.runtime) == "open"
                                 ? fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec
                                 : fs::perms::owner_all);
    env.Set("XDG_RUNTIME_DIR", std::string(c.runtime) == "unset"      ? std::nullopt
                               : std::string(c.runtime) == "relative" ? std::optional<std::string>("run")
                                                                      : runtime.string());
    const fs::path folder = c.tmpFolder ? TmpFolder() : runtime;
    const TSingleInstance::TSocketFolder found = TSingleInstance::SocketFolder();
    EXPECT_EQ(found.folder, folder);
    EXPECT_EQ(found.error.message, "");  // a folder passed over is no failure
    EXPECT_EQ(found.passedOver.empty(), !c.tmpFolder || std::string(c.runtime) == "unset");
    ClearDebugProtocol();
    TSingleInstance instance(name);
    EXPECT_FALSE(instance.FindRunning());
    ASSERT_TRUE(instance.SetListening(true));
    EXPECT_TRUE(fs::is_socket(folder / name.toStdString()));
    if (c.tmpFolder) {
      EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    }
    // A runtime folder passed over is named, with the reason.
    const bool said = DebugLogContains("#single instance: XDG_RUNTIME_DIR ");
    EXPECT_EQ(said, std::string(c.runtime) == "open" || std::string(c.runtime) == "relative")
        << NewestDebugLine();
  }
  ::close(planted);
}

// A folder in the temporary folder that is not this user's private one is
// never used: the rule is off, the program runs and the protocol says why.
TEST_F(SingleInstanceTest, AnUnfitTemporaryFolderTurnsTheRuleOffAndSaysWhy) {
  env.Set("XDG_RUNTIME_DIR", std::nullopt);
  const fs::path elsewhere = dir.path() / "elsewhere";
  fs::create_directories(elsewhere);
  fs::permissions(elsewhere, fs::perms::owner_all, fs::perm_options::replace);
  struct Case {
    const char* what;
    std::function<void()> plant;
    const char* reason;
  } cases[] = {
      {"a plain file", [&] { test::PutFileBytes(TmpFolder(), "x"); }, "is not a folder"},
      {"a link", [&] { fs::create_directory_symlink(elsewhere, TmpFolder()); }, "is a link"},
      {"an open folder",
       [&] {
         fs::create_directory(TmpFolder());
         fs::permissions(TmpFolder(), fs::perms::all, fs::perm_options::replace);
       },
       "has mode 0777, not 0700"},
      {"another user's folder (as root)",
       [&] {
         fs::create_directory(TmpFolder());
         fs::permissions(TmpFolder(), fs::perms::owner_all, fs::perm_options::replace);
         ASSERT_EQ(::chown(TmpFolder().c_str(), 65534, 65534), 0);
       },
       "belongs to another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.reason) == "belongs to another user" && ::geteuid() != 0) continue;
    fs::remove_all(TmpFolder());
    ClearDebugProtocol();
    c.plant();
    const TSingleInstance::TSocketFolder found = TSingleInstance::SocketFolder();
    EXPECT_FALSE(found.folder);
    EXPECT_EQ(found.error.message, TmpFolder().string() + " " + c.reason);
    TSingleInstance instance(name);
    EXPECT_FALSE(instance.FindRunning());
    EXPECT_FALSE(instance.SetListening(true));
    EXPECT_FALSE(instance.AskRunningToShow());
    EXPECT_TRUE(DebugLogContains("#single instance is off: no private folder for its socket (" +
                                 TmpFolder().string() + " " + c.reason))
        << NewestDebugLine();
    EXPECT_EQ(DebugProtocolEntries().size(), 1u) << "said once, however often it is checked";
    EXPECT_FALSE(fs::exists(elsewhere / name.toStdString()));
  }
}

// Before the debug window exists the reason is held, and shown once it does.
TEST_F(SingleInstanceTest, AReasonFoundAtStartUpReachesTheProtocolLater) {
  env.Set("XDG_RUNTIME_DIR", std::nullopt);
  test::PutFileBytes(TmpFolder(), "x");
  DebugFormCreated = 0;
  EXPECT_FALSE(TSingleInstance(name).SetListening(true));
  EXPECT_TRUE(DebugProtocolEntries().empty());
  DebugFormCreated = 1;
  LogHeldDebugLines();
  EXPECT_TRUE(DebugLogContains("#single instance is off"));
}

// A runtime or temporary folder whose path leaves no room for the socket's
// name in an address still holds the socket: the rule stays on, and a later
// instance finds the first and asks it to show its window.
TEST_F(SingleInstanceTest, ALongFolderPathStillHoldsTheSocket) {
  const fs::path deep = dir.path() / std::string(100, 'd') / std::string(100, 'e');
  const QString longName = TSingleInstance::NameFor(TSingleInstance::DefaultName(), dir.path());
  struct Case {
    const char* what;
    bool runtime;  // the long folder is XDG_RUNTIME_DIR, else TMPDIR (without XDG_RUNTIME_DIR)
  } cases[] = {{"a long TMPDIR", false}, {"a long XDG_RUNTIME_DIR", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir.path() / std::string(100, 'd'));
    fs::create_directories(deep);
    fs::permissions(deep, c.runtime ? fs::perms::owner_all : fs::perms::all | fs::perms::sticky_bit,
                    fs::perm_options::replace);
    env.Set("XDG_RUNTIME_DIR", c.runtime ? std::optional<std::string>(deep.string()) : std::nullopt);
    env.Set("TMPDIR", c.runtime ? tmp.string() : deep.string());
    const fs::path folder = c.runtime ? deep : deep / ("gridprowler-quorvex-" + std::to_string(::geteuid()));
    const fs::path socket = folder / longName.toStdString();
    ASSERT_GE(socket.string().size(), sizeof(sockaddr_un{}.sun_path));
    ClearDebugProtocol();

    TSingleInstance first(longName);
    int requests = 0;
    QObject::connect(&first, &TSingleInstance::showRequested, [&] { ++requests; });
    ASSERT_TRUE(first.SetListening(true)) << NewestDebugLine();
    EXPECT_TRUE(fs::is_socket(socket));
    EXPECT_EQ(fs::status(socket).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    TSingleInstance later(longName);
    EXPECT_TRUE(later.FindRunning());
    EXPECT_FALSE(later.SetListening(true)) << "the live instance keeps the name";
    EXPECT_TRUE(later.AskRunningToShow());
    EXPECT_TRUE(WaitFor([&] { return requests == 1; }));
    EXPECT_FALSE(DebugLogContains("#single instance is off")) << NewestDebugLine();
    first.SetListening(false);
    EXPECT_FALSE(fs::exists(socket));
    EXPECT_FALSE(later.FindRunning());
  }
}

// Idle connections hold no more than a few descriptors and each goes after
// a short time; a show request still gets through.
TEST_F(SingleInstanceTest, ConnectionsAreFewAndShortLived) {
  TSingleInstance first(name);
  int requests = 0;
  QObject::connect(&first, &TSingleInstance::showRequested, [&] { ++requests; });
  ASSERT_TRUE(first.SetListening(true));
  std::vector<int> idle;
  for (int i = 0; i < 8; ++i) {
    const int fd = Connect(path);
    if (fd >= 0) idle.push_back(fd);
    QApplication::processEvents();
  }
  EXPECT_GE(idle.size(), TSingleInstance::kMaxConnections);
  EXPECT_EQ(first.OpenConnections(), TSingleInstance::kMaxConnections);
  EXPECT_FALSE(first.Accepting());
  EXPECT_TRUE(TSingleInstance(name).FindRunning()) << "a busy instance is still running";
  // The idle ones are closed in turn; the queue drains and a request is served.
  EXPECT_TRUE(TSingleInstance(name).AskRunningToShow());
  EXPECT_TRUE(WaitFor([&] { return requests == 1; }));
  EXPECT_TRUE(WaitFor([&] { return first.OpenConnections() == 0; }));
  for (int fd : idle) ::close(fd);
}

// accept failing for want of descriptors does not spin: accepting pauses and
// resumes by itself.
TEST_F(SingleInstanceTest, AcceptFailingPausesInsteadOfSpinning) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizers' own checks open descriptors (a pipe to probe memory), so
  // with none left they report faults of their own; the optimised build runs it.
  GTEST_SKIP() << "needs every descriptor taken, which the sanitizers' checks cannot bear";
#endif
  TSingleInstance first(name);
  ASSERT_TRUE(first.SetListening(true));
  const int client = Connect(path);
  ASSERT_GE(client, 0);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
  const int spare = ::dup(0);
  ::close(spare);
  rlimit low = old;
  low.rlim_cur = static_cast<rlim_t>(spare);  // no descriptor left for accept
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  QApplication::processEvents();
  const bool accepting = first.Accepting();
  const size_t open = first.OpenConnections();
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);
  EXPECT_FALSE(accepting);
  EXPECT_EQ(open, 0u);
  EXPECT_TRUE(WaitFor([&] { return first.OpenConnections() == 1; })) << "resumed";
  ::close(client);
}

// Two users (run as root with a second uid): a socket served by another user
// is not believed, and a request of another user is not obeyed.
TEST_F(SingleInstanceTest, AnotherUsersInstanceIsNeitherBelievedNorObeyed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a process as a second user";
  UseFolderOtherUsersReach();
  const fs::path shared = reachable / "shared";
  fs::create_directories(shared);
  fs::permissions(shared, fs::perms::all, fs::perm_options::replace);
  const std::string theirs = (shared / "sock").string();
  // The other user listens, lets everyone connect, and answers nobody. The
  // socket gets its name only once it listens, so the test never connects
  // between the bind and the listen.
  const std::string staging = (shared / "sock.new").string();
  const pid_t other = AsOtherUser([&] {
    const int fd = BindAt(staging, true);
    if (fd < 0 || !fs::is_socket(staging)) ::_exit(1);
    if (::chmod(staging.c_str(), 0777) != 0 || ::rename(staging.c_str(), theirs.c_str()) != 0) ::_exit(2);
    ::pause();
    ::close(fd);
  });
  ASSERT_TRUE(WaitFor([&] { return fs::is_socket(theirs); }));
  // Their socket put where ours would be (only root could, but the peer
  // check must hold even then).
  fs::rename(theirs, path);
  TSingleInstance mine(name);
  EXPECT_FALSE(mine.FindRunning());
  EXPECT_FALSE(mine.AskRunningToShow());
  EXPECT_TRUE(DebugLogContains("is answered by another user; not believed"));
  EXPECT_TRUE(mine.SetListening(true)) << "the program takes its own place";
  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);

  // The other user's request reaches our socket (mode opened for the test) and is ignored.
  int requests = 0;
  QObject::connect(&mine, &TSingleInstance::showRequested, [&] { ++requests; });
  ::chmod(path.c_str(), 0777);
  ::chmod(runtime.c_str(), 0711);  // only while the other user asks
  const pid_t asker = AsOtherUser([&] {
    const int fd = Connect(path);
    if (fd < 0) ::_exit(1);
    // The instance may close an unknown peer's connection before the words
    // are sent: the request was made and refused.
    const bool sent = ::send(fd, "show\n", 5, MSG_NOSIGNAL) == 5 || errno == EPIPE || errno == ECONNRESET;
    ::_exit(sent ? 0 : 1);
  });
  int status = 0;
  bool asked = false;
  WaitFor([&] { return asked = asked || ::waitpid(asker, &status, WNOHANG) == asker; });
  if (!asked) {
    ::kill(asker, SIGKILL);
    ::waitpid(asker, &status, 0);
  }
  ::chmod(runtime.c_str(), 0700);
  EXPECT_TRUE(asked) << "the other user's request ended";
  EXPECT_EQ(status, 0);
  for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(requests, 0);
  EXPECT_TRUE(TSingleInstance(name).AskRunningToShow());
  EXPECT_TRUE(WaitFor([&] { return requests == 1; }));
}

}  // namespace
}  // namespace qv
