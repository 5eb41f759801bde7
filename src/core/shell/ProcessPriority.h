#pragma once
// The high process priority of the System page (doHighPriority): the
// process's nice value is lowered where the system permits it; where it does
// not, the debug protocol says so once and the priority stays.

#include <functional>

namespace qv {

// The nice value asked for.
inline constexpr int kHighPriorityNice = -10;

enum class TPriorityResult {
  Raised,       // the nice value is now kHighPriorityNice (or the lowest permitted below the old one)
  AlreadyHigh,  // the process ran at that priority or higher already
  Refused,      // not permitted: nothing changed
};

// Raises the process priority; logs "#high process priority not permitted
// (nice N)" the first time it is refused in this process. A refusal met
// before the debug protocol records is kept for LogPendingPriorityRefusal.
TPriorityResult RaiseProcessPriority();
// Logs the kept refusal once; the debug window calls it after its report.
void LogPendingPriorityRefusal();

// The system calls behind it; tests replace them.
struct TPriorityCalls {
  std::function<int()> getNice;              // the current nice value
  std::function<bool(int nice)> setNice;     // false when refused
  std::function<int()> lowestPermittedNice;  // from RLIMIT_NICE (20 when none)
};
void SetPriorityCalls(TPriorityCalls calls);
// Back to the system calls; the refusal may be logged again.
void ResetProcessPriority();

}  // namespace qv
