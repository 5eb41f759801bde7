#include "gui/platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "base/DebugProtocol.h"

namespace qv {
namespace {

constexpr char kShowRequest[] = "show\n";
constexpr size_t kRequestLength = 4;  // "show"; the line end is not required

// Whether a folder may hold this user's socket (else error says why): it
// must be a real folder (not a link), owned by this user, that no one else
// may enter.
bool IsPrivateFolder(const struct stat& info, TError* error) {
  if (S_ISLNK(info.st_mode)) return Fail(error, "is a link");
  if (!S_ISDIR(info.st_mode)) return Fail(error, "is not a folder");
  if (info.st_uid != ::geteuid()) return Fail(error, "belongs to another user");
  if ((info.st_mode & 0777) != 0700) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    return Fail(error, std::string("has mode ") + mode + ", not 0700");
  }
  return true;
}

bool IsPrivateFolder(const std::filesystem::path& folder, TError* error) {
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return FailErrno(error, "cannot be examined");
  return IsPrivateFolder(info, error);
}

// The address of a socket file. A path longer than an address holds (a
// long TMPDIR or XDG_RUNTIME_DIR) is reached through its folder, opened
// without following a link and checked as private once more, as
// "/proc/self/fd/N/<name>": that fits whatever the folder's length.
class TSocketAddress {
 public:
  explicit TSocketAddress(const std::string& path) {
    address_.sun_family = AF_UNIX;
    if (path.empty()) return;
    if (path.size() < sizeof address_.sun_path) {
      std::memcpy(address_.sun_path, path.data(), path.size());
      ok_ = true;
      return;
    }
    const std::filesystem::path file = path;
    folderFd_ = ::open(file.parent_path().c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    if (folderFd_ < 0 || ::fstat(folderFd_, &info) != 0 || !IsPrivateFolder(info, nullptr)) return;
    const std::string viaFolder =
        "/proc/self/fd/" + std::to_string(folderFd_) + "/" + file.filename().string();
    if (viaFolder.size() >= sizeof address_.sun_path) return;
    std::memcpy(address_.sun_path, viaFolder.data(), viaFolder.size());
    ok_ = true;
  }
  ~TSocketAddress() {
    if (folderFd_ >= 0) ::close(folderFd_);
  }
  TSocketAddress(const TSocketAddress&) = delete;
  TSocketAddress& operator=(const TSocketAddress&) = delete;

  // False when the path cannot be reached by an address.
  bool Ok() const { return ok_; }
  const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&address_); }
  static constexpr socklen_t kSize = sizeof(sockaddr_un);

 private:
  sockaddr_un address_{};
  int folderFd_ = -1;
  bool ok_ = false;
};

using TSocketCall = int (*)(int, const sockaddr*, socklen_t);

// A socket that does not block, on which `call` (connect or bind) with the
// path's address succeeded; -1 otherwise, error saying what failed as
// `what` and the path, with its error number.
int SocketAt(const std::string& path, TSocketCall call, const char* what, TError* error) {
  const TSocketAddress address(path);
  int rc = -1;
  const int fd = address.Ok() ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0) : -1;
  if (fd >= 0) {
    do rc = call(fd, address.Get(), TSocketAddress::kSize);
    while (rc != 0 && errno == EINTR);
  }
  if (rc == 0) return fd;
  const int code = address.Ok() ? errno : ENAMETOOLONG;
  if (fd >= 0) ::close(fd);
  FailErrno(error, what + path, code);
  return -1;
}

// A connected client socket, or -1. A listening socket whose queue is full
// refuses at once (code EAGAIN).
int ConnectTo(const std::string& path, TError* error) {
  return SocketAt(path, ::connect, "cannot connect to ", error);
}

// Whether the process at the other end of a connected socket runs as this user.
bool PeerIsThisUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof peer &&
         peer.uid == ::geteuid();
}

// A socket bound to the path and listening, readable by this user only, or
// -1 (error says why; code EADDRINUSE when the file exists).
int ListenAt(const std::string& path, TError* error) {
  constexpr const char* kWhat = "cannot listen at ";
  const int fd = SocketAt(path, ::bind, kWhat, error);
  if (fd < 0) return -1;
  // Nobody can connect before listen(), so the mode is set in time.
  if (::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 16) != 0) {
    const int code = errno;
    ::close(fd);
    ::unlink(path.c_str());
    FailErrno(error, kWhat + path, code);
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

TSingleInstance::TSocketFolder TSingleInstance::SocketFolder() {
  TSocketFolder result;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0') {
    const std::filesystem::path folder = runtime;
    TError refusal{"is not absolute"};
    if (folder.is_absolute() && IsPrivateFolder(folder, &refusal)) {
      result.folder = folder;
      return result;
    }
    result.passedOver = "XDG_RUNTIME_DIR " + folder.string() + " " + refusal.message;
  }
  // This user's own folder in the temporary folder, made private when new.
  const std::filesystem::path folder = QFile::encodeName(QDir::tempPath()).toStdString() +
                                       "/gridprowler-quorvex-" + std::to_string(::geteuid());
  TError unfit;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    const int code = errno;
    unfit = SystemError(folder.string() + " cannot be made", code);
  } else if (!IsPrivateFolder(folder, &unfit)) {
    unfit.message = folder.string() + " " + unfit.message;
  } else {
    result.folder = folder;
    return result;
  }
  result.error = {result.passedOver + (result.passedOver.empty() ? "" : "; ") + unfit.message, unfit.code};
  return result;
}

TSingleInstance::TSingleInstance(QString name) : name_(std::move(name)) {}

