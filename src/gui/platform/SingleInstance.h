#pragma once
// Finding a running instance of the program and bringing its window up. An
// instance that refuses others listens on a local socket named per user and
// per program folder (two program folders never meet); a later instance
// connects to it and asks it to show its main window.

#include <QObject>
#include <QString>

#include <filesystem>
#include <memory>

class QLocalServer;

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
  void AcceptConnections();

  QString name_;
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace qv
