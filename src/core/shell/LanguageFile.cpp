/*
 * Turns a language file into caption texts. The raw bytes are first decoded to UTF-8: a byte-order
 * mark wins, then text that is valid UTF-8, then a declared code page through iconv, else
 * Windows-1252. Text holding a NUL is refused; otherwise it is split into lines, and each KEY=text
 * definition replaces one caption. LoadLanguageFile resets the captions to English before it
 * locates, checks and reads the file named in Options, so a failure leaves English. Helpers also
 * read a file's language name from its leading comments, list a folder's .lng files, and copy
 * shipped files into the program folder without replacing any already there.
 */
#include "shell/LanguageFile.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <system_error>

#include "base/AsciiText.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "base/SafeFile.h"
#include "base/TextDecoding.h"

namespace fs = std::filesystem;

namespace qv {
namespace {

constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kProductName = "Gridprowler Quorvex";

// UTF-8 with every malformed byte replaced by U+FFFD.
std::string RepairUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  // Utf8SequenceLength gives 0 for a byte it does not accept as the start of a sequence; that one
  // byte becomes U+FFFD and the scan resumes one byte later, so each rejected byte gets its own
  // replacement.
  for (size_t i = 0; i < s.size();) {
    const size_t len = Utf8SequenceLength(s, i);
    if (len == 0) {
      out += kReplacementChar;
      ++i;
    } else {
      out.append(s.substr(i, len));
      i += len;
    }
  }
  return out;
}

// The bytes converted from the named encoding to UTF-8; nullopt when iconv
// does not know the encoding.
std::optional<std::string> ConvertToUtf8(std::string_view bytes, const std::string& from) {
  iconv_t cd = iconv_open("UTF-8", from.c_str());
  // iconv_open reports an unknown encoding pair by returning (iconv_t)-1, and the caller then
  // falls back to another decoding.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  // Twice the input size is only a first reservation; the string still grows as needed.
  out.reserve(bytes.size() * 2);
  char buffer[4096];
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* o = buffer;
    size_t oLeft = sizeof buffer;
    // Each pass converts into the fixed 4096-byte buffer; E2BIG only means the buffer filled, so
    // the loop appends what was written and calls again.
    const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    // errno is saved before append runs, since append could change it.
    const int error = errno;
    out.append(buffer, static_cast<size_t>(o - buffer));
    if (r == static_cast<size_t>(-1) && error != E2BIG) {
      // A byte the encoding does not define, or a sequence cut off at the end.
      out += kReplacementChar;
      // Skipping exactly one byte and resetting the conversion state lets conversion resume at the
      // next byte, so the loop always advances instead of retrying the same bad byte.
      ++in;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The code page named by a line ";codepage=NNNN" (blanks allowed around the
// words), 0 when no line names one.
int DeclaredCodePage(std::string_view bytes) {
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    // start = end + 1 makes a CR LF pair yield an empty line between the two, which the next check
    // skips.
    start = end + 1;
    if (line.empty() || line.front() != ';') continue;
    line.remove_prefix(1);
    line = TrimStart(line);
    std::string word;
    // Only the first eight characters are uppercased for the comparison, so "; CodePage = 1251" is
    // accepted as well as ";codepage=1251".
    for (size_t i = 0; i < line.size() && i < 8; ++i) word += UpperAscii(line[i]);
    if (word != "CODEPAGE") continue;
    line.remove_prefix(8);
    line = TrimStart(line);
    if (line.empty() || line.front() != '=') continue;
    line.remove_prefix(1);
    line = TrimStart(line);
    int codePage = 0;
    // from_chars stops at the first non-digit, so "1251 text" still gives 1251; no digits, zero,
    // or 100000 and above fall through to the next line.
    const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), codePage);
    if (ec == std::errc() && codePage > 0 && codePage < 100000) return codePage;
  }
  return 0;
}

std::string IconvNameOfCodePage(int codePage) {
  // 65001 maps to UTF-8, 28591..28605 to ISO-8859-1..15 (28595 gives "ISO-8859-5"), and anything
  // else to "CP" plus the number, such as "CP1251"; iconv decides whether that name exists.
  if (codePage == 65001) return "UTF-8";
  if (codePage >= 28591 && codePage <= 28605) return "ISO-8859-" + std::to_string(codePage - 28590);
  return "CP" + std::to_string(codePage);
}

std::string DecodeWindows1252(std::string_view bytes) {
  return Windows1252ToUtf8(bytes);
}

// The first limit bytes of s, cut back to a character boundary.
std::string_view CutUtf8(std::string_view s, size_t limit) {
  if (s.size() <= limit) return s;
  // A continuation byte (10xxxxxx) at the limit means a character straddles it, so the cut steps
  // back to that character's lead byte and drops it whole: with limit 4 and a 3-byte character at
  // bytes 3..5, the cut becomes 3.
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
  return s.substr(0, cut);
}

size_t CharacterCount(std::string_view utf8) {
  // Counts the bytes that are not continuation bytes, that is, characters: "é=ab" is 5 bytes but 4
  // characters.
  size_t n = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// One line of decoded text, by the rules of a language file.
void ApplyLine(std::string_view line, TLanguageLoadResult& result) {
  // The length is tested first, so an over-long line is neither parsed nor logged whole.
  if (line.size() > kMaxLanguageLineBytes) {
    DebugLog("#language line too long (" + std::to_string(line.size()) + " bytes), skipped");
    return;
  }
  // Lines under four characters, such as "A=b", are dropped without a log entry.
  if (CharacterCount(line) < 4) return;
  // Lines starting with ';', '[' or '/' are skipped, which keeps comment and section lines out of
  // the captions.
  if (line.front() == ';' || line.front() == '[' || line.front() == '/') return;
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return;
  // The key is everything before the first '=', uppercased in ASCII before lookup, so "key=x" and
  // "KEY=x" match alike; the value keeps any later '=' and its spacing unchanged.
  std::string keyText(line.substr(0, eq));
  for (char& c : keyText) c = UpperAscii(c);
  const std::string_view value = line.substr(eq + 1);
  const int key = CaptionKeyFromText(keyText);
  if (key == kNoCaptionKey) {
    // Only the first kMaxLoggedLineBytes bytes are logged, cut on a character boundary by CutUtf8.
    DebugLog("#unknown language definition " + std::string(CutUtf8(line, kMaxLoggedLineBytes)));
    ++result.unknown;
    return;
  }
  std::string text(value);
  // This one caption gets the program's product name appended after a space.
  if (key == kCapAbout0021) text += " " + std::string(kProductName);
  SetCaption(key, std::move(text));
  // applied counts every definition handed to SetCaption, including one that repeats an earlier
  // key.
  ++result.applied;
}

// The whole file, or nullopt (logged) when it cannot be read or is too large.
std::optional<std::string> ReadLanguageBytes(const fs::path& path) {
  // The size limit makes a file above kMaxLanguageFileBytes come back as TooBig instead of being
  // read.
  auto file = ReadWholeFile<std::string>(path, kMaxLanguageFileBytes);
  if (file.status == TReadStatus::Ok) return std::move(file.bytes);
  if (file.status == TReadStatus::TooBig)
    DebugLog("#language file too large: " + path.string());
  else
    DebugLog("#language file cannot be read: " + path.string());
  return std::nullopt;
}

}  // namespace

std::string DecodeLanguageText(std::string_view bytes) {
  // After a UTF-8 mark the rest is repaired byte by byte instead of validated as a whole, so a
  // marked file with bad bytes still loads, with U+FFFD in their place.
  if (StartsWith(bytes, "\xEF\xBB\xBF")) return RepairUtf8(bytes.substr(3));
  if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF")) {
    const std::string from = bytes[0] == '\xFF' ? "UTF-16LE" : "UTF-16BE";
    // If iconv lacks the UTF-16 encoding, decoding falls through to the checks below with the mark
    // still in the bytes.
    if (std::optional<std::string> text = ConvertToUtf8(bytes.substr(2), from)) return *text;
  }
  // This is checked before any declared code page, so text that is already valid UTF-8, plain
  // ASCII included, is never converted even when it names one.
  if (IsValidUtf8(bytes)) return std::string(bytes);
  if (const int codePage = DeclaredCodePage(bytes)) {
    const std::string name = IconvNameOfCodePage(codePage);
    if (std::optional<std::string> text = ConvertToUtf8(bytes, name)) return *text;
    DebugLog("#language file code page " + std::to_string(codePage) + " is unknown, read as 1252");
  }
  // Windows-1252 is the last resort and also covers files that declare no code page.
  return DecodeWindows1252(bytes);
}

