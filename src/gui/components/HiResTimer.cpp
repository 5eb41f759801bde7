#include "gui/components/HiResTimer.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "base/DebugProtocol.h"

namespace qv {

// The worker of thread mode. A restart tells it to stop and lets it go: it
// never runs the handler again.
struct THiResTimer::Worker {
  std::mutex mutex;
  std::condition_variable wake;
  bool terminated = false;
  std::thread thread;

  bool Terminated() {
    std::lock_guard<std::mutex> lock(mutex);
    return terminated;
  }
};

THiResTimer::THiResTimer(QObject* owner) : QObject(owner) {}

THiResTimer::~THiResTimer() {
  destroying_ = true;
  onTimer_ = nullptr;
  UpdateTimer();
  enabled_ = false;
}

void THiResTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  UpdateTimer();
}

void THiResTimer::SetInterval(uint16_t milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = (milliseconds >= kPeriodMin && milliseconds <= kPeriodMax) ? milliseconds : 1000;
  UpdateTimer();
}

void THiResTimer::SetOnTimer(std::function<void()> handler) {
  onTimer_ = std::move(handler);
  UpdateTimer();
}

void THiResTimer::SetUseThread(bool useThread) {
  if (useThread == useThread_) return;
  useThread_ = useThread;
  UpdateTimer();
}

void THiResTimer::SetThreadPriority(TThreadPriority priority) {
  if (priority == threadPriority_) return;
  threadPriority_ = priority;  // kept, but nothing runs at raised priority here
  if (useThread_) UpdateTimer();
}

void THiResTimer::DoTimer() {
  if (onTimer_) onTimer_();
}

void THiResTimer::UpdateTimer() {
  StopWorker();
  if (windowTimer_) windowTimer_->stop();
  if (destroying_) return;
  if (useThread_) {
    windowTimer_.reset();
    if (enabled_ && onTimer_) StartWorker();
    return;
  }
  if (!windowTimer_) {
    windowTimer_ = std::make_unique<QTimer>();
    windowTimer_->setTimerType(Qt::PreciseTimer);
    connect(windowTimer_.get(), &QTimer::timeout, this, &THiResTimer::OnWindowTick);
  }
  if (interval_ != 0 && enabled_ && onTimer_) {
    busy_ = false;
    windowTimer_->start(interval_);
    ++starts_;
  }
}

// A tick on the user-interface thread. One that arrives while the handler
// still runs (the handler ran a nested event loop) is dropped. The busy flag
// is cleared even when the handler throws, so the clock cannot freeze.
void THiResTimer::OnWindowTick() {
  if (busy_ || !enabled_) return;
  busy_ = true;
  try {
    DoTimer();
  } catch (const std::exception& e) {
    DebugLog(std::string("#timer handler failed: ") + e.what());
  } catch (...) {
    DebugLog("#timer handler failed");
  }
  busy_ = false;
}

void THiResTimer::StopWorker() {
  if (!worker_) return;
  {
    std::lock_guard<std::mutex> lock(worker_->mutex);
    worker_->terminated = true;
  }
  worker_->wake.notify_all();
  worker_->thread.detach();
  worker_.reset();
}

void THiResTimer::StartWorker() {
  auto worker = std::make_shared<Worker>();
  const auto interval = std::chrono::milliseconds(interval_);
  QPointer<THiResTimer> self(this);
  const bool synchronize = synchronize_;
  worker->thread = std::thread([worker, interval, self, synchronize] {
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(worker->mutex);
        if (worker->wake.wait_for(lock, interval, [&] { return worker->terminated; })) return;
      }
      auto tick = [worker, self] {
        if (!worker->Terminated() && self && self->enabled_) self->DoTimer();
      };
      if (synchronize)
        QMetaObject::invokeMethod(QCoreApplication::instance(), tick, Qt::BlockingQueuedConnection);
      else
        tick();
    }
  });
  worker_ = std::move(worker);
  ++starts_;
}

}  // namespace qv
