/*
 * Handles the typed maintenance commands. Names come from a fixed sorted list, which both the
 * completion logic and the handler table use. The table is built lazily with a placeholder for
 * each name, and the real handlers are put on top of it. Only existing names can be rewired, so
 * the list also fixes which commands can ever run. Dispatch looks a command up by its exact text,
 * and ResetDebugCommands rebuilds the defaults. The processor speed is the time-stamp counter rate
 * measured against the raw monotonic clock.
 */
#include "shell/DebugCommands.h"

#include <time.h>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include <algorithm>
#include <charconv>
#include <map>
#include <thread>

#include "base/AsciiText.h"
#include "base/DebugProtocol.h"
#include "base/FData.h"
#include "base/WindowGeometry.h"

// The distribution tables come with the engine's aids; a build without them
// keeps the commands and says that they are not available.
#if __has_include("engine/CheatAids.h")
#include "engine/CheatAids.h"
#define QV_HAVE_DISTRIBUTION_TABLES 1
#endif

namespace qv {
namespace {

std::string Quoted(std::string_view text) {
  // Only the shown copy is lower-cased; the lookup itself stays case-sensitive.
  return "\"" + LowerAscii(text) + "\"";
}

void NotAvailable(std::string_view name) {
  DebugLog("debug command \"" + std::string(name) + "\" is not available in this build");
}

std::map<std::string, DebugCommandHandler, std::less<>> DefaultHandlers() {
  std::map<std::string, DebugCommandHandler, std::less<>> table;
  // Each listed name starts with the not-available handler, so a name left unwired still logs
  // something when dispatched.
  for (const std::string& name : DebugCommandNames()) table[name] = [name] { NotAvailable(name); };
  table["get_cpu_speed"] = LogCpuSpeed;
#ifdef QV_HAVE_DISTRIBUTION_TABLES
  // The easy variants sample 100000 boards and the full ones 1000000.
  table["beg_3bv_distribution_table_easy"] = [] { CalcBeg3BVDistribution(100000); };
  table["beg_3bv_distribution_table_full"] = [] { CalcBeg3BVDistribution(1000000); };
  table["int_3bv_distribution_table_easy"] = [] { CalcInt3BVDistribution(100000); };
  table["int_3bv_distribution_table_full"] = [] { CalcInt3BVDistribution(1000000); };
  table["exp_3bv_distribution_table_easy"] = [] { CalcExp3BVDistribution(100000); };
  table["exp_3bv_distribution_table_full"] = [] { CalcExp3BVDistribution(1000000); };
#endif
  return table;
}

std::map<std::string, DebugCommandHandler, std::less<>>& Handlers() {
  // Built on first use, so the defaults exist before any handler is replaced.
  static std::map<std::string, DebugCommandHandler, std::less<>> table = DefaultHandlers();
  return table;
}

int64_t MonotonicRawNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
  // The raw clock is not slewed by time adjustments, so a measured window reflects real elapsed
  // time.
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Whether the processor offers a time-stamp counter to read.
constexpr bool kHaveCycleCounter =
#if defined(__x86_64__) || defined(__i386__)
    true;
#else
    false;
#endif

uint64_t ReadCycleCounter() {
#if defined(__x86_64__) || defined(__i386__)
  return __rdtsc();
#else
  // Never reached for a measurement, since MeasureCpuSpeed returns 0 first when kHaveCycleCounter
  // is false.
  return 0;
#endif
}

}  // namespace

const std::vector<std::string>& DebugCommandNames() {
  static const std::vector<std::string> names = {
      "beg_3bv_distribution_table_easy",
      "beg_3bv_distribution_table_full",
      "exp_3bv_distribution_table_easy",
      "exp_3bv_distribution_table_full",
      "get_cpu_speed",
      "int_3bv_distribution_table_easy",
      "int_3bv_distribution_table_full",
  };
  return names;
}

TCommandBoxState CompleteDebugCommand(std::string_view typed) {
  // With no match, the caret sits after the typed text and nothing is selected.
  TCommandBoxState box{std::string(typed), typed.size(), 0};
  // One pass over the sorted list, each match working on the text the
  // previous one left, so the first match in sorted order is proposed.
  for (const std::string& item : DebugCommandNames()) {
    if (box.text.empty() || !StartsWithIgnoringAsciiCase(item, box.text)) continue;
    const size_t typedLength = box.text.size();
    box.text = item;
    box.selStart = typedLength;
    // Typing "GET" gives "get_cpu_speed" with selStart 3 and selLength 10. Later items would have
    // to begin with the whole proposed name, so they never replace it.
    box.selLength = item.size() - typedLength;
  }
  return box;
}

TCommandBoxState DebugCommandBackspace(std::string_view text, size_t caret) {
  caret = std::min(caret, text.size());
  // Step back over one whole UTF-8 character.
  size_t end = caret > 0 ? caret - 1 : 0;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return CompleteDebugCommand(text.substr(0, end));
}

TDialogPlace CommandDialogPlace(int ownerLeft, int ownerTop, int ownerWidth, int ownerHeight, int dialogWidth,
                                int dialogHeight, int screenWidth, int screenHeight) {
  const TWindowRect place = CentredOver({ownerLeft, ownerTop, ownerWidth, ownerHeight}, dialogWidth,
                                        dialogHeight, {screenWidth, screenHeight});
  return {place.left, place.top};
}

void LogProcessingDebugCommand(std::string_view text) {
  DebugLog("processing debug command " + Quoted(text));
}

void DispatchDebugCommand(std::string_view text) {
  // The std::less<> comparator lets a string_view be looked up without building a string.
  const auto it = Handlers().find(text);
  if (it == Handlers().end()) {
    DebugLog("unknown debug command " + Quoted(text));
    return;
  }
  // A copy: a handler may replace handlers while it runs.
  const DebugCommandHandler handler = it->second;
  // A handler set to an empty function makes the command do nothing.
  if (handler) handler();
}

void SetDebugCommandHandler(std::string_view name, DebugCommandHandler handler) {
  const auto it = Handlers().find(name);
  // The key set never changes, so only the listed commands can be wired.
  if (it != Handlers().end()) it->second = std::move(handler);
}

void ResetDebugCommands() {
  Handlers() = DefaultHandlers();
}

double CpuSpeedFromSamples(uint64_t ticksBefore, uint64_t ticksAfter, int64_t elapsedNanoseconds) {
  // A counter that went backwards gives 0 rather than a huge unsigned difference.
  if (elapsedNanoseconds <= 0 || ticksAfter < ticksBefore) return 0.0;
  // Ticks per microsecond: the clock rate in MHz.
  return static_cast<double>(ticksAfter - ticksBefore) * 1000.0 / static_cast<double>(elapsedNanoseconds);
}

double MeasureCpuSpeed(std::chrono::milliseconds window) {
  if (!kHaveCycleCounter) return 0.0;
  // A short sleep first, so the measured window begins on a fresh time slice.
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The clock is read outside the counter readings at both ends, so the ticks are counted within
  // the timed span. For example, 1500000000 ticks over 500000000 ns gives 3000 MHz.
  const int64_t startNs = MonotonicRawNanoseconds();
  const uint64_t startTicks = ReadCycleCounter();
  std::this_thread::sleep_for(window);
  const uint64_t endTicks = ReadCycleCounter();
  const int64_t endNs = MonotonicRawNanoseconds();
  return CpuSpeedFromSamples(startTicks, endTicks, endNs - startNs);
}

std::string CpuSpeedLine(double mhz) {
  char buf[64];
  // Fifteen significant digits fit easily in the 64-character buffer.
  const auto res = std::to_chars(buf, buf + sizeof buf, mhz, std::chars_format::general, 15);
  std::string number(buf, res.ptr);
  // A rate of 2999.5 is shown as "2999,5".
  std::replace(number.begin(), number.end(), '.', ',');
  return "CPU speed = " + number + " MHz";
}

void LogCpuSpeed() {
  DebugLog(CpuSpeedLine(MeasureCpuSpeed()));
}

QV_SHARED_RESET(ResetDebugCommands);
QV_SHARED_PART_OF(ResetDebugCommands, Handlers());

}  // namespace qv
