/*
 * Builds the locale-independent text helpers from the per-byte constexpr case conversions, so
 * bytes outside ASCII letters pass unchanged. Trimming returns views into the caller's text, which
 * must outlive them. NextLine consumes one line per call from a view the caller keeps passing
 * back.
 */
#include "base/AsciiText.h"

#include <algorithm>

namespace qv {

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // Sizes are compared first, so texts of unequal length never reach the per-byte comparison.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view affix) {
  // An affix longer than the text gives false; an empty affix matches any text.
  return text.size() >= affix.size() && EqualsIgnoringAsciiCase(text.substr(0, affix.size()), affix);
}

bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view affix) {
  return text.size() >= affix.size() &&
         EqualsIgnoringAsciiCase(text.substr(text.size() - affix.size()), affix);
}

std::string_view TrimStart(std::string_view text, std::string_view blanks) {
  const size_t first = text.find_first_not_of(blanks);
  // Empty or all-blank text yields an empty view.
  return text.substr(first == std::string_view::npos ? text.size() : first);
}

std::string_view TrimEnd(std::string_view text, std::string_view blanks) {
  const size_t last = text.find_last_not_of(blanks);
  return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

std::string_view Trim(std::string_view text, std::string_view blanks) {
  return TrimEnd(TrimStart(text, blanks), blanks);
}

std::string_view TrimLine(std::string_view line) {
  // TrimStart uses its default space and tab; the end also drops CR, so " ab\r" becomes "ab".
  return TrimEnd(TrimStart(line), " \t\r");
}

bool NextLine(std::string_view& rest, std::string_view& line, std::string_view breaks) {
  if (rest.empty()) return false;
  // A plain scan: the break list holds a byte or two, and find_first_of would
  // search that list once for every byte of the text.
  const auto isBreak = [breaks](char c) {
    return std::find(breaks.begin(), breaks.end(), c) != breaks.end();
  };
  // end is rest.size() when no break byte is found.
  const size_t end = static_cast<size_t>(std::find_if(rest.begin(), rest.end(), isBreak) - rest.begin());
  line = rest.substr(0, end);
  size_t next = end;
  if (next < rest.size()) {
    // CR LF is one break only when LF is listed: "a\r\nb" gives "a" and leaves "b"; with breaks
    // "\r" alone, the LF stays at the start of the next line.
    const bool crLf =
        rest[next] == '\r' && rest.substr(next + 1, 1) == "\n" && breaks.find('\n') != std::string_view::npos;
    next += crLf ? 2 : 1;
  }
  // A last line without a break is still returned; "a\n" gives "a" and an empty rest, so the next
  // call returns false and no empty line follows.
  rest.remove_prefix(next);
  return true;
}

}  // namespace qv
