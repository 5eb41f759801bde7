#pragma once
// The counters template: lines of caption, bar and formula that the counters
// window renders. The model below is the one copy in memory: the template
// file is read into it and written from it, rendering reads it, and the
// preferences editor edits a working copy that it stores back on Apply.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class TTemplateLineKind : uint8_t {
  Invalid,              // empty, or not exactly one "|"
  Comment,              // first character ";"
  TextContinuation,     // first character "#": caption part | text part
  FormulaContinuation,  // first character "@": caption part | formula
  Counter,              // caption | formula
};

// Valid lines (counters and continuations) used by one rendering.
inline constexpr int kMaxTemplateLines = 40;
inline constexpr const char* kCounterTemplateFileName = "_counter_template.txt";
// A larger template file is refused, as a language file is. The editor, the
// template's own save and the editor's save to a file of the player's choice
// all keep to the same bound, so that no written template is refused later.
inline constexpr uint64_t kMaxCounterTemplateBytes = uint64_t{1} << 20;

TTemplateLineKind TemplateLineKind(std::string_view line);
// Not empty, not a comment, exactly one "|".
bool IsCounterLine(std::string_view line);
// The text before the "|", without leading and trailing blanks.
std::string CounterCaption(std::string_view line);

// The template's lines.
const std::vector<std::string>& CounterTemplateLines();
void SetCounterTemplateLines(std::vector<std::string> lines);
// Bumped by every change of the model, so that an editor can tell its copy is stale.
uint64_t CounterTemplateRevision();

// The template file's bytes as text: UTF-8 (a leading byte-order mark
// dropped) when they are valid UTF-8, else 8-bit Windows-1252 text.
std::string DecodeTemplateBytes(std::string_view bytes);

// Splits file bytes into lines at CR LF, LF or a lone CR; a last line
// without a line end counts, an empty text has no line.
std::vector<std::string> SplitTemplateText(std::string_view bytes);
// Every line followed by CR LF.
std::string JoinTemplateText(const std::vector<std::string>& lines);
// Whether the lines, written as the template file (empty lines dropped,
// every line ended by CR LF), stay within kMaxCounterTemplateBytes.
bool TemplateFitsFile(const std::vector<std::string>& lines);

// LastPath / "_counter_template.txt".
std::filesystem::path CounterTemplatePath();

// Reads the template file into the model. A missing file logs
// "#error loading counters template. applying default" and empties the
// model; a file that is refused (not a regular file, above the bound, or
// unreadable) is logged, the player is told (once while that refusal
// stands), the model stays as it was, and the file is not overwritten until
// the template is changed. Returns whether the file was read.
bool LoadCountersTemplate();
// Removes empty lines from the model and writes it to the file through a
// temporary file in the same folder (flushed, then renamed over the old
// one). A failure, or a template too long for the file, logs "#error
// savining counters template" and leaves the old file and the model as they
// were. A template unchanged since its file was found missing is not
// written: no empty file takes the place of the shipped one. Returns whether
// the file holds the template (or, missing, nothing was to be written).
bool SaveCountersTemplate();
// Removes every exactly empty line (a line of blanks stays); when n > 0 lines
// went, logs "<n> empty lines in counters template deleted". Returns n.
int DeleteEmptyTemplateLines(std::vector<std::string>& lines);
void ClearCountersTemplateEditor();
// What the player is told when the template file is refused.
std::string RefusedTemplateMessage(const std::string& reason);

}  // namespace qv
