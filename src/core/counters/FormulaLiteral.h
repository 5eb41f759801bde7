#pragma once
// Decimal literals of formulas read as long double values. Private to the
// evaluator (FMath).
//
// The value is the literal rounded to the nearest long double (ties to even),
// exactly as std::from_chars gives it. Nearly every literal is read in a time
// that does not depend on its exponent: its first 38 significant digits are
// multiplied by a 128-bit power of ten from a table, and the value is taken
// when both ends of the error interval round alike. Only a literal that lies
// too near the middle between two long doubles, or that has more than 38
// digits and lies below the smallest normal number, needs the exact (slow)
// conversion.

#include <cstdint>
#include <string_view>

namespace qv::formula {

// What a literal reads as.
enum class TLiteralKind {
  Value,     // a finite value (also 0)
  TooLarge,  // beyond the largest long double
  TooSmall,  // nonzero but below the normal numbers: read as 0
  Undecided  // only ExactLiteralValue can tell
};

struct TLiteralValue {
  TLiteralKind kind = TLiteralKind::Value;
  long double value = 0;
  // The decimal exponent of the first significant digit ("250" 2, "0.01" -2);
  // the exact conversion's time grows with it.
  int64_t magnitude = 0;
};

// The literal's value in bounded time (a few tens of nanoseconds after
// scanning its bytes). The literal is digits, an optional "." and digits,
// and an optional "E" or "e", sign and digits.
TLiteralValue QuickLiteralValue(std::string_view literal);

// The literal's value by the exact conversion: never Undecided, but its time
// grows with the literal's length and exponent (tens of microseconds).
TLiteralValue ExactLiteralValue(std::string_view literal);

}  // namespace qv::formula
