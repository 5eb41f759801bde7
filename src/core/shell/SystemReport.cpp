/*
 * Gathers facts about this machine and logs them as the start of the debug protocol.
 * CollectSystemFacts reads memory from /proc/meminfo, the kernel from uname with the distribution
 * from /etc/os-release, the time zone through tzset, the locale from the environment with the
 * keyboard layout, and the process id. StartUpReportLines turns those facts into fixed-width "key
 * | value" lines. WriteStartUpReport logs the lines, and StartDebugProtocol runs it on a cleared
 * protocol. The Parse functions take text rather than paths, so they work on any file content
 * given to them.
 */
#include "shell/SystemReport.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <iterator>

#include "base/AsciiText.h"
#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/Decimal.h"
#include "base/SafeFile.h"

namespace qv {
namespace {

constexpr uint64_t kMebibyte = 1048576;

// Calls fn(line) for every line of text.
template <typename Fn>
void ForEachLine(std::string_view text, Fn fn) {
  // NextLine moves through text and fills line with each piece split at "\n", until it returns
  // false.
  std::string_view line;
  while (NextLine(text, line, "\n")) fn(line);
}

// The value of a "Key:   123 kB" line in bytes.
std::optional<uint64_t> MemInfoBytes(std::string_view value) {
  // Example: " 16318480 kB" parses as 16318480 with unit "kB", which gives 16318480 * 1024 bytes.
  // A bare number counts as bytes. Any other unit, or no leading digits, gives nothing.
  value = TrimLine(value);
  uint64_t number = 0;
  const auto res = std::from_chars(value.data(), value.data() + value.size(), number);
  if (res.ec != std::errc() || res.ptr == value.data()) return std::nullopt;
  const std::string_view unit = TrimLine(value.substr(static_cast<size_t>(res.ptr - value.data())));
  uint64_t factor = 1;
  if (unit == "kB")
    factor = 1024;
  else if (!unit.empty())
    return std::nullopt;
  // This check refuses a product that would wrap past UINT64_MAX instead of returning a wrapped
  // size.
  if (number > UINT64_MAX / factor) return std::nullopt;
  return number * factor;
}

// "KEY=value" or KEY="value" of a shell-style assignment file.
std::optional<std::string> ShellAssignment(std::string_view text, std::string_view key) {
  std::optional<std::string> found;
  ForEachLine(text, [&](std::string_view line) {
    line = TrimLine(line);
    // The key must be followed directly by '=', so the key "NAME" does not match a "PRETTY_NAME="
    // line. A later matching line overwrites an earlier one.
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != '=') return;
    std::string_view value = line.substr(key.size() + 1);
    // Quotes are stripped only when the same quote character opens and closes the value. A lone
    // opening quote stays in the value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    found = std::string(value);
  });
  return found;
}

std::string Decimal(uint64_t value, int width = 1) {
  return DecimalText(value, width);
}

// Megabytes with one decimal digit, cut: "7811,2".
std::string Megabytes(uint64_t bytes) {
  // The fraction is cut, not rounded. Example: 3670016 bytes gives 3 and 524288 * 10 / 1048576 =
  // 5, so the text is "3,5". 1048575 bytes gives "0,9".
  return Decimal(bytes / kMebibyte) + "," + Decimal((bytes % kMebibyte) * 10 / kMebibyte);
}

std::optional<std::string> ReadSmallFile(const char* path) {
  // Any read status other than Ok, including a file over the 1 << 20 byte limit passed here, gives
  // nothing.
  auto file = ReadWholeFile<std::string>(path, 1 << 20);
  if (file.status != TReadStatus::Ok) return std::nullopt;
  return std::move(file.bytes);
}

std::optional<std::string> PlatformText() {
  utsname names{};
  // When uname fails, the platform line is left out of the report. A missing or nameless
  // os-release only drops the distribution suffix.
  if (uname(&names) != 0) return std::nullopt;
  std::string text = std::string(names.sysname) + " " + names.release + " (" + names.machine + ")";
  if (auto os = ReadSmallFile("/etc/os-release"))
    if (auto name = ParseOsReleaseName(*os)) text += ", " + *name;
  return text;
}

std::string LanguageText() {
  std::string locale = "C";
  // The first of these variables that is set and non-empty wins. When none is set, "C" is used.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      locale = value;
      break;
    }
  }
  if (auto keyboard = ReadSmallFile("/etc/default/keyboard"))
    if (auto layout = ParseKeyboardLayout(*keyboard)) return locale + ", keyboard " + *layout;
  return locale;
}

}  // namespace

std::optional<TMemoryStatus> ParseMemInfo(std::string_view text) {
  std::optional<uint64_t> total, available, free;
  ForEachLine(text, [&](std::string_view line) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view key = line.substr(0, colon);
    const std::string_view value = line.substr(colon + 1);
    if (key == "MemTotal")
      total = MemInfoBytes(value);
    else if (key == "MemAvailable")
      available = MemInfoBytes(value);
    else if (key == "MemFree")
      free = MemInfoBytes(value);
  });
  if (!total) return std::nullopt;
  TMemoryStatus status;
  status.totalBytes = *total;
  // MemAvailable is preferred. Without it MemFree is used, and with neither the available amount
  // reads 0. A malformed MemTotal also gives nothing, because MemInfoBytes returns nothing for it.
  status.availableBytes = available ? *available : free.value_or(0);
  return status;
}

