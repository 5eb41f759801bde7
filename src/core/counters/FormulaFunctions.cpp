// The functions of the formula language: what a call reads after its "(" and
// what it computes. Every result that is not a finite number is a formula
// error, so no infinity or NaN ever leaves the evaluator.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "counters/FMath.h"
#include "counters/FormulaParser.h"

namespace qv::formula {
namespace {

struct TFunction {
  std::string_view name;
  bool unary;
  // Steps a call takes beyond its factor, the call and its arguments: about
  // what computing it costs.
  uint8_t steps;
};

constexpr std::array<TFunction, 22> kFunctions{{
    {"INC", true, 2},
    {"DEC", true, 2},
    {"SQR", true, 2},
    {"SGN", true, 2},
    {"ABS", true, 2},
    {"FAKT", true, 1},
    {"SUM", false, 1},
    {"MAX", false, 1},
    {"MIN", false, 1},
    {"SQRT", true, 2},
    {"LN", true, 8},
    {"LG", true, 8},
    {"EXP", true, 8},
    {"ARCTG", true, 10},
    {"ARCSIN", true, 10},
    {"ARCCOS", true, 10},
    {"LOG", false, 13},
    {"POWER", false, 8},
    {"COS", true, kCostliestCallSteps},
    {"SIN", true, kCostliestCallSteps},
    {"TG", true, kCostliestCallSteps},
    {"CTG", true, kCostliestCallSteps},
}};

const TFunction* FindFunction(const std::string& name) {
  for (const TFunction& f : kFunctions)  // the first letter first: most names differ there
    if (f.name[0] == name[0] && f.name == name) return &f;
  return nullptr;
}

// The largest n whose factorial a long double holds.
constexpr long double kMaxFactorial = 1754;
// Whole exponents up to this are multiplied out; beyond it powl does the work.
constexpr long double kMaxPowerLoop = 65536;
// What a power takes beyond its call when the exponent is not multiplied
// out: a logarithm and an exponential, or the library's power of a large
// whole exponent.
constexpr uint64_t kSlowPowerSteps = 10;
constexpr uint64_t kLargeWholePowerSteps = 65;
// SUM additions between two readings of the clock.
constexpr int64_t kSumRun = static_cast<int64_t>(kStepsPerClockReading * kCheapOperationsPerStep);

// A level of the costliest fixed-price call with a short decimal beside it
// ("SIN(1.5*"), and one of a power with a fractional exponent
// ("POWER(...,0.5)"), fit the steps the budget grants every level.
constexpr uint64_t kShortDecimalSteps = kFactorSteps + kQuickLiteralSteps + kFactorSteps;
static_assert(kFactorSteps + kCallSteps + kLevelSteps + kCostliestCallSteps + kShortDecimalSteps <=
              kMostStepsPerLevel);
static_assert(kFactorSteps + kCallSteps + 2 * kLevelSteps + 8 + kSlowPowerSteps + kShortDecimalSteps <=
              kMostStepsPerLevel);
// "TG(" takes no more than the steps kept for its three bytes.
static_assert(kFactorSteps + kCallSteps + kCostliestCallSteps + kLevelSteps <= 3 * kMostStepsPerByte);

long double Factorial(long double x) {
  if (x < 2) return 1;
  const auto n = static_cast<int>(x);  // x is below kMaxFactorial + 1 here
  long double r = 1;
  for (int i = 1; i <= n; ++i) r *= i;
  return r;
}

// Whether v is a whole number (an infinity counts, as trunc leaves it), read
// from its bits: on the x87, trunc changes the rounding mode twice and costs
// more than a whole POWER call besides.
bool IsWhole(long double v) {
  if constexpr (!kExtendedLongDouble) return v == std::trunc(v);
  uint64_t mantissa = 0;
  uint16_t signExponent = 0;
  std::memcpy(&mantissa, &v, sizeof mantissa);
  std::memcpy(&signExponent, reinterpret_cast<const char*>(&v) + sizeof mantissa, sizeof signExponent);
  const int biased = signExponent & 0x7FFF;
  if (biased == 0x7FFF) return (mantissa << 1) == 0;  // an infinity, not a NaN
  const int exponent = biased - 16383;                // v = mantissa * 2^(exponent - 63)
  if (exponent >= 63) return true;
  if (exponent < 0) return mantissa == 0;
  return (mantissa << (exponent + 1)) == 0;  // no bit below the point
}

long double Power(long double a, long double b) {
  if (b == 0) return 1;
  if (a == 0 && b > 0) return 0;
  if (IsWhole(b) && std::fabs(b) <= 2147483647.0L) {
    const long double n = std::fabs(b);
    long double r = 1;
    if (n <= kMaxPowerLoop) {
      // An overflow stays infinite (the caller turns it into an error), and
      // the x87 unit multiplies an infinity on a slow path: the loop ends
      // at the first, with the sign the remaining products would give it.
      // An underflow stays 0 to the end.
      // Four products a pass: the base is then loaded once for four of them.
      const auto count = static_cast<int>(n);
      int i = 0;
      for (; i + 4 <= count && !std::isinf(r); i += 4) r = r * a * a * a * a;
      for (; i < count && !std::isinf(r); ++i) r *= a;
      if (std::isinf(r)) r = std::copysign(r, a < 0 && count % 2 != 0 ? -1.0L : 1.0L);
    } else {
      r = std::pow(a, n);
    }
    return b < 0 ? 1 / r : r;
  }
  return std::exp(b * std::log(a));
}

// A whole exponent up to kMaxPowerLoop is multiplied out; a larger one is
// the library's power, any other a logarithm and an exponential.
uint64_t PowerSteps(long double b) {
  if (!IsWhole(b)) return kSlowPowerSteps;
  if (std::fabs(b) <= kMaxPowerLoop) return static_cast<uint64_t>(std::fabs(b)) / kCheapOperationsPerStep;
  return std::fabs(b) <= 2147483647.0L ? kLargeWholePowerSteps : kSlowPowerSteps;
}

}  // namespace

long double TParser::Function(const std::string& name, uint16_t depth) {
  const TFunction* function = FindFunction(name);
  if (function == nullptr)
    return Fail("unknown function " + LoggedName(name), static_cast<uint32_t>(Pos() - 1 - name.size()));
  if (!Spend(kCallSteps + function->steps)) return 0;
  if (function->unary) {
    const long double x = Expression(depth);
    // A factorial beyond every number the evaluator holds fails like EXP or POWER.
    if (name == "FAKT" && x >= kMaxFactorial + 1) return CloseCall(FailAt("invalid argument of FAKT", Pos()));
    if (name == "FAKT" && x >= 2 && !Spend(static_cast<uint64_t>(x) / kCheapOperationsPerStep)) return 0;
    return CloseCall(Checked(Unary(name, x), name));
  }
  if (name == "LOG" || name == "POWER") return TwoArguments(name, depth);
  if (name == "SUM") return Sum(depth);
  return Extremum(name == "MAX", depth);
}

long double TParser::Unary(const std::string& name, long double x) {
  switch (name[0]) {
    case 'I':
      return x + 1;
    case 'D':
      return x - 1;
    case 'C':
      return name == "COS" ? std::cos(x) : 1 / std::tan(x);
    case 'T':
      return std::tan(x);
    case 'F':
      return Factorial(x);
    case 'E':
      return std::exp(x);
    case 'L':
      return name == "LN" ? std::log(x) : std::log10(x);
    case 'A':
      if (name == "ABS") return std::fabs(x);
      if (name == "ARCTG") return std::atan(x);
      if (name == "ARCCOS") return std::atan2(std::sqrt(1 - x * x), x);
      return std::atan2(x, std::sqrt(1 - x * x));
    default:
      break;
  }
  if (name == "SIN") return std::sin(x);
  if (name == "SQR") return x * x;
  if (name == "SQRT") return std::sqrt(x);
  return x > 0 ? 1 : (x < 0 ? -1 : 0);  // SGN
}

bool TParser::ExpectComma() {
  if (At() == ',') {
    Advance();
    return true;
  }
  if (!Silenced()) FailAt("waiting ','", Pos());
  return false;
}

long double TParser::CloseCall(long double value) {
  if (At() == ')') {
    Advance();
    return value;
  }
  return Silenced() ? 0 : FailAt("waiting ')'", Pos());
}

bool TParser::Truncate(long double v, int64_t& out) {
  if (v > -2147483649.0L && v < 2147483648.0L) {
    out = static_cast<int64_t>(v);
    return true;
  }
  FailAt("value out of the integer range", Pos());
  return false;
}

long double TParser::TwoArguments(const std::string& name, uint16_t depth) {
  const long double a = Expression(depth);
  if (!ExpectComma()) return 0;
  const long double b = Expression(depth);
  if (name == "POWER" && !Spend(PowerSteps(b))) return 0;
  // A logarithm needs a positive base other than 1 and a positive number.
  const long double v = name != "LOG"              ? Power(a, b)
                        : a > 0 && a != 1 && b > 0 ? std::log(b) / std::log(a)
                                                   : std::numeric_limits<long double>::quiet_NaN();
  return CloseCall(Checked(v, name));
}

long double TParser::Sum(uint16_t depth) {
  int64_t lo = 0, hi = 0;
  if (!Truncate(Expression(depth), lo) || !ExpectComma()) return 0;
  if (!Truncate(Expression(depth), hi) || !ExpectComma()) return 0;
  if (lo > hi) return FailAt("upper bound must be larger than bottom", Pos());
  const int64_t count = hi - lo + 1;
  if (!Spend(static_cast<uint64_t>(count) / kCheapOperationsPerStep)) return 0;
  // The summand does not depend on the iteration: it is read once and added
  // count times, which gives the sum of count readings.
  const bool failedBefore = FormulaError != 0;
  const long double x = Expression(depth);
  if (!failedBefore && FormulaError && !Silenced())
    for (int64_t i = 1; i < count && i <= kFormulaMaxLogLines; ++i) Closing();
  // Added in runs of one clock reading's steps, each counted toward the
  // rendering's time; a sum past the largest value stays infinite (on the
  // slow path of the x87 unit), so the additions end there, and a sum of
  // zeros stays 0 (the steps are paid all the same).
  long double sum = 0;
  for (int64_t done = 0; done < count && x != 0 && !std::isinf(sum);) {
    const int64_t run = std::min(count - done, kSumRun);
    for (int64_t i = 0; i < run; ++i) sum += x;
    done += run;
    if (done < count && !Worked(static_cast<uint64_t>(run) / kCheapOperationsPerStep)) return 0;
  }
  return CloseCall(Checked(sum, "SUM"));
}

long double TParser::Extremum(bool largest, uint16_t depth) {
  long double value = Expression(depth);
  while (At() == ',') {
    Advance();
    if (Silenced()) {
      // Every argument after the error is 0 and reads nothing.
      while (At() == ',') Advance();
      return CloseCall(largest ? std::max(value, 0.0L) : std::min(value, 0.0L));
    }
    const long double x = Expression(depth);
    if (largest ? x > value : x < value) value = x;
  }
  return CloseCall(value);
}

}  // namespace qv::formula
