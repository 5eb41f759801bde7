#include "gui/platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qv {
namespace {

constexpr char kShowRequest[] = "show\n";
constexpr size_t kRequestLength = 4;  // "show"; the line end is not required

// The address of a socket file; false when the path does not fit.
bool AddressOf(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

// A connected client socket, or -1. A local connect succeeds or fails at once
// (a listening socket with a full backlog refuses a non-blocking connect).
int ConnectTo(const std::string& path) {
  sockaddr_un address;
  if (!AddressOf(path, address)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int rc;
  do rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A socket bound to the path and listening, readable by this user only, or -1
// (errno tells why; EADDRINUSE when the file exists).
int ListenAt(const std::string& path) {
  sockaddr_un address;
  if (!AddressOf(path, address)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  // Nobody can connect before listen(), so the mode is set in time.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  if (::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    ::unlink(path.c_str());
    return -1;
  }
  return fd;
}

}  // namespace

QString TSingleInstance::DefaultName() {
  return QStringLiteral("gridprowler-quorvex-%1").arg(static_cast<qulonglong>(::getuid()));
}

QString TSingleInstance::NameFor(const QString& userName, const std::filesystem::path& programFolder) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::weakly_canonical(programFolder, ec);
  if (ec) folder = programFolder.lexically_normal();
  std::string text = folder.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  // FNV-1a, 64 bits: short enough for a socket name, and two folders of one
  // user colliding is not a practical concern.
  uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : text) hash = (hash ^ c) * 0x100000001b3ull;
  return userName + QStringLiteral("-%1").arg(static_cast<qulonglong>(hash), 16, 16, QLatin1Char('0'));
}

void TSingleInstance::SetName(QString name) {
  if (listenFd_ < 0) name_ = std::move(name);
}

TSingleInstance::TSingleInstance(QString name) : name_(std::move(name)) {}

TSingleInstance::~TSingleInstance() {
  SetListening(false);
}

std::string TSingleInstance::Path() const {
  if (name_.startsWith(QLatin1Char('/'))) return QFile::encodeName(name_).toStdString();
  return QFile::encodeName(QDir::tempPath() + QLatin1Char('/') + name_).toStdString();
}

bool TSingleInstance::FindRunning() const {
  const int fd = ConnectTo(Path());
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool TSingleInstance::AskRunningToShow() const {
  const int fd = ConnectTo(Path());
  if (fd < 0) return false;
  // The request is far below the socket buffer: one send delivers it whole,
  // and closing after it keeps the bytes for the reader.
  const ssize_t sent = ::send(fd, kShowRequest, sizeof kShowRequest - 1, MSG_NOSIGNAL);
  ::close(fd);
  return sent == static_cast<ssize_t>(sizeof kShowRequest - 1);
}

bool TSingleInstance::SetListening(bool listening) {
  if (!listening) {
    while (!connections_.empty()) CloseConnection(connections_.begin()->first);
    if (listenFd_ >= 0) {
      listenNotifier_.reset();
      ::close(listenFd_);
      ::unlink(listenPath_.c_str());
      listenFd_ = -1;
    }
    return false;
  }
  if (listenFd_ >= 0) return true;
  const std::string path = Path();
  int fd = ListenAt(path);
  if (fd < 0 && errno == EADDRINUSE) {
    // Another live instance keeps the name; a dead one's socket file is removed.
    if (FindRunning()) return false;
    ::unlink(path.c_str());
    fd = ListenAt(path);
  }
  if (fd < 0) return false;
  listenFd_ = fd;
  listenPath_ = path;
  listenNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  connect(listenNotifier_.get(), &QSocketNotifier::activated, this, &TSingleInstance::AcceptConnections);
  return true;
}

bool TSingleInstance::Listening() const {
  return listenFd_ >= 0;
}

void TSingleInstance::AcceptConnections() {
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;  // EAGAIN: none left; anything else: the next notice retries
    }
    TConnection& c = connections_[fd];
    c.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(c.notifier.get(), &QSocketNotifier::activated, this, [this, fd] { ReadRequest(fd); });
  }
}

// Reads what the peer sent; the one request, "show", asks for the main window
// and anything else is ignored. The connection ends when the peer closes it.
void TSingleInstance::ReadRequest(int fd) {
  const auto it = connections_.find(fd);
  if (it == connections_.end()) return;
  char buffer[256];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      std::string& received = it->second.received;
      const bool undecided = received.size() < kRequestLength;
      if (undecided) received.append(buffer, static_cast<size_t>(n));
      if (undecided && received.size() >= kRequestLength && received.compare(0, kRequestLength, "show") == 0)
        emit showRequested();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    CloseConnection(fd);  // end of the stream or an error
    return;
  }
}

void TSingleInstance::CloseConnection(int fd) {
  const auto it = connections_.find(fd);
  if (it == connections_.end()) return;
  // This may run inside the notifier's own signal: it goes when control is back.
  QSocketNotifier* notifier = it->second.notifier.release();
  notifier->setEnabled(false);
  notifier->deleteLater();
  connections_.erase(it);
  ::close(fd);
}

}  // namespace qv