TLanguageLoadResult ApplyLanguageBytes(std::string_view bytes) {
  TLanguageLoadResult result;
  const std::string text = DecodeLanguageText(bytes);
  // A NUL in the decoded text, as in binary data or UTF-16 without a mark, refuses the whole file
  // before any line is applied.
  if (text.find('\0') != std::string::npos) {
    DebugLog("#language file is not a text file");
    result.status = TLanguageLoadStatus::Refused;
    return result;
  }
  // Loaded is set before the lines run, so a file whose lines are all skipped or unknown still
  // reports Loaded with zero applied.
  result.status = TLanguageLoadStatus::Loaded;
  // Lines end at CR LF, LF or CR.
  std::string_view rest = text, line;
  while (NextLine(rest, line)) ApplyLine(line, result);
  return result;
}

std::string LanguageFileBaseName(std::string_view langFileName) {
  // "lang/de.lng" and "C:de.lng" both give "de.lng"; a name ending in a separator gives an empty
  // string.
  const size_t cut = langFileName.find_last_of("/\\:");
  return std::string(cut == std::string_view::npos ? langFileName : langFileName.substr(cut + 1));
}

std::string LanguageNameInText(std::string_view text) {
  constexpr std::string_view kMarker = "language file:";
  constexpr size_t kMaxNameBytes = 64;
  // Only the comments at the head of the file: the first definition ends the search.
  while (!text.empty() && text.front() != '[' &&
         (text.front() == ';' || text.front() == '\r' || text.front() == '\n')) {
    // The loop goes on only while the next line starts with ';', CR or LF, so the first line
    // starting otherwise ends the search with an empty result.
    const size_t end = std::min(text.find('\n'), text.size());
    std::string line(text.substr(0, end));
    // The min keeps a final line without '\n' from removing past the end of the text.
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::string lower = LowerAscii(line);
    // The marker is searched in a lowercased copy, so "Language File:" also matches; ASCII
    // lowering keeps the length, so the position is valid on the original line.
    const size_t at = lower.find(kMarker);
    if (at == std::string::npos) continue;
    const std::string name(TrimLine(std::string_view(line).substr(at + kMarker.size())));
    // The first marker found ends the search: a name over 64 bytes gives an empty result instead
    // of a later line being tried.
    return name.size() <= kMaxNameBytes ? ShownName(name) : std::string();
  }
  return {};
}

