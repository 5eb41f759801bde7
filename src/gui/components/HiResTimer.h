#pragma once
// THiResTimer: calls its handler periodically with millisecond resolution on
// the user-interface thread (window mode), or from a worker thread that
// sleeps for the interval (thread mode). A tick that falls due while the
// handler of the previous one still runs is dropped, never queued.

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/GameTimer.h"

namespace qv {

enum class TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class THiResTimer : public QObject, public IGameTimer {
  Q_OBJECT
 public:
  // The range of intervals the timer accepts; others become 1000 ms.
  static constexpr uint16_t kPeriodMin = 1;
  static constexpr uint16_t kPeriodMax = 65535;

  explicit THiResTimer(QObject* owner = nullptr);
  ~THiResTimer() override;

  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override;
  uint16_t Interval() const override { return interval_; }
  void SetInterval(uint16_t milliseconds) override;
  void SetOnTimer(std::function<void()> handler);
  bool UseThread() const { return useThread_; }
  void SetUseThread(bool useThread);
  TThreadPriority ThreadPriority() const { return threadPriority_; }
  void SetThreadPriority(TThreadPriority priority);
  bool Synchronize() const { return synchronize_; }
  void SetSynchronize(bool synchronize) { synchronize_ = synchronize; }

  // Set while the handler of a window-mode tick runs.
  bool Busy() const { return busy_; }
  // How many times a periodic source has been started: for diagnostics and tests.
  int Starts() const { return starts_; }

  // Runs the handler once, as a tick does.
  void DoTimer();

 private:
  struct Worker;

  void UpdateTimer();
  void OnWindowTick();
  void StopWorker();
  void StartWorker();

  bool enabled_ = false;
  bool busy_ = false;
  uint16_t interval_ = 1000;
  bool useThread_ = true;
  bool synchronize_ = true;
  TThreadPriority threadPriority_ = TThreadPriority::tpNormal;
  std::function<void()> onTimer_;
  std::unique_ptr<QTimer> windowTimer_;
  std::shared_ptr<Worker> worker_;
  int starts_ = 0;
  bool destroying_ = false;
};

}  // namespace qv
