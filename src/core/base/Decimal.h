#pragma once
// Whole numbers as plain decimal texts, whatever the locale.

#include <charconv>
#include <concepts>
#include <string>

namespace qv {

// Appends value in decimal, with leading zeros up to width digits.
template <std::integral T>
void AppendDecimal(std::string& out, T value, int width = 1) {
  char text[24];
  char* end = std::to_chars(text, text + sizeof text, value).ptr;
  for (auto n = end - text; n < width; ++n) out += '0';
  out.append(text, static_cast<size_t>(end - text));
}

// value in decimal, with leading zeros up to width digits.
template <std::integral T>
std::string DecimalText(T value, int width = 1) {
  std::string text;
  AppendDecimal(text, value, width);
  return text;
}

}  // namespace qv
