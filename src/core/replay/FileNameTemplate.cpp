#include "replay/FileNameTemplate.h"

#include <array>
#include <cstdint>
#include <system_error>

#include "base/AsciiText.h"
#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/Decimal.h"
#include "base/Options.h"
#include "engine/GameState.h"
#include "engine/Generation.h"

namespace fs = std::filesystem;

namespace qv {
namespace {

constexpr std::array<const char*, 7> kWeekdays = {"Mon", "Tue", "Wed", "Thi", "Fri", "Sat", "Sun"};
constexpr std::array<const char*, 12> kMonthsShort = {"jan", "feb", "mar", "apr", "may", "jun",
                                                      "jul", "aug", "sep", "oct", "nov", "dec"};
constexpr std::array<const char*, 12> kMonthsLong = {"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};
// The characters a file name must not hold, besides the control characters.
constexpr std::string_view kForbiddenChars = "/:*?'\"<>|";

std::string TwoDigits(int v) {
  return v < 10 && v >= 0 ? "0" + DecimalText(v) : DecimalText(v);
}

// Position of the upper-case placeholder in s from pos on, letters a..z of s
// compared as upper case.
size_t FindNoCase(const std::string& s, std::string_view placeholder, size_t pos) {
  if (placeholder.size() > s.size()) return std::string::npos;
  for (size_t i = pos; i + placeholder.size() <= s.size(); ++i) {
    size_t k = 0;
    while (k < placeholder.size() && UpperAscii(s[i + k]) == placeholder[k]) ++k;
    if (k == placeholder.size()) return i;
  }
  return std::string::npos;
}

// Replaces every occurrence; the search goes on behind the inserted text, so
// a value holding the placeholder is not expanded again.
void ReplaceAll(std::string& s, std::string_view placeholder, const std::string& value) {
  size_t pos = 0;
  while ((pos = FindNoCase(s, placeholder, pos)) != std::string::npos) {
    s.replace(pos, placeholder.size(), value);
    pos += value.size();
  }
}

std::string ModeText() {
  switch (GameMode) {
    case gmBeginner:
      return Options.BegName;
    case gmIntermediate:
      return Options.IntName;
    case gmExpert:
      return Options.ExpName;
    default:
      return "Custom_" + DecimalText(BoardMaxX + 1) + "x" + DecimalText(BoardMaxY + 1) + "_" +
             DecimalText(MineCount) + "mines";
  }
}

bool IsControl(char c) {
  return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

// The bytes of s cut to at most limit, at a character boundary.
void CutUtf8(std::string& s, size_t limit) {
  if (s.size() <= limit) return;
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
  s.resize(cut);
}

// One path component that cannot leave its folder: no separator, no control
// character, not "." or "..", not empty, at most limit bytes.
std::string SafeComponent(std::string s, size_t limit) {
  for (char& c : s)
    if (IsControl(c) || c == '\\' || kForbiddenChars.find(c) != std::string_view::npos) c = '_';
  CutUtf8(s, limit);
  if (s == "." || s == "..") s.assign(s.size(), '_');
  if (s.empty()) s = "_";
  return s;
}

// Whether the entry resolves to a folder inside base (a link to a folder
// elsewhere does not).
bool ResolvesInside(const fs::path& entry, const fs::path& base) {
  std::error_code ec;
  const fs::path inner = fs::canonical(entry, ec);
  if (ec) return false;
  const fs::path outer = fs::canonical(base, ec);
  if (ec) return false;
  auto o = outer.begin();
  auto i = inner.begin();
  for (; o != outer.end(); ++o, ++i)
    if (i == inner.end() || *i != *o) return false;
  return i != inner.end();
}

// Creates the template's sub-folder under base. false when the name leads
// out of base (a link to elsewhere): the folder is then not used at all.
bool CreateTemplateFolder(const fs::path& base, const std::string& folder) {
  std::error_code ec;
  if (!base.empty()) {
    const fs::path path = base / folder;
    if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) fs::create_directory(path, ec);
    if (fs::is_directory(path, ec)) {
      if (ResolvesInside(path, base)) return true;
      DebugLog("cannot use directory \"" + folder + "\": it leads out of the program folder");
      return false;
    }
  }
  DebugLog("cannot create directory \"" + folder + "\"");
  return true;
}

// Makes the expanded text a safe name: at most one backslash, which
// separates the one sub-folder (created under base) from the file name.
// A sub-folder that leads out of base is kept as part of the name instead.
std::string SanitiseExpandedName(std::string s, const fs::path& base) {
  for (char& c : s)
    if (IsControl(c) || kForbiddenChars.find(c) != std::string_view::npos) c = '_';
  if (!s.empty() && s[0] == '\\') s[0] = '_';
  const size_t p = s.find('\\');
  if (p == std::string::npos) return SafeComponent(std::move(s), kMaxTemplateNameBytes);
  for (size_t i = 0; i < p; ++i)
    if (s[i] == ' ') s[i] = '_';
  const std::string folder = SafeComponent(s.substr(0, p), kMaxNameComponentBytes);
  const std::string name = SafeComponent(s.substr(p + 1), kMaxTemplateNameBytes);
  if (!CreateTemplateFolder(base, folder)) return SafeComponent(folder + "_" + name, kMaxTemplateNameBytes);
  return folder + "\\" + name;
}

bool NameTaken(const fs::path& path) {
  std::error_code ec;
  // A dangling link or an entry we cannot inspect counts as taken.
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

}  // namespace

std::string TemplateRateText(uint16_t solved3BV, uint16_t board3BV, uint16_t seconds, uint8_t hundredths) {
  const int64_t elapsed = int64_t{seconds} * 100 - 100 + hundredths;  // hundredths of a second
  if (board3BV == 0 || elapsed == 0) return "0,00";
  const int64_t e = elapsed < 0 ? -elapsed : elapsed;
  // The exact rate 100 * solved / e in decimal: a whole part and at most two
  // decimals; one decimal when the expansion ends there, none when exact.
  const int64_t numerator = int64_t{solved3BV} * 100;
  std::string text = (elapsed < 0 && solved3BV != 0 ? "-" : "") + DecimalText(numerator / e);
  int64_t rest = numerator % e;
  if (rest == 0) return text;
  const int64_t d1 = rest * 10 / e;
  rest = rest * 10 % e;
  text += "," + DecimalText(d1);
  if (rest != 0) text += DecimalText(rest * 10 / e);
  return text;
}

std::string ExpandFileNameTemplate(std::string_view tmpl, const fs::path& baseFolder) {
  std::string s(tmpl);
  const uint16_t board3BV = Get3BV();
  ReplaceAll(s, "<BOARD>", "");
  ReplaceAll(s, "<NAME>", Options.ReplayName);
  ReplaceAll(s, "<MODE>", ModeText());
  ReplaceAll(s, "<COMPLETION>", board3BV ? DecimalText(int64_t{Solved3BV} * 100 / board3BV) : "0");
  ReplaceAll(s, "<TIME>", FormatGameTime(GameClock.Seconds, GameClock.Hundredths));
  ReplaceAll(s, "<INTTIME>", DecimalText(GameClock.Seconds));
  ReplaceAll(s, "<3BV>", DecimalText(board3BV));
  ReplaceAll(s, "<3BV/S>", TemplateRateText(Solved3BV, board3BV, GameClock.Seconds, GameClock.Hundredths));
  NowLocalTime();
  const TSystemTime t = LocalNow;
  const int weekday = DayOfWeekSafe(t.year, t.month, t.day);
  const bool monthKnown = t.month >= 1 && t.month <= 12;
  ReplaceAll(s, "<DD>", TwoDigits(t.day));
  ReplaceAll(s, "<DDD>", weekday >= 0 && weekday < 7 ? kWeekdays[static_cast<size_t>(weekday)] : "");
  ReplaceAll(s, "<MM>", TwoDigits(t.month));
  ReplaceAll(s, "<MMM>", monthKnown ? kMonthsShort[t.month - 1u] : "");
  ReplaceAll(s, "<MMMM>", monthKnown ? kMonthsLong[t.month - 1u] : "");
  ReplaceAll(s, "<YY>", TwoDigits(t.year % 100));
  ReplaceAll(s, "<YYYY>", DecimalText(t.year));
  ReplaceAll(s, "<HH>", TwoDigits(t.hour));
  ReplaceAll(s, "<MIN>", TwoDigits(t.minute));
  ReplaceAll(s, "<SEC>", TwoDigits(t.second));
  return SanitiseExpandedName(std::move(s), baseFolder);
}

std::string ExpandFileNameTemplate(std::string_view tmpl) {
  return ExpandFileNameTemplate(tmpl, fs::path(Options.LastPath));
}

std::optional<fs::path> UniqueFileName(const fs::path& folder, std::string_view baseName,
                                       std::string_view extension, bool incomplete, std::string_view prefix) {
  constexpr size_t kNumberBytes = 6;  // "_(NNN)"
  const std::string ext =
      extension.empty() ? "" : SafeComponent(std::string(extension), kMaxNameComponentBytes);
  if (ext.size() + kNumberBytes + 1 >= kMaxNameComponentBytes) return std::nullopt;
  fs::path dir = folder;
  std::string_view name = baseName;
  if (const size_t p = baseName.find('\\'); p != std::string_view::npos) {
    dir /= SafeComponent(std::string(baseName.substr(0, p)), kMaxNameComponentBytes);
    name = baseName.substr(p + 1);
  }
  std::string stem = (incomplete ? "#" : "") + std::string(prefix) + std::string(name);
  stem = SafeComponent(std::move(stem), kMaxNameComponentBytes - kNumberBytes - ext.size());
  if (const fs::path first = dir / (stem + ext); !NameTaken(first)) return first;
  for (int k = 1; k <= 998; ++k) {
    const std::string number = DecimalText(k);
    const fs::path candidate = dir / (stem + "_(" + std::string(3 - number.size(), '0') + number + ")" + ext);
    if (!NameTaken(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace qv