std::string LanguageNameOf(const std::filesystem::path& file) {
  constexpr uint64_t kHeadBytes = 4096;
  // Only the first 4096 bytes are read and decoded, so a name after them is not found.
  const auto head = ReadFileHead<std::string>(file, kHeadBytes);
  if (head.status != TReadStatus::Ok) return {};
  return LanguageNameInText(DecodeLanguageText(head.bytes));
}

TLanguageLoadResult LoadLanguageFile() {
  // English is restored first, so every return below, refusals included, leaves English unless
  // definitions were applied.
  SetEnglishCaptions();
  TLanguageLoadResult result;
  const std::string name = LanguageFileBaseName(Options.langFileName);
  // A base name has no separators left, so only "." and ".." can still name a folder instead of a
  // file.
  if (name == "." || name == "..") {
    DebugLogOutside("#language file name refused: ", Options.langFileName);
    result.status = TLanguageLoadStatus::Refused;
    return result;
  }
  // Without a program folder the name would be taken from the current folder.
  std::error_code ec;
  const fs::path path = fs::path(Options.LastPath) / name;
  const fs::file_status status = fs::status(path, ec);
  // A missing program folder, an empty name or a path that does not exist returns with the default
  // Missing status; a status error also makes exists false.
  if (Options.LastPath.empty() || name.empty() || !fs::exists(status)) {
    DebugLog("can not find prefered language file");
    return result;
  }
  // From here on, every early return reports Refused.
  result.status = TLanguageLoadStatus::Refused;
  if (!fs::is_regular_file(status)) {
    DebugLog("#language file is not a regular file: " + path.string());
    return result;
  }
  const std::optional<std::string> bytes = ReadLanguageBytes(path);
  if (!bytes) return result;
  // The result of ApplyLanguageBytes replaces the local one whole, status and counts.
  result = ApplyLanguageBytes(*bytes);
  if (result.status == TLanguageLoadStatus::Refused) DebugLog("#language file refused: " + path.string());
  return result;
}

