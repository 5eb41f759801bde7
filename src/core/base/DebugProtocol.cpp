/*
 * Keeps the debug log in memory as a deque of time-stamped entries, newest at the front, with
 * running line and byte totals so that the counts and the title need no scan. DebugLog stamps an
 * entry, inserts it and notifies the installed view; once the line total passes the limit, the
 * store is cleared and one notice is logged. Lines logged before recording starts can be held and
 * replayed by LogHeldDebugLines. The save functions join the entries with CR LF and write them
 * through WriteFileSafely, catching every exception.
 */
#include "base/DebugProtocol.h"

#include <algorithm>
#include <vector>

#include "base/DateTime.h"
#include "base/Decimal.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "base/SafeFile.h"
#include "base/Seams.h"
#include "base/TextDecoding.h"

namespace qv {

uint8_t DebugFormCreated = 0;
uint8_t DebugCommandFormCreated = 0;
uint8_t DebugMode = 0;
bool DebugWindowShown = false;
QV_SHARED(DebugCommandFormCreated);
QV_SHARED(DebugMode);
QV_SHARED(DebugWindowShown);

namespace {

// "HH:MM:SS:mmm " is put before every logged text.
constexpr size_t kStampLength = 13;

// lines and textBytes change only together with entries, in InsertEntry and ClearStore.
struct Protocol {
  std::deque<std::string> entries;  // newest first
  size_t lines = 0;                 // physical lines, breaks inside entries counted
  size_t textBytes = 0;             // sum of the entries' lengths
  std::vector<std::string> held;    // lines logged before the protocol recorded
};

Protocol g_protocol;
TSeam<IDebugProtocolView> g_view("DebugProtocolView");

// Counts only CR LF pairs, resuming after each one: "a\r\nb\r\nc" gives 2, and a lone LF counts
// nothing.
size_t CountLineBreaks(std::string_view text) {
  size_t n = 0;
  for (size_t pos = text.find("\r\n"); pos != std::string_view::npos; pos = text.find("\r\n", pos + 2)) ++n;
  return n;
}

// 9:05:03 and 7 ms give "09:05:03:007 ", exactly kStampLength characters.
std::string Stamp(const TSystemTime& t) {
  std::string s;
  s.reserve(kStampLength);
  AppendDecimal(s, t.hour, 2);
  s += ':';
  AppendDecimal(s, t.minute, 2);
  s += ':';
  AppendDecimal(s, t.second, 2);
  s += ':';
  AppendDecimal(s, t.millisecond, 3);
  s += ' ';
  return s;
}

// The entry's text after its time stamp.
std::string_view EntryText(const std::string& entry) {
  // The min keeps substr from throwing on an entry shorter than a stamp.
  return std::string_view(entry).substr(std::min(kStampLength, entry.size()));
}

// When no view is installed, nothing is told.
void NotifyView() {
  if (g_view) g_view->DebugProtocolChanged();
}

// Empties the store without telling the view.
void ClearStore() {
  g_protocol.entries.clear();
  g_protocol.lines = 0;
  g_protocol.textBytes = 0;
}

void InsertEntry(std::string entry) {
  // An entry holding one CR LF adds two lines.
  g_protocol.lines += 1 + CountLineBreaks(entry);
  g_protocol.textBytes += entry.size();
  g_protocol.entries.push_front(std::move(entry));
}

// HHhMMm_DDdMOmYYYYy.txt of LocalNow.
std::string DatedSuffix() {
  std::string s;
  AppendDecimal(s, LocalNow.hour, 2);
  s += 'h';
  AppendDecimal(s, LocalNow.minute, 2);
  s += "m_";
  AppendDecimal(s, LocalNow.day, 2);
  s += 'd';
  AppendDecimal(s, LocalNow.month, 2);
  s += 'm';
  AppendDecimal(s, LocalNow.year, 1);
  s += "y.txt";
  return s;
}

// The last chosen path is used as the program folder.
std::filesystem::path ProgramFolder() {
  return std::filesystem::path(Options.LastPath);
}

}  // namespace

// Nothing is recorded until DebugFormCreated is set; any exception while stamping or inserting
// drops the entry silently.
void DebugLog(std::string_view text) {
  if (DebugFormCreated == 0) return;
  try {
    NowLocalTime();
    std::string entry = Stamp(LocalNow);
    entry.append(text);
    InsertEntry(std::move(entry));
  } catch (...) {
    return;  // the logger never fails towards its caller
  }
  // The store is cleared as soon as the total passes the limit; the notice is one short line, so
  // the inner call records it without clearing again and notifies the view.
  if (g_protocol.lines > kDebugProtocolMaxLines) {
    ClearStore();
    DebugLog("debug log automated clearance done");
    return;
  }
  NotifyView();
}

void DebugLogOutside(std::string_view prefix, std::string_view outside) {
  if (DebugFormCreated == 0) return;
  try {
    // ShownName cleans the outside text before it reaches the log; a failure there drops the line.
    DebugLog(std::string(prefix) + ShownName(outside));
  } catch (...) {
  }
}

void DebugLogWhenRecording(std::string_view text) {
  // At most 64 lines are held; later ones are dropped until the protocol records.
  constexpr size_t kMaxHeldLines = 64;
  if (DebugFormCreated != 0)
    DebugLog(text);
  else if (g_protocol.held.size() < kMaxHeldLines)
    g_protocol.held.emplace_back(text);
}

void LogHeldDebugLines() {
  std::vector<std::string> held;
  // Swapping empties the held list first; if the protocol still does not record, DebugLog drops
  // these lines.
  held.swap(g_protocol.held);
  for (const std::string& line : held) DebugLog(line);
}

// The automatic save's name; UserProtocolFileName differs only in its prefix.
std::string DatedProtocolFileName() {
  return "_Debug_GP_Quorvex_0.43 demo_" + DatedSuffix();
}

std::string UserProtocolFileName() {
  return "_Debug_GP_Quorvex_" + DatedSuffix();
}

bool WriteDebugProtocolFile(const std::filesystem::path& file) {
  try {
    std::string text = DebugProtocolText();
    // A CR LF ends the last line, but an empty protocol writes an empty file.
    if (!text.empty()) text += "\r\n";
    return WriteFileSafely(file, text);
  } catch (...) {
    return false;
  }
}

void SaveDebugProtocol() {
  if (DebugFormCreated == 0 || g_protocol.entries.empty()) return;
  if (Options.LastPath.empty()) return;  // no program folder chosen yet
  try {
    // The time is refreshed first so that the file name carries the current time; a failed write
    // is ignored.
    NowLocalTime();
    WriteDebugProtocolFile(ProgramFolder() / DatedProtocolFileName());
  } catch (...) {
  }
}

bool SaveShutDownProtocol() {
  bool ok = false;
  if (!Options.LastPath.empty()) {
    try {
      ok = WriteDebugProtocolFile(ProgramFolder() / "_debug_protocol_last.txt");
    } catch (...) {
      ok = false;
    }
  }
  // Logged after the write, so the saved file never holds this line; without a program folder the
  // error caption is logged.
  DebugLog(Caption(ok ? kCapProtocolSaveOk : kCapProtocolSaveError));
  return ok;
}

void ClearDebugProtocol() {
  ClearStore();
  NotifyView();
}

const std::deque<std::string>& DebugProtocolEntries() {
  return g_protocol.entries;
}

std::string DebugProtocolText() {
  std::string text;
  // Reserves the text bytes plus two per entry, a little more than the joined text needs.
  text.reserve(g_protocol.textBytes + 2 * g_protocol.entries.size());
  for (size_t i = 0; i < g_protocol.entries.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += g_protocol.entries[i];
  }
  return text;
}

size_t DebugProtocolLineCount() {
  return g_protocol.lines;
}

size_t DebugProtocolByteCount() {
  // Every physical line ends with CR LF; the breaks inside entries are
  // already part of their length.
  return g_protocol.textBytes + 2 * g_protocol.entries.size();
}

// DebugLog clears the store once lines pass 3000, so the percentage runs from 100 down to 0: 450
// lines give 85.
std::string DebugProtocolTitle() {
  const size_t lines = g_protocol.lines;
  // 100 - L / 30 in floating point, truncated toward zero.
  const auto percent = static_cast<long long>(100.0 - static_cast<double>(lines) / 30.0);
  return Caption(kCapDebugProtocol) + " * [" + std::to_string(lines) + " lines / " +
         std::to_string(DebugProtocolByteCount()) + " bytes / " + std::to_string(percent) + "% free]";
}

void SetDebugProtocolView(IDebugProtocolView* view) {
  g_view.Install(view);
}

std::string NewestDebugLine() {
  // The front entry is the newest.
  return g_protocol.entries.empty() ? std::string() : std::string(EntryText(g_protocol.entries.front()));
}

// Matching skips the time stamps, so searching for digits never matches a time.
bool DebugLogContains(std::string_view text) {
  return std::any_of(g_protocol.entries.begin(), g_protocol.entries.end(), [&](const std::string& entry) {
    return EntryText(entry).find(text) != std::string_view::npos;
  });
}

void ResetDebugProtocol() {
  ClearStore();
  g_protocol.held.clear();
  // The held lines are dropped and recording is switched on, so later DebugLog calls record.
  DebugFormCreated = 1;
  DebugCommandFormCreated = 0;
  DebugMode = 0;
  DebugWindowShown = false;
  NotifyView();
}

QV_SHARED_RESET_OF(ResetDebugProtocol, DebugFormCreated);
QV_SHARED_PART_OF(ResetDebugProtocol, g_protocol);

}  // namespace qv
