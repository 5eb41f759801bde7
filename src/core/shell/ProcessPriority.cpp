/*
 * Lowers the process's nice value toward kHighPriorityNice through a replaceable table of system
 * calls, settling for the lowest value RLIMIT_NICE allows. The first refusal is logged once, or
 * kept as a pending line while the debug protocol is not yet created. ResetProcessPriority
 * restores the call table, the logged flag and the pending line together.
 */
#include "shell/ProcessPriority.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "base/DebugProtocol.h"
#include "base/FData.h"

namespace qv {
namespace {

TPriorityCalls SystemCalls() {
  TPriorityCalls calls;
  calls.getNice = [] {
    // getpriority can return -1 as a valid value, so errno is cleared first and checked
    // afterwards; on error 0 is assumed.
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, 0);
    return errno == 0 ? nice : 0;
  };
  calls.setNice = [](int nice) { return ::setpriority(PRIO_PROCESS, 0, nice) == 0; };
  calls.lowestPermittedNice = [] {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NICE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 20;
    // The soft limit r permits nice values down to 20 - r.
    return 20 - static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 40));
  };
  return calls;
}

TPriorityCalls& Calls() {
  static TPriorityCalls calls = SystemCalls();
  return calls;
}

bool& RefusalLogged() {
  static bool logged = false;
  return logged;
}

// A refusal met before the protocol records (during the start-up).
std::string& PendingRefusal() {
  static std::string line;
  return line;
}

}  // namespace

TPriorityResult RaiseProcessPriority() {
  TPriorityCalls& calls = Calls();
  const int before = calls.getNice();
  if (before <= kHighPriorityNice) return TPriorityResult::AlreadyHigh;
  if (calls.setNice(kHighPriorityNice)) return TPriorityResult::Raised;
  // Without the privilege, RLIMIT_NICE may still permit a part of the way.
  const int lowest = std::max(calls.lowestPermittedNice(), kHighPriorityNice);
  if (lowest < before && calls.setNice(lowest)) return TPriorityResult::Raised;
  if (!RefusalLogged()) {
    RefusalLogged() = true;
    const std::string line = "#high process priority not permitted (nice " + std::to_string(before) + ")";
    if (DebugFormCreated != 0)
      DebugLog(line);
    else
      PendingRefusal() = line;
  }
  return TPriorityResult::Refused;
}

void LogPendingPriorityRefusal() {
  if (PendingRefusal().empty()) return;
  DebugLog(PendingRefusal());
  PendingRefusal().clear();
}

void SetPriorityCalls(TPriorityCalls calls) {
  Calls() = std::move(calls);
}

void ResetProcessPriority() {
  Calls() = SystemCalls();
  RefusalLogged() = false;
  PendingRefusal().clear();
}

QV_SHARED_RESET(ResetProcessPriority);
QV_SHARED_PART_OF(ResetProcessPriority, Calls());
QV_SHARED_PART_OF(ResetProcessPriority, RefusalLogged());
QV_SHARED_PART_OF(ResetProcessPriority, PendingRefusal());

}  // namespace qv