std::optional<std::string> ParseOsReleaseName(std::string_view text) {
  // An empty PRETTY_NAME falls through to NAME.
  if (auto pretty = ShellAssignment(text, "PRETTY_NAME"); pretty && !pretty->empty()) return pretty;
  if (auto name = ShellAssignment(text, "NAME"); name && !name->empty()) return name;
  return std::nullopt;
}

std::optional<std::string> ParseKeyboardLayout(std::string_view text) {
  auto layout = ShellAssignment(text, "XKBLAYOUT");
  if (layout && layout->empty()) return std::nullopt;
  return layout;
}

std::string MemoryLine(const TMemoryStatus& memory) {
  return "memory    | " + Megabytes(memory.availableBytes) + " of " + Megabytes(memory.totalBytes) +
         " MB RAM free";
}

std::string TimeZoneLine(std::string_view name, int biasMinutes) {
  // Example: a bias of -330 gives a magnitude of 330, shown as "(GMT +5:30)". A bias of 60 gives
  // "(GMT -1:00)". A bias of 0 counts as "-".
  const long magnitude = std::labs(static_cast<long>(biasMinutes));
  return "timezone  | " + std::string(name) + (biasMinutes >= 0 ? " (GMT -" : " (GMT +") +
         Decimal(static_cast<uint64_t>(magnitude / 60)) + ":" +
         Decimal(static_cast<uint64_t>(magnitude % 60), 2) + ")";
}

std::string ReportDate(const TSystemTime& now) {
  static const char* const kDays[] = {"Mon", "Tue", "Wed", "Thi", "Fri", "Sat", "Sun"};
  // The index picks from kDays, whose order starts at Monday.
  const int monday0 = DayOfWeekSafe(now.year, now.month, now.day);
  return std::string(kDays[monday0]) + ", " + Decimal(now.day, 2) + "." + Decimal(now.month, 2) + "." +
         Decimal(now.year) + ",";
}

std::vector<std::string> StartUpReportLines(const TSystemFacts& facts, const TSystemTime& now) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string pid(8, '0');
  uint32_t id = facts.processId;
  // This fills the 8 hex digits from the right, 4 bits at a time. Example: pid 4660 (0x1234) gives
  // "00001234".
  for (size_t i = pid.size(); i-- > 0; id >>= 4) pid[i] = kHex[id & 0xF];

  std::vector<std::string> lines = {
      "website   | https://quorvex.example/",
      "license   | freeware: free to use and to pass on unchanged, without any warranty",
      "program   | Gridprowler Quorvex 0.43 demo",
      "--------- | ---",
      "date      | " + ReportDate(now) + " process 0x" + pid + " launched",
      "cpu speed | run the command get_cpu_speed",
  };
  // Facts that could not be gathered leave their lines out. The time zone and language lines are
  // always present.
  if (facts.memory) lines.push_back(MemoryLine(*facts.memory));
  if (facts.platform) lines.push_back("platform  | " + *facts.platform);
  lines.push_back(TimeZoneLine(facts.timeZoneName, facts.timeZoneBias));
  lines.push_back("language  | " + facts.language);
  lines.push_back("---");
  lines.push_back("warp field stabilized. opening gate to the gridprowler world");
  lines.push_back("---");
  return lines;
}

TSystemFacts CollectSystemFacts() {
  TSystemFacts facts;
  if (auto text = ReadSmallFile("/proc/meminfo")) facts.memory = ParseMemInfo(*text);
  facts.platform = PlatformText();
  // tzset must run before timezone and tzname are read, so that they reflect TZ. Example: for
  // UTC+1 timezone is -3600, so the bias is -60, shown as "GMT +1:00".
  tzset();
  // `timezone` is the standard time's offset in seconds west of UTC.
  facts.timeZoneBias = static_cast<int>(timezone / 60);
  facts.timeZoneName = tzname[0] != nullptr ? tzname[0] : "";
  facts.language = LanguageText();
  facts.processId = static_cast<uint32_t>(getpid());
  return facts;
}

void StartDebugProtocol() {
  DebugFormCreated = 1;
  // The protocol is cleared before the report, so the report opens it. Lines held before the debug
  // window existed are logged after the report.
  ClearDebugProtocol();
  if (!WriteStartUpReport()) {
    ShowInfo("Unable to scan system parameters.");
    DebugLog("unable to scan system parameters");
  }
  LogHeldDebugLines();
  if (DebugMode != 0) {
    DebugLog("run debug mode. debug protocol saved.");
    SaveDebugProtocol();
  }
}

bool WriteStartUpReport() {
  try {
    // NowLocalTime refreshes LocalNow, which dates the report.
    NowLocalTime();
    const std::vector<std::string> lines = StartUpReportLines(CollectSystemFacts(), LocalNow);
    for (const std::string& line : lines) DebugLog(line);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace qv
