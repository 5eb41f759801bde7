/*
 * Evaluates a formula text by recursive descent, computing the value while it reads. Expression
 * adds and subtracts Terms, Term multiplies and divides Factors, and Factor reads a number, a
 * name, a bracketed Expression or a chain of minus signs. Positions are 1-based, with pos_ on the
 * character At() returns. Every level takes steps from the shared pool before reading, and a
 * refusal fails the formula. An error sets FormulaError, keeps only the first message and
 * position, and gives 0; each level then returns at once through Closing(), while Silenced() lets
 * loops pass the remaining operators without building messages.
 */
#include "counters/FormulaParser.h"

#include <charconv>
#include <cmath>

#include "base/AsciiText.h"
#include "base/DebugProtocol.h"
#include "base/Decimal.h"
#include "base/Options.h"
#include "counters/FMath.h"
#include "counters/FormulaLiteral.h"
#include "counters/FormulaVariables.h"

namespace qv::formula {
namespace {

constexpr std::string_view kErrorPrefix = "#counters_formula_error: ";
constexpr std::string_view kClosingLine = "#counters_formula_error handled: closing stack";

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

// substr clamps, so a name shorter than kMaxLoggedNameBytes is kept whole.
std::string LoggedName(std::string_view name) {
  return std::string(name.substr(0, kMaxLoggedNameBytes));
}

// Returns before counting when nothing would be written. Past the limit, one suppression notice
// replaces the next line, and later calls only raise logLines_, which Silenced() compares with the
// limit.
void TParser::Log(std::string_view line) {
  if (quiet_ || !debugShowMathModuleErrors) return;
  if (logLines_ < kFormulaMaxLogLines)
    DebugLog(line);
  else if (logLines_ == kFormulaMaxLogLines)
    DebugLog("#counters_formula_error: further lines of this formula suppressed");
  ++logLines_;
}

// Only the first error sets the kept line and position; later errors are still logged. Giving 0
// lets callers return the call directly.
long double TParser::Fail(std::string_view message, uint32_t mark) {
  FormulaError = 1;
  const std::string line = std::string(kErrorPrefix) + std::string(message);
  if (firstErrorLine_.empty()) {
    firstErrorLine_ = line;
    if (firstErrorPos_ == 0) firstErrorPos_ = mark != 0 ? mark : pos_;
  }
  Log(line);
  return 0;
}

long double TParser::FailAt(std::string_view message, uint32_t pos) {
  // A mark of 0 would mean the position reached, so position 0 is marked as 1. Example:
  // FailAt("division by 0", 7) logs the message ending ". pos=7" and keeps 7.
  return Fail(std::string(message) + ". pos=" + DecimalText(pos), pos == 0 ? 1 : pos);
}

bool TParser::Closing() {
  if (!FormulaError) return false;
  Log(kClosingLine);
  return true;
}

bool TParser::Silenced() const {
  return FormulaError && (quiet_ || !debugShowMathModuleErrors || logLines_ > kFormulaMaxLogLines);
}

// Only a refusal before any error reports itself and sets FormulaLimitReached; after an earlier
// error the caller just stops. Overdue() picks which bound is named.
bool TParser::Refused() {
  if (FormulaError) return false;
  FailAt(budget_.Overdue() ? "time limit reached" : "step budget exceeded", pos_);
  FormulaLimitReached = 1;
  return false;
}

// A subnormal becomes a signed 0 before the check, so only infinities and NaN fail.
long double TParser::Checked(long double v, std::string_view name) {
  v = ZeroBelowNormal(v);
  if (std::isfinite(v)) return v;
  if (FormulaError) return 0;  // the argument failed already
  return FailAt("invalid argument of " + LoggedName(name), pos_);
}

long double TParser::Expression(uint16_t depth) {
  if (Closing()) return 0;
  ++depth;
  // Each bracket or argument level adds 1 to depth, and past kFormulaMaxDepth the formula fails
  // before reading further, which bounds the recursion.
  if (depth > kFormulaMaxDepth) return FailAt("1000 iterations done. cycle detected", pos_ - 1);
  if (!Spend(kLevelSteps)) return 0;
  long double value = Term(depth);
  while (At() == '+' || At() == '-') {
    if (Silenced()) {
      // Every term after the error is 0 and reads nothing: only the signs are passed.
      while (At() == '+' || At() == '-') Advance();
      break;
    }
    const bool add = At() == '+';
    Advance();
    if (!Spend(kFactorSteps)) return 0;
    const long double next = Term(depth);
    // Subnormal results are zeroed before the finiteness check, so only a sum that leaves the
    // range fails, marked at the last character read.
    value = ZeroBelowNormal(add ? value + next : value - next);
    if (!std::isfinite(value)) return FailAt("arithmetic overflow", pos_ - 1);
  }
  return value;
}

long double TParser::Term(uint16_t depth) {
  if (Closing()) return 0;
  long double value = Factor(depth);
  while (At() == '*' || At() == '/') {
    if (Silenced()) return SkipFailedFactors(value);
    const bool multiply = At() == '*';
    Advance();
    if (!Spend(kFactorSteps)) return 0;
    const long double next = Factor(depth);
    if (multiply) {
      value *= next;
    } else {
      // A zero divisor, -0 included, fails before dividing, so a quotient never becomes infinite
      // by division by zero.
      if (next == 0) return FailAt("division by 0", pos_ - 1);
      value /= next;
    }
    value = ZeroBelowNormal(value);
    if (!std::isfinite(value)) return FailAt("arithmetic overflow", pos_ - 1);
  }
  return value;
}

// After an error every factor is 0 and reads nothing: a product becomes 0
// and a quotient fails (quietly) at its "/".
long double TParser::SkipFailedFactors(long double value) {
  while (At() == '*') {
    Advance();
    // Multiplying by 0 keeps the sign, so a finite negative value gives -0.
    value *= 0;
  }
  if (At() != '/') return value;
  // Passing the "/" and giving 0 ends this Term; what follows is left to the enclosing levels,
  // which see the error set.
  Advance();
  return 0;
}

long double TParser::Factor(uint16_t depth) {
  if (Closing()) return 0;
  if (!Spend(kFactorSteps)) return 0;
  const char c = At();
  // Number and Identifier start with pos_ still on the first character, which they read again.
  if (IsDigit(c)) return Number();
  if (IsLetter(c)) return Identifier(depth);
  if (c == '(' || c == '[') {
    const char close = c == '(' ? ')' : ']';
    Advance();
    long double value = Expression(depth);
    // Square brackets floor the value: [2.7] gives 2 and [-2.5] gives -3.
    if (c == '[') value = std::floor(value);
    if (At() == close) {
      Advance();
      return value;
    }
    // After an error inside, every enclosing level fails in turn: the
    // message is built only where it is logged.
    if (Silenced()) return 0;
    return FailAt(std::string("waiting '") + close + "'", pos_ - 1);
  }
  if (c == '-') {
    // A chain of signs is counted, not recursed into.
    const uint32_t start = pos_;
    // Example: "---5" toggles negative three times and gives -5. The signs cost one step per 64,
    // so short chains cost nothing. A "+" sign is not accepted here and fails as an illegal
    // character.
    bool negative = false;
    while (At() == '-') {
      negative = !negative;
      Advance();
    }
    if (!SpendBytes(pos_ - start, kSignsPerStep)) return 0;
    const long double value = Factor(depth);
    return negative ? -value : value;
  }
  // pos_ - 1 is the 0-based byte index of the current character, so its whole UTF-8 sequence is
  // quoted.
  return FailAt("illegal character \"" + CharacterAt(pos_ - 1) + "\"", pos_);
}

// The whole character that starts at a byte of the text: a UTF-8 sequence is
// named as itself, not by its first byte alone.
std::string TParser::CharacterAt(size_t index) const {
  if (index >= text_.size()) return " ";
  const auto lead = static_cast<unsigned char>(text_[index]);
  // The expected length comes from the lead byte: 0xF0 to 0xF7 gives four, 0xE0 and up three, 0xC0
  // and up two, and any other byte one.
  const size_t length = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  size_t end = index + 1;
  while (end < index + length && end < text_.size() &&
         (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80)
    ++end;
  // A sequence is named whole only when all its continuation bytes are present. Example: 0xC3 0xA9
  // gives both bytes, while a 0xC3 followed by an ASCII byte gives 0xC3 alone.
  return std::string(text_.substr(index, end - index == length ? length : 1));
}

long double TParser::Number() {
  const size_t start = pos_ - 1;
  size_t i = start;
  auto digitAt = [&](size_t k) { return k < text_.size() && IsDigit(text_[k]); };
  while (digitAt(i)) ++i;
  // A whole number of up to 19 digits is exact as an integer, and far quicker.
  if (i - start <= 19 && (i >= text_.size() || (text_[i] != '.' && text_[i] != 'E' && text_[i] != 'e'))) {
    // Nineteen digits stay below 10^19, inside uint64_t, so this loop cannot overflow. A twentieth
    // digit goes to the literal reader.
    uint64_t whole = 0;
    for (size_t k = start; k < i; ++k) whole = whole * 10 + static_cast<uint64_t>(text_[k] - '0');
    // pos_ becomes the 1-based position of the first character after the number.
    pos_ = static_cast<uint32_t>(i + 1);
    return static_cast<long double>(whole);
  }
  // The fraction may have no digits, so "5." reads as 5. A number never starts with ".", because
  // Factor calls this only on a digit.
  if (i < text_.size() && text_[i] == '.') {
    ++i;
    while (digitAt(i)) ++i;
  }
  if (i < text_.size() && (text_[i] == 'E' || text_[i] == 'e')) {
    const size_t mark = i++;
    if (i < text_.size() && (text_[i] == '+' || text_[i] == '-')) ++i;
    // An exponent mark needs at least one digit after its optional sign; the error names the
    // mark's 1-based position.
    if (!digitAt(i)) {
      pos_ = static_cast<uint32_t>(i + 1);
      return FailAt("digits missing after the exponent mark", static_cast<uint32_t>(mark + 1));
    }
    while (digitAt(i)) ++i;
  }
  const std::string_view literal = text_.substr(start, i - start);
  pos_ = static_cast<uint32_t>(i + 1);
  // The quick read costs 5 steps plus one per 3 bytes; a 12-byte literal costs 9 steps.
  if (!Spend(kQuickLiteralSteps) || !SpendBytes(literal.size(), kLiteralBytesPerStep)) return 0;
  TLiteralValue read = QuickLiteralValue(literal);
  if (read.kind == TLiteralKind::Undecided) {
    const auto magnitude = static_cast<uint64_t>(read.magnitude < 0 ? -read.magnitude : read.magnitude);
    // The exact read is charged 16 + |magnitude| / 2 + 3 per byte. Example: "1.5e300" (7 bytes,
    // magnitude 300) costs 16 + 150 + 21 = 187 steps.
    if (!Spend(kExactLiteralSteps + magnitude / kExactLiteralMagnitudePerStep +
               kExactLiteralStepsPerByte * literal.size()))
      return 0;
    read = ExactLiteralValue(literal);
  }
  // Only a literal beyond the largest long double fails, marked at its first digit.
  if (read.kind == TLiteralKind::TooLarge)
    return FailAt("number out of range", static_cast<uint32_t>(start + 1));
  return read.value;  // 0 for a number below the normal ones
}

long double TParser::Identifier(uint16_t depth) {
  if (Closing()) return 0;
  const uint32_t start = pos_;
  size_t end = pos_;
  while (end < text_.size() && (IsLetter(text_[end]) || IsDigit(text_[end]))) ++end;
  // The name runs from its first letter over letters and digits and is upper-cased, so names match
  // in any case.
  std::string name(text_.substr(pos_ - 1, end - (pos_ - 1)));
  for (char& c : name) c = UpperAscii(c);
  pos_ = static_cast<uint32_t>(end + 1);
  if (!SpendBytes(name.size(), kNameBytesPerStep)) return 0;
  // Only a "(" directly after the name makes a call; any other character, a blank included, makes
  // a variable read.
  if (At() == '(') {
    Advance();
    return Function(name, depth);
  }
  if (const std::optional<TVariableRead> read = FormulaVariableValue(name))
    return Spend(read->steps) ? Checked(read->value, name) : 0;
  // An unknown name fails at its first character, since start is pos_ before the scan.
  return Fail("invalid operator " + LoggedName(name), start);
}

}  // namespace qv::formula
