#pragma once
// Finding a running instance of the program and bringing its window up. An
// instance that refuses others listens on a local socket named per user and
// per program folder (two program folders never meet); a later instance
// connects to it and asks it to show its main window. The socket is a plain
// Unix-domain one in the temporary folder, watched by the event loop, so the
// program needs no network library.

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QSocketNotifier;

namespace qv {

class TSingleInstance : public QObject {
  Q_OBJECT
 public:
  // The socket name of this user's instances.
  static QString DefaultName();
  // The name of the instances of one program folder: the user's name and a
  // digest of the folder's canonical path.
  static QString NameFor(const QString& userName, const std::filesystem::path& programFolder);

  explicit TSingleInstance(QString name = DefaultName());
  ~TSingleInstance() override;

  // Whether an instance that answers is running under the name.
  bool FindRunning() const;
  // Asks the running instance to show its main window; false when none answered.
  bool AskRunningToShow() const;

  // Starts (true) or stops (false) answering later instances. A name left
  // behind by an instance that ended without closing it is taken over.
  // Returns whether this instance answers now.
  bool SetListening(bool listening);
  bool Listening() const;

  const QString& Name() const { return name_; }
  // Renames the instance (not while it listens).
  void SetName(QString name);

 signals:
  // A later instance asks for the main window.
  void showRequested();

 private:
  // The socket file's path: the name in the temporary folder.
  std::string Path() const;
  void AcceptConnections();
  void ReadRequest(int fd);
  void CloseConnection(int fd);

  QString name_;
  int listenFd_ = -1;
  std::string listenPath_;
  std::unique_ptr<QSocketNotifier> listenNotifier_;
  struct TConnection {
    std::unique_ptr<QSocketNotifier> notifier;
    std::string received;
  };
  std::map<int, TConnection> connections_;
};

}  // namespace qv
