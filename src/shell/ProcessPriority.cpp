/*
 * Raises the process priority by lowering its nice value toward kHighPriorityNice. It goes through
 * a replaceable set of three calls, so tests can swap out the system calls. When the priority
 * cannot be raised, the refusal is logged once, until ResetProcessPriority clears the flag again.
 */
#include "shell/ProcessPriority.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "base/DebugProtocol.h"

namespace qv {
namespace {

TPriorityCalls SystemCalls() {
  TPriorityCalls calls;
  calls.getNice = [] {
    // getpriority can return -1 as a valid nice value, so errno is cleared first and checked
    // afterwards; on an error the nice value counts as 0.
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, 0);
    return errno == 0 ? nice : 0;
  };
  calls.setNice = [](int nice) { return ::setpriority(PRIO_PROCESS, 0, nice) == 0; };
  // A failed query or an unlimited soft limit gives 20. Example: a soft limit of 25 permits nice
  // -5, and limits above 40 are capped so the result never goes below -20.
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

}  // namespace

TPriorityResult RaiseProcessPriority() {
  TPriorityCalls& calls = Calls();
  const int before = calls.getNice();
  if (before <= kHighPriorityNice) return TPriorityResult::AlreadyHigh;
  if (calls.setNice(kHighPriorityNice)) return TPriorityResult::Raised;
  // Without the privilege, RLIMIT_NICE may still permit a part of the way.
  const int lowest = std::max(calls.lowestPermittedNice(), kHighPriorityNice);
  // Example: at nice 0 with a soft limit of 25, lowest is -5 when kHighPriorityNice is lower than
  // that, and the call sets -5.
  if (lowest < before && calls.setNice(lowest)) return TPriorityResult::Raised;
  // The flag stays set for the rest of the process unless ResetProcessPriority clears it.
  if (!RefusalLogged()) {
    RefusalLogged() = true;
    DebugLog("#high process priority not permitted (nice " + std::to_string(before) + ")");
  }
  return TPriorityResult::Refused;
}

void SetPriorityCalls(TPriorityCalls calls) {
  Calls() = std::move(calls);
}

void ResetProcessPriority() {
  Calls() = SystemCalls();
  RefusalLogged() = false;
}

}  // namespace qv
