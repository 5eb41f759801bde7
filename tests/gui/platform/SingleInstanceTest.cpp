#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "gui/platform/SingleInstance.h"
#include "support/QtApp.h"

namespace qv {
namespace {

[[maybe_unused]] ::testing::Environment* const kQtApp = test::AddQtApp<QApplication>();

bool WaitFor(const std::function<bool()>& condition) {
  QElapsedTimer timer;
  timer.start();
  while (!condition() && timer.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return condition();
}

// A client that sends raw bytes, then closes.
void Send(const std::string& path, const std::string& bytes) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  for (char c : bytes) {  // byte by byte: the request may arrive in pieces
    ASSERT_EQ(::send(fd, &c, 1, MSG_NOSIGNAL), 1);
    QApplication::processEvents();
  }
  ::close(fd);
}

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    name = QStringLiteral("qv-single-instance-test-%1").arg(::getpid());
    path = QFile::encodeName(QDir::tempPath() + "/" + name).toStdString();
  }
  QString name;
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
  {  // a socket file nobody listens on any more
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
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

}  // namespace
}  // namespace qv
