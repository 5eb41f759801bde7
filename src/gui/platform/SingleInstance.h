#pragma once
// Finding a running instance of the program and bringing its window up. An
// instance that refuses others listens on a local socket named per user and
// per program folder (two program folders never meet); a later instance
// connects to it and asks it to show its main window. The socket is a plain
// Unix-domain one, watched by the event loop, so the program needs no network
// library.
//
// The socket lives in this user's private folder: XDG_RUNTIME_DIR when it is
// set and usable, else a folder of the temporary folder made for this user
// with mode 0700. The folder is checked before every use (a real folder, not
// a link, owned by this user, mode 0700); one that fails is not used, and the
// reason goes to the debug protocol. A folder path too long for a socket
// address is reached through the folder itself, so any folder serves. Both
// ends check the other's user (SO_PEERCRED): only this user's instance is
// believed, and only this user's request is obeyed. At most a few
// connections are served at a time, each closed once its request is decided
// or after a short time.

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/Error.h"

class QSocketNotifier;
class QTimer;

namespace qv {

class TSingleInstance : public QObject {
  Q_OBJECT
 public:
  // The most connections served at a time, and how long one may stay open.
  static constexpr size_t kMaxConnections = 4;
  static constexpr int kConnectionMilliseconds = 1000;

  // The socket name of this user's instances.
  static QString DefaultName();
  // The name of the instances of one program folder: the user's name and a
  // digest of the folder's canonical path.
  static QString NameFor(const QString& userName, const std::filesystem::path& programFolder);
  // The folder the sockets live in, checked, and why a folder was passed over
  // when the next one serves; no folder when no usable private folder
  // exists, and then error says why.
  struct TSocketFolder {
    std::optional<std::filesystem::path> folder;
    std::string passedOver;  // the folder passed over before the one found, and why
    TError error;
  };
  static TSocketFolder SocketFolder();

  explicit TSingleInstance(QString name = DefaultName());
  ~TSingleInstance() override;

  // Whether an instance of this user that answers is running under the name.
  bool FindRunning() const;
  // Asks the running instance to show its main window; false when none answered.
  bool AskRunningToShow() const;

  // Starts (true) or stops (false) answering later instances. A name left
  // behind by an instance that ended without closing it is taken over.
  // Returns whether this instance answers now; when it cannot (no usable
  // folder), the program runs on and the debug protocol says why.
  bool SetListening(bool listening);
  bool Listening() const;
  // The connections open now, and whether new ones are taken (not while the
  // limit is reached, nor for a moment after accept failed).
  size_t OpenConnections() const { return connections_.size(); }
  bool Accepting() const;

  const QString& Name() const { return name_; }
  // Renames the instance (not while it listens).
  void SetName(QString name);

 signals:
  // A later instance asks for the main window.
  void showRequested();

 private:
  // The socket file's path in the checked folder; nothing when there is no
  // usable folder (the reason is logged once per reason).
  std::optional<std::string> Path() const;
  // A connection to this user's instance, or -1; busy is set when an
  // instance listens but takes no connection now.
  int ConnectToOwn(bool* busy = nullptr) const;
  void AcceptConnections();
  void PauseAccepting(int milliseconds);
  void ReadRequest(int fd);
  void CloseConnection(int fd);

  QString name_;
  int listenFd_ = -1;
  std::string listenPath_;
  std::unique_ptr<QSocketNotifier> listenNotifier_;
  std::unique_ptr<QTimer> resumeTimer_;
  struct TConnection {
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QTimer> deadline;
    std::string received;
  };
  std::map<int, TConnection> connections_;
  mutable std::string lastRefusal_;
};

}  // namespace qv
