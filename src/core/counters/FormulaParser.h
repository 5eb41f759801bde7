#pragma once
// The parse state and parsing levels of one formula evaluation. Private to
// the evaluator (FMath); the functions of the language live in
// FormulaFunctions.cpp.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "counters/FMath.h"

namespace qv::formula {

// What reading costs, in steps of the evaluation's pool (FMath.h), after
// what each part takes on the machines the program runs on.
// Every factor and every operator.
inline constexpr uint64_t kFactorSteps = 1;
// Entering a level: brackets or a function's argument.
inline constexpr uint64_t kLevelSteps = 2;
// A literal that is not a short whole number (its bytes cost apart).
inline constexpr uint64_t kQuickLiteralSteps = 5;
inline constexpr size_t kLiteralBytesPerStep = 3;
// The exact conversion of a literal that the quick one leaves undecided:
// its time grows with the literal's decimal exponent and its length, up to
// tens of microseconds for a large exponent and hundreds for 16 KiB.
inline constexpr uint64_t kExactLiteralSteps = 16;
inline constexpr uint64_t kExactLiteralMagnitudePerStep = 2;
inline constexpr uint64_t kExactLiteralStepsPerByte = 3;
inline constexpr size_t kNameBytesPerStep = 8;
inline constexpr size_t kSignsPerStep = 64;
// Any function call: finding the function, closing the call.
inline constexpr uint64_t kCallSteps = 3;
// The costliest function whose time does not depend on its arguments.
inline constexpr uint64_t kCostliestCallSteps = 24;

// Whether long double is the 80-bit extended format of the x87 unit.
inline constexpr bool kExtendedLongDouble = std::numeric_limits<long double>::digits == 64;

// Whether v lies below the normal range of long double (a subnormal). On the
// x87 unit the unit's own classification (fxam) tells it: a comparison, or
// reading the value's bits back from memory, would take a slow path of its
// own, for such values or for every value.
inline bool IsSubnormal(long double v) {
#if defined(__x86_64__) || defined(__i386__)
  if constexpr (kExtendedLongDouble) {
    uint16_t status = 0;
    __asm__("fxam\n\tfnstsw %0" : "=a"(status) : "t"(v));
    return (status & 0x4500) == 0x4400;  // C3 and C2 set, C0 clear
  }
#endif
  return std::fpclassify(v) == FP_SUBNORMAL;
}

// A value below the normal range of long double is 0, as a literal that
// small reads: the x87 unit computes with such values some fifty times
// slower than with others, and no formula of the counters needs them. The
// zero keeps the value's sign, as every zero of the arithmetic does.
inline long double ZeroBelowNormal(long double v) {
  return IsSubnormal(v) ? std::copysign(0.0L, v) : v;
}

// At most the first bytes of a name that a log line quotes.
std::string LoggedName(std::string_view name);

// The step pool of the running evaluation.
TFormulaBudgetScope& ActiveBudget();

class TParser {
 public:
  // The text is read as if one blank followed it (the evaluator's end mark).
  // A quiet parser writes nothing to the debug protocol.
  explicit TParser(std::string_view text, bool quiet = false)
      : text_(text), quiet_(quiet), budget_(ActiveBudget()) {}

  // The whole evaluation: one expression from position 1 at depth 0.
  long double Run() { return Expression(0); }

  long double Expression(uint16_t depth);
  long double Term(uint16_t depth);
  long double Factor(uint16_t depth);
  long double Identifier(uint16_t depth);
  long double Number();

  // A call of the named function, P just past its "(".
  long double Function(const std::string& name, uint16_t depth);

  // The character at the 1-based position P (a blank at and after the end).
  char At() const { return pos_ - 1 < text_.size() ? text_[pos_ - 1] : ' '; }
  uint32_t Pos() const { return pos_; }
  // The whole (UTF-8) character that starts at a 0-based byte index.
  std::string CharacterAt(size_t index) const;
  void Advance() { ++pos_; }

  // Sets the formula error, logs "#counters_formula_error: " + message, gives 0.
  // `mark` is the position the error is shown at (0: the position reached).
  long double Fail(std::string_view message, uint32_t mark = 0);
  long double FailAt(std::string_view message, uint32_t pos);
  // When an earlier error is set: logs the closing-stack line and gives true.
  bool Closing();
  // An earlier error is set and no further line will be logged: what is
  // left of a loop over operators changes nothing but the position.
  bool Silenced() const;
  // Logs a line when the debug switch is set, at most kFormulaMaxLogLines a formula.
  void Log(std::string_view line);
  // Takes steps from the pool; when it is spent, fails with "step budget
  // exceeded", and once the pool's time is up with "time limit reached"
  // (both bounds: FormulaLimitReached), and gives false.
  bool Spend(uint64_t steps) { return budget_.Take(steps) || Refused(); }
  // Steps of a loop taken before, as they are done: fails like Spend once
  // the time is up.
  bool Worked(uint64_t steps) { return budget_.Worked(steps) || Refused(); }
  // Pays for reading bytes of a name, a literal or a chain of signs: one
  // step per `perStep` bytes.
  bool SpendBytes(size_t bytes, size_t perStep) { return Spend(bytes / perStep); }
  // A value that is not finite fails with "invalid argument of <name>"; one
  // below the normal range is 0.
  long double Checked(long double v, std::string_view name);

  // The first error of the evaluation: its log line and the 1-based
  // position it names (the position reached when the line names none).
  const std::string& FirstErrorLine() const { return firstErrorLine_; }
  uint32_t FirstErrorPos() const { return firstErrorPos_; }

 private:
  long double FunctionCall(const std::string& name, uint16_t depth);
  long double Unary(const std::string& name, long double x);
  long double Sum(uint16_t depth);
  long double Extremum(bool largest, uint16_t depth);
  long double TwoArguments(const std::string& name, uint16_t depth);
  bool ExpectComma();
  long double CloseCall(long double value);
  long double SkipFailedFactors(long double value);
  bool Truncate(long double v, int64_t& out);
  // Fails with the bound that refused steps (unless an error came first); gives false.
  bool Refused();

  std::string_view text_;
  uint32_t pos_ = 1;
  uint32_t logLines_ = 0;
  bool quiet_ = false;
  TFormulaBudgetScope& budget_;
  std::string firstErrorLine_;
  uint32_t firstErrorPos_ = 0;
};

}  // namespace qv::formula
