#pragma once
// Small text helpers on bytes, whatever the locale: ASCII case, trimming,
// whole numbers and lines. Bytes outside ASCII pass through unchanged.

#include <charconv>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The letter in upper (lower) case; every other byte as it is.
constexpr char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The text with its ASCII letters in upper (lower) case.
std::string UpperAscii(std::string_view text);
std::string LowerAscii(std::string_view text);

// Whether the texts are equal when ASCII case is ignored.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
// Whether text begins (ends) with affix when ASCII case is ignored.
bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view affix);
bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view affix);

// The text without any of the bytes in `blanks` at its start, its end, or both.
std::string_view TrimStart(std::string_view text, std::string_view blanks = " \t");
std::string_view TrimEnd(std::string_view text, std::string_view blanks = " \t");
std::string_view Trim(std::string_view text, std::string_view blanks = " \t");
// A line without blanks around it nor the CR left of a CR LF line end.
std::string_view TrimLine(std::string_view line);

// A whole decimal number that is the whole text: an optional "+" or "-", then
// digits. Nothing when the text is not one or the number does not fit in T.
template <std::integral T>
std::optional<T> ParseWholeNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  T value{};
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(text.data(), last, value);
  if (text.empty() || ec != std::errc() || end != last) return std::nullopt;
  return value;
}

// Takes the next line off the front of `rest` into `line`, without its line
// break: any one byte of `breaks`, where CR LF counts as one break when both
// are listed. False when nothing is left.
bool NextLine(std::string_view& rest, std::string_view& line, std::string_view breaks = "\r\n");

}  // namespace qv
