#include "counters/CounterTemplate.h"

#include <algorithm>
#include <optional>

#include "base/AsciiText.h"
#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/Decimal.h"
#include "base/FCap.h"
#include "base/FData.h"
#include "base/Options.h"
#include "base/SafeFile.h"
#include "base/TextDecoding.h"
#include "counters/CountersWindow.h"
#include "counters/FormulaParser.h"

namespace qv {
namespace {

std::vector<std::string> g_lines;
QV_SHARED(g_lines);
uint64_t g_revision = 0;
QV_SHARED(g_revision);
// Set when the file on disk was refused: it is not the template in use and
// is not overwritten until the template is changed.
std::optional<uint64_t> g_refusedAtRevision;
QV_SHARED(g_refusedAtRevision);
// Set when there was no file to load: while the template stays as that left
// it (empty), there is nothing to write, and the shipped template can still
// be installed at the next start (an empty file would keep it out for good).
std::optional<uint64_t> g_missingAtRevision;
QV_SHARED(g_missingAtRevision);

constexpr std::string_view kLoadError = "#error loading counters template. applying default";
constexpr std::string_view kSaveError = "#error savining counters template";

}  // namespace

std::string DecodeTemplateBytes(std::string_view bytes) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
  return Utf8OrWindows1252(bytes);
}

TTemplateLineKind TemplateLineKind(std::string_view line) {
  const size_t bar = line.find('|');
  if (line.empty() || bar == std::string_view::npos || line.find('|', bar + 1) != std::string_view::npos)
    return TTemplateLineKind::Invalid;
  switch (line.front()) {
    case ';':
      return TTemplateLineKind::Comment;
    case '#':
      return TTemplateLineKind::TextContinuation;
    case '@':
      return TTemplateLineKind::FormulaContinuation;
    default:
      return TTemplateLineKind::Counter;
  }
}

bool IsCounterLine(std::string_view line) {
  const TTemplateLineKind kind = TemplateLineKind(line);
  return kind != TTemplateLineKind::Invalid && kind != TTemplateLineKind::Comment;
}

std::string CounterCaption(std::string_view line) {
  return std::string(Trim(line.substr(0, line.find('|')), " "));
}

const std::vector<std::string>& CounterTemplateLines() {
  return g_lines;
}

void SetCounterTemplateLines(std::vector<std::string> lines) {
  // A rendering put off while the counters window was hidden is done with
  // the lines it was asked for: the grid keeps the rows of the template
  // that was last rendered until the next rendering.
  if (lines != g_lines) CatchUpCounters();
  g_lines = std::move(lines);
  ++g_revision;
}

uint64_t CounterTemplateRevision() {
  return g_revision;
}

std::vector<std::string> SplitTemplateText(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.emplace_back(bytes.substr(start, i - start));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
  return lines;
}

std::string JoinTemplateText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

bool TemplateFitsFile(const std::vector<std::string>& lines) {
  uint64_t bytes = 0;
  for (const std::string& line : lines)
    if (!line.empty()) bytes += line.size() + 2;
  return bytes <= kMaxCounterTemplateBytes;
}

std::filesystem::path CounterTemplatePath() {
  return std::filesystem::path(Options.LastPath) / kCounterTemplateFileName;
}

bool LoadCountersTemplate() {
  const auto file = ReadWholeFile<std::string>(CounterTemplatePath(), kMaxCounterTemplateBytes);
  g_missingAtRevision.reset();
  if (file.status == TReadStatus::Missing) {
    g_refusedAtRevision.reset();
    DebugLog(kLoadError);
    ClearCountersTemplateEditor();
    g_missingAtRevision = g_revision;
    return false;
  }
  if (file.status != TReadStatus::Ok) {
    // Left as it is on disk; the template in use stays. The player hears of
    // it once, not at every reload of the same refused file.
    const bool told = g_refusedAtRevision == g_revision;
    g_refusedAtRevision = g_revision;
    DebugLog("#counters template refused, the last one stays in use: " + file.error.message);
    if (!told) ShowInfo(RefusedTemplateMessage(file.error.message));
    return false;
  }
  g_refusedAtRevision.reset();
  SetCounterTemplateLines(SplitTemplateText(DecodeTemplateBytes(file.bytes)));
  return true;
}

bool SaveCountersTemplate() {
  if (g_refusedAtRevision == g_revision) {
    DebugLog("counters template file left as it is: it was refused and the template is unchanged");
    return true;
  }
  if (g_missingAtRevision == g_revision) {
    DebugLog("counters template file not written: there was none and the template is unchanged");
    return true;
  }
  std::vector<std::string> lines = g_lines;
  if (DeleteEmptyTemplateLines(lines) > 0) SetCounterTemplateLines(lines);
  if (!TemplateFitsFile(lines)) {
    // It would be refused at the next start: the file that can be read stays.
    DebugLog(std::string(kSaveError) + ": longer than " + DecimalText(kMaxCounterTemplateBytes) + " bytes");
    return false;
  }
  const std::string text = JoinTemplateText(lines);
  // A file that already holds the template is left alone (Apply and the
  // configuration save both save it, each flushed to the disk).
  const auto current = ReadWholeFile<std::string>(CounterTemplatePath(), text.size());
  if ((current.status == TReadStatus::Ok && current.bytes == text) ||
      WriteFileSafely(CounterTemplatePath(), text)) {
    g_refusedAtRevision.reset();
    return true;
  }
  DebugLog(kSaveError);
  return false;
}

std::string RefusedTemplateMessage(const std::string& reason) {
  return Caption(kCapTheCountersTemplateWasNot, {reason}) + "\r\n\r\n" + Caption(kCapTheFileIsLeftAs);
}

int DeleteEmptyTemplateLines(std::vector<std::string>& lines) {
  const auto removed = std::erase_if(lines, [](const std::string& l) { return l.empty(); });
  if (removed > 0) DebugLog(DecimalText(removed) + " empty lines in counters template deleted");
  return static_cast<int>(removed);
}

void ClearCountersTemplateEditor() {
  SetCounterTemplateLines({});
}

}  // namespace qv
