/*
 * Keeps the counters template as lines in memory with a revision counter that each replacement
 * raises, and loads and saves it in the folder Options.LastPath. Loading splits the file at CR, LF
 * or CRLF. A missing file clears the lines, and a read failure keeps them. Saving first drops
 * empty lines, then writes CRLF-ended lines through a temporary file renamed over the target.
 * TemplateLineKind and CounterCaption classify and label single lines.
 */
#include "counters/CounterTemplate.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "counters/FormulaParser.h"
#include "shell/DebugProtocol.h"
#include "shell/Options.h"

namespace qv {
namespace {

std::vector<std::string> g_lines;
// Raised by every SetCounterTemplateLines, so a reader can compare it with a stored value to see
// that the lines changed. ResetCounterTemplate sets it back to 0.
uint64_t g_revision = 0;

constexpr std::string_view kLoadError = "#error loading counters template. applying default";
constexpr std::string_view kSaveError = "#error savining counters template";

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

enum class TReadResult { Ok, Missing, Failed };

TReadResult ReadWholeFile(const std::filesystem::path& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Only ENOENT counts as Missing. Every other open error, such as denied access, is Failed.
  if (fd < 0) return errno == ENOENT ? TReadResult::Missing : TReadResult::Failed;
  std::string data;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      // A read interrupted by a signal is retried rather than treated as a failure.
      if (errno == EINTR) continue;
      ::close(fd);
      return TReadResult::Failed;
    }
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  out = std::move(data);
  return TReadResult::Ok;
}

bool WriteAll(int fd, std::string_view data) {
  // write may take only part of the data, so the loop continues from where the last call stopped.
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Temporary file in the target's folder, flushed, renamed over the target.
bool ReplaceFileAtomically(const std::filesystem::path& target, std::string_view data) {
  // The temporary file sits beside the target, so rename stays within one filesystem and replaces
  // the target in a single step. An existing ".tmp" file is truncated.
  std::filesystem::path temp = target;
  temp += ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // The data is flushed to disk before the rename. Otherwise a crash could leave the target name
  // pointing at incomplete content.
  const bool written = WriteAll(fd, data) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  // On any failure the temporary file is removed and the old target is left untouched.
  if (!written || !closed || ::rename(temp.c_str(), target.c_str()) != 0) {
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    return false;
  }
  // Syncing the folder makes the rename itself durable. A failure here is ignored, because the
  // file is already in place.
  const int dir = ::open(target.parent_path().empty() ? "." : target.parent_path().c_str(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace

TTemplateLineKind TemplateLineKind(std::string_view line) {
  // Exactly one '|' is required: "a|b|c" and "abc" are both Invalid. The first character then
  // decides the kind.
  if (line.empty() || std::count(line.begin(), line.end(), '|') != 1) return TTemplateLineKind::Invalid;
  switch (line.front()) {
    case ';': return TTemplateLineKind::Comment;
    case '#': return TTemplateLineKind::TextContinuation;
    case '@': return TTemplateLineKind::FormulaContinuation;
    default: return TTemplateLineKind::Counter;
  }
}

bool IsCounterLine(std::string_view line) {
  const TTemplateLineKind kind = TemplateLineKind(line);
  return kind != TTemplateLineKind::Invalid && kind != TTemplateLineKind::Comment;
}

std::string CounterCaption(std::string_view line) {
  // With no '|', find returns npos and the whole line is used. Only spaces are trimmed, not tabs.
  return std::string(TrimBlanks(line.substr(0, line.find('|'))));
}

const std::vector<std::string>& CounterTemplateLines() { return g_lines; }

void SetCounterTemplateLines(std::vector<std::string> lines) {
  g_lines = std::move(lines);
  ++g_revision;
}

uint64_t CounterTemplateRevision() { return g_revision; }

std::vector<std::string> SplitTemplateText(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.emplace_back(bytes.substr(start, i - start));
    // A CR followed by LF ends one line, not two. A lone CR or LF also ends a line. Example:
    // "a\r\nb\n\nc" gives "a", "b", "" and "c".
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A final terminator adds no empty line. Only text after the last terminator becomes a line.
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
  return lines;
}

std::string JoinTemplateText(const std::vector<std::string>& lines) {
  std::string text;
  // Every line, including the last, gets CRLF. Splitting the result therefore gives back the same
  // lines.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::filesystem::path CounterTemplatePath() {
  return std::filesystem::path(Options.LastPath) / kCounterTemplateFileName;
}

bool LoadCountersTemplate() {
  std::string bytes;
  switch (ReadWholeFile(CounterTemplatePath(), bytes)) {
    case TReadResult::Missing:
      DebugLog(kLoadError);
      // A missing file empties the template. A read failure, by contrast, keeps the current lines.
      ClearCountersTemplateEditor();
      return false;
    case TReadResult::Failed:
      DebugLog("#error reading counters template: template kept");
      return false;
    case TReadResult::Ok: break;
  }
  SetCounterTemplateLines(SplitTemplateText(bytes));
  return true;
}

bool SaveCountersTemplate() {
  std::vector<std::string> lines = g_lines;
  // The lines are stored back only when something was removed, so the revision rises only then.
  // The cleaned copy is what gets written.
  if (DeleteEmptyTemplateLines(lines) > 0) SetCounterTemplateLines(lines);
  if (ReplaceFileAtomically(CounterTemplatePath(), JoinTemplateText(lines))) return true;
  DebugLog(kSaveError);
  return false;
}

int DeleteEmptyTemplateLines(std::vector<std::string>& lines) {
  // Only strictly empty lines are removed. A line of spaces stays.
  const auto removed = std::erase_if(lines, [](const std::string& l) { return l.empty(); });
  if (removed > 0)
    DebugLog(formula::DecimalText(static_cast<int64_t>(removed)) + " empty lines in counters template deleted");
  return static_cast<int>(removed);
}

void ClearCountersTemplateEditor() { SetCounterTemplateLines({}); }

void ResetCounterTemplate() {
  g_lines.clear();
  g_revision = 0;
}

}  // namespace qv