bool IsUsableLanguageFileName(std::string_view name) {
  // Being equal to its own base name rules out '/', '\' and ':': "de.lng" passes, "x/de.lng"
  // fails.
  if (name.empty() || !IsValidUtf8(name) || LanguageFileBaseName(name) != name) return false;
  // Bytes below 0x20 and DEL are rejected.
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

std::vector<std::string> LanguageFilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // The walk stops at the first error and keeps the names found until then; an unreadable folder
  // gives an empty list.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // is_regular_file follows links, so a link to a regular file is listed too.
    if (EndsWithIgnoringAsciiCase(name, ".lng") && IsUsableLanguageFileName(name) && it->is_regular_file(ec))
      names.push_back(name);
  }
  // Names are compared by their ASCII-lowercased copies: "b.lng" and "A.lng" sort as "A.lng",
  // "b.lng".
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return LowerAscii(a) < LowerAscii(b); });
  return names;
}

// The largest file the program ships (language files, the counters template).
constexpr uint64_t kMaxShippedFileBytes = uint64_t{4} << 20;

int InstallShippedFiles(const fs::path& programFolder, const fs::path& dataFolder) {
  std::error_code walkError;
  fs::directory_iterator it(dataFolder, walkError);
  // An unreadable data folder returns 0 before the program folder is created.
  if (walkError) {
    DebugLog("#cannot read the folder of shipped files: " + dataFolder.string());
    return 0;
  }
  std::error_code ec;
  fs::create_directories(programFolder, ec);
  int copied = 0;
  for (; !walkError && it != fs::directory_iterator(); it.increment(walkError)) {
    const fs::directory_entry& entry = *it;
    const std::string name = entry.path().filename().string();
    // Only regular files ending in ".lng" in any case, or named exactly "_counter_template.txt",
    // are copied.
    if (!entry.is_regular_file(ec) ||
        !(EndsWithIgnoringAsciiCase(name, ".lng") || name == "_counter_template.txt"))
      continue;
    const fs::path target = programFolder / name;
    // A dangling link counts as taken: copying through it would write elsewhere.
    if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) continue;
    // Each file is read whole up to kMaxShippedFileBytes (4 MiB); a larger one fails to read and
    // is logged.
    const auto shipped = ReadWholeFile<std::string>(entry.path(), kMaxShippedFileBytes);
    TError written;
    // EEXIST from WriteNewFile means the name appeared after the check above; that case is not
    // logged, while read failures and other write errors are.
    if (shipped.status == TReadStatus::Ok && WriteNewFile(target, shipped.bytes, &written))
      ++copied;
    else if (shipped.status != TReadStatus::Ok || written.code != EEXIST)  // never over a file of that name
      DebugLog("#cannot install shipped file " + name +
               (shipped.status == TReadStatus::Ok ? ": " + std::string(std::strerror(written.code))
                                                  : ": " + shipped.error.message));
  }
  return copied;
}

}  // namespace qv