TSingleInstance::~TSingleInstance() {
  SetListening(false);
}

std::optional<std::string> TSingleInstance::Path() const {
  const TSocketFolder found = SocketFolder();
  const std::optional<std::filesystem::path>& folder = found.folder;
  const std::string& why = folder ? found.passedOver : found.error.message;
  // Said once for each reason: the folders are checked at every use.
  if (!why.empty() && why != lastRefusal_) {
    DebugLogWhenRecording(folder ? "#single instance: " + why + "; the socket is in " + folder->string()
                                 : "#single instance is off: no private folder for its socket (" + why + ")");
  }
  lastRefusal_ = why;
  if (!folder) return std::nullopt;
  return (*folder / QFile::encodeName(name_).toStdString()).string();
}

int TSingleInstance::ConnectToOwn(bool* busy) const {
  if (busy != nullptr) *busy = false;
  const std::optional<std::string> path = Path();
  if (!path) return -1;
  TError refused;
  const int fd = ConnectTo(*path, &refused);
  if (fd < 0) {
    if (busy != nullptr) *busy = refused.code == EAGAIN;
    return -1;
  }
  if (!PeerIsThisUser(fd)) {
    ::close(fd);
    DebugLogWhenRecording("#single instance: " + *path + " is answered by another user; not believed");
    return -1;
  }
  return fd;
}

bool TSingleInstance::FindRunning() const {
  bool busy = false;
  const int fd = ConnectToOwn(&busy);
  if (fd < 0) return busy;  // one that listens but is busy is running
  ::close(fd);
  return true;
}

bool TSingleInstance::AskRunningToShow() const {
  const int fd = ConnectToOwn();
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
      resumeTimer_.reset();
      ::close(listenFd_);
      ::unlink(listenPath_.c_str());
      listenFd_ = -1;
    }
    return false;
  }
  if (listenFd_ >= 0) return true;
  const std::optional<std::string> path = Path();
  if (!path) return false;
  TError refused;
  int fd = ListenAt(*path, &refused);
  if (fd < 0 && refused.code == EADDRINUSE) {
    // Another live instance keeps the name; a dead one's socket file is removed.
    if (FindRunning()) return false;
    ::unlink(path->c_str());
    fd = ListenAt(*path, &refused);
  }
  if (fd < 0) {
    DebugLogWhenRecording("#single instance is off: " + refused.message);
    return false;
  }
  listenFd_ = fd;
  listenPath_ = *path;
  listenNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  connect(listenNotifier_.get(), &QSocketNotifier::activated, this, &TSingleInstance::AcceptConnections);
  resumeTimer_ = std::make_unique<QTimer>();
  resumeTimer_->setSingleShot(true);
  connect(resumeTimer_.get(), &QTimer::timeout, this, [this] {
    if (listenNotifier_ && connections_.size() < kMaxConnections) listenNotifier_->setEnabled(true);
  });
  return true;
}

bool TSingleInstance::Listening() const {
  return listenFd_ >= 0;
}

bool TSingleInstance::Accepting() const {
  return listenNotifier_ && listenNotifier_->isEnabled();
}

// Takes new connections while fewer than the limit are open; the rest wait
// in the socket's queue (and later instances find this one busy).
void TSingleInstance::AcceptConnections() {
  while (connections_.size() < kMaxConnections) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR) continue;
      // EAGAIN: none left. Anything else (no descriptors left, ...) would be
      // reported again at once: wait a little before trying again.
      if (errno != EAGAIN && errno != EWOULDBLOCK) PauseAccepting(250);
      return;
    }
    if (!PeerIsThisUser(fd)) {
      ::close(fd);
      continue;
    }
    TConnection& c = connections_[fd];
    c.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(c.notifier.get(), &QSocketNotifier::activated, this, [this, fd] { ReadRequest(fd); });
    c.deadline = std::make_unique<QTimer>();
    c.deadline->setSingleShot(true);
    connect(c.deadline.get(), &QTimer::timeout, this, [this, fd] { CloseConnection(fd); });
    c.deadline->start(kConnectionMilliseconds);
  }
  listenNotifier_->setEnabled(false);  // a closing connection enables it again
}

void TSingleInstance::PauseAccepting(int milliseconds) {
  listenNotifier_->setEnabled(false);
  resumeTimer_->start(milliseconds);
}

// Reads what the peer sent; the one request, "show", asks for the main window
// and anything else is ignored. The connection ends once the first bytes
// decide the request, or when the peer closes it.
void TSingleInstance::ReadRequest(int fd) {
  const auto it = connections_.find(fd);
  if (it == connections_.end()) return;
  char buffer[256];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      std::string& received = it->second.received;
      received.append(buffer, std::min(static_cast<size_t>(n), kRequestLength - received.size()));
      if (received.size() < kRequestLength) continue;
      const bool show = received == "show";
      CloseConnection(fd);
      if (show) emit showRequested();
      return;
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
  // This may run inside the notifier's or the timer's own signal: they go
  // when control is back. The peer is told at once; the descriptor is
  // closed with its notifier, so that no new connection gets its number
  // while the old notifier still watches it.
  ::shutdown(fd, SHUT_RDWR);
  QSocketNotifier* notifier = it->second.notifier.release();
  notifier->setEnabled(false);
  connect(notifier, &QObject::destroyed, [fd] { ::close(fd); });
  notifier->deleteLater();
  QTimer* deadline = it->second.deadline.release();
  deadline->stop();
  deadline->deleteLater();
  connections_.erase(it);
  if (listenNotifier_ && !resumeTimer_->isActive()) listenNotifier_->setEnabled(true);
}

}  // namespace qv
