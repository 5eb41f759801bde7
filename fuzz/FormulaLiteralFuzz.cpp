// Feeds decimal literals to the formula evaluator's quick reading and checks
// it against the exact conversion: whenever the quick reading decides, it
// must give the same kind and the same bits.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "counters/FormulaLiteral.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// digits ["." digits] [("E" | "e") ["+" | "-"] digits], as the evaluator reads a number.
bool IsLiteral(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsDigit(s[i])) ++i;
  if (i == 0) return false;
  if (i < s.size() && s[i] == '.')
    for (++i; i < s.size() && IsDigit(s[i]);) ++i;
  if (i == s.size()) return true;
  if (s[i] != 'E' && s[i] != 'e') return false;
  if (++i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const size_t digits = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  return i == s.size() && i > digits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view literal(reinterpret_cast<const char*>(data), size);
  if (size > 20000 || !IsLiteral(literal)) return 0;
  using qv::formula::TLiteralKind;
  const qv::formula::TLiteralValue quick = qv::formula::QuickLiteralValue(literal);
  if (quick.kind == TLiteralKind::Undecided) return 0;
  const qv::formula::TLiteralValue exact = qv::formula::ExactLiteralValue(literal);
  if (quick.kind != exact.kind || std::memcmp(&quick.value, &exact.value, 10) != 0) std::abort();
  return 0;
}
