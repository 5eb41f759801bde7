#pragma once
// The machine report the debug window writes into the protocol when it is
// created: program, date, memory, platform, time zone and keyboard/locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Seams.h"

namespace qv {

// Physical memory in bytes.
struct TMemoryStatus {
  uint64_t totalBytes = 0;
  uint64_t availableBytes = 0;
};

// The facts of the machine the report shows; a missing fact leaves its line out.
struct TSystemFacts {
  std::optional<TMemoryStatus> memory;
  std::optional<std::string> platform;  // kernel, release, machine and distribution
  std::string timeZoneName;             // the standard-time name
  int timeZoneBias = 0;                 // minutes to add to local standard time for UTC
  std::string language;                 // locale and keyboard layout
  uint32_t processId = 0;
};

// Reads MemTotal and MemAvailable (MemFree on kernels without it) from the
// text of /proc/meminfo; nothing when MemTotal is missing or malformed.
std::optional<TMemoryStatus> ParseMemInfo(std::string_view text);

// Reads PRETTY_NAME (else NAME) from the text of an os-release file.
std::optional<std::string> ParseOsReleaseName(std::string_view text);

// Reads XKBLAYOUT from the text of /etc/default/keyboard.
std::optional<std::string> ParseKeyboardLayout(std::string_view text);

// "memory    | A,a of T,t MB RAM free": megabytes with one decimal, cut.
std::string MemoryLine(const TMemoryStatus& memory);

// "timezone  | name (GMT -H:MM)" for a bias of 0 or more, "(GMT +H:MM)" below 0.
std::string TimeZoneLine(std::string_view name, int biasMinutes);

// "<DDD>, <DD>.<MM>.<YYYY>," of the given moment, e.g. "Fri, 15.03.2024,".
std::string ReportDate(const TSystemTime& now);

// The report's lines in the order they are logged (the first ends up lowest).
std::vector<std::string> StartUpReportLines(const TSystemFacts& facts, const TSystemTime& now);

// Gathers the facts of this machine.
TSystemFacts CollectSystemFacts();

// Logs the report of this machine. Returns false when building it failed
// (the lines not yet logged are skipped).
bool WriteStartUpReport();

// The protocol's start when the debug window is created: it begins to
// record, empty, with the machine report; in debug mode it is saved at once.
void StartDebugProtocol();

}  // namespace qv
