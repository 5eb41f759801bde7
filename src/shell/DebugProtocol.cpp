/*
 * Keeps the log in memory as a deque with the newest line at the front, so the newest line is read
 * directly and a substring search scans every line.
 */
#include "shell/DebugProtocol.h"

#include <deque>

namespace qv {
namespace {
std::deque<std::string> g_lines;  // newest first
}

void DebugLog(std::string_view text) { g_lines.emplace_front(text); }

std::string NewestDebugLine() { return g_lines.empty() ? std::string() : g_lines.front(); }

bool DebugLogContains(std::string_view text) {
  for (const std::string& line : g_lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

void ResetDebugProtocol() { g_lines.clear(); }

}  // namespace qv
