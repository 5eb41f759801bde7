#include "gui/platform/ThreadedWork.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace qv {

TThreadedWork::TThreadedWork(QObject* parent) : QObject(parent) {}

TThreadedWork::~TThreadedWork() {
  ForgetBackgroundWork(this);  // later work runs in place, not on a destroyed runner
  StopRunningTools();
  for (std::thread& t : threads_)
    if (t.joinable()) t.join();
}

void TThreadedWork::Run(std::function<void()> work, std::function<void()> done) {
  JoinFinished();
  threads_.emplace_back([this, work = std::move(work), done = std::move(done)]() mutable {
    work();
    // The completion runs on this object's (the user-interface) thread; the
    // destructor joins this thread before the object goes.
    QMetaObject::invokeMethod(this, std::move(done), Qt::QueuedConnection);
    const std::lock_guard lock(mutex_);
    finished_.push_back(std::this_thread::get_id());
  });
}

// Joins the threads whose work has ended, so that they do not pile up.
void TThreadedWork::JoinFinished() {
  std::vector<std::thread::id> finished;
  {
    const std::lock_guard lock(mutex_);
    finished.swap(finished_);
  }
  for (const std::thread::id id : finished) {
    const auto it = std::find_if(threads_.begin(), threads_.end(),
                                 [id](const std::thread& t) { return t.get_id() == id; });
    if (it == threads_.end()) continue;
    it->join();
    threads_.erase(it);
  }
}

void InstallThreadedWork() {
  // One per application object: it goes (joining its threads) with it.
  static QPointer<TThreadedWork> work;
  if (!work) work = new TThreadedWork(QCoreApplication::instance());
  SetBackgroundWork(work.data());
}

}  // namespace qv
