#pragma once
// The core's background work on threads of its own: work that waits for the
// desktop's helper programs runs there, and its completion comes back to the
// user-interface thread through the event loop, so no window waits.

#include <QObject>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "shell/ProcessRunner.h"

namespace qv {

class TThreadedWork : public QObject, public IBackgroundWork {
 public:
  explicit TThreadedWork(QObject* parent = nullptr);
  // Stops the helper programs still running and waits for their threads;
  // completions not yet delivered are dropped.
  ~TThreadedWork() override;
  void Run(std::function<void()> work, std::function<void()> done) override;

 private:
  void JoinFinished();

  std::mutex mutex_;
  std::vector<std::thread> threads_;
  std::vector<std::thread::id> finished_;
};

// Installs one instance for the application's lifetime as the core's
// background work.
void InstallThreadedWork();

}  // namespace qv
