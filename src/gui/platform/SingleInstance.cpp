#include "gui/platform/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace qv {
namespace {

constexpr int kConnectTimeoutMs = 500;
const QByteArray kShowRequest = "show\n";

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
  if (!server_) name_ = std::move(name);
}

TSingleInstance::TSingleInstance(QString name) : name_(std::move(name)) {}

TSingleInstance::~TSingleInstance() {
  SetListening(false);
}

bool TSingleInstance::FindRunning() const {
  QLocalSocket socket;
  socket.connectToServer(name_);
  const bool found = socket.waitForConnected(kConnectTimeoutMs);
  socket.abort();
  return found;
}

bool TSingleInstance::AskRunningToShow() const {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
  socket.write(kShowRequest);
  const bool sent = socket.waitForBytesWritten(kConnectTimeoutMs);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kConnectTimeoutMs);
  return sent;
}

bool TSingleInstance::SetListening(bool listening) {
  if (!listening) {
    server_.reset();
    return false;
  }
  if (server_) return true;
  auto server = std::make_unique<QLocalServer>();
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(name_)) {
    // Another live instance keeps the name; a dead one's socket file is removed.
    if (FindRunning()) return false;
    QLocalServer::removeServer(name_);
    if (!server->listen(name_)) return false;
  }
  server_ = std::move(server);
  connect(server_.get(), &QLocalServer::newConnection, this, &TSingleInstance::AcceptConnections);
  return true;
}

bool TSingleInstance::Listening() const {
  return server_ != nullptr;
}

void TSingleInstance::AcceptConnections() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      // Only the one request exists; anything else is ignored.
      if (socket->readAll().startsWith(kShowRequest.trimmed())) emit showRequested();
    });
  }
}

}  // namespace qv
