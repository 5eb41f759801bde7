#pragma once
// The counters formula evaluator and the value text of a formula.
//
// A formula is read and computed in one pass by a recursive-descent parser
// (no syntax tree, no cache). Errors never escape: the failing part gives 0,
// parts already computed keep their value, every later step of the same
// evaluation returns 0 at once, and with `debugShowMathModuleErrors` set the
// error goes to the debug protocol.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// Set by any error of the current evaluation; reset when an evaluation starts.
extern uint8_t FormulaError;
// Set when the current evaluation ran into one of the bounds below (its
// value is then not the formula's value); reset like FormulaError.
extern uint8_t FormulaLimitReached;

// Bounds that keep one evaluation short whatever the formula.
inline constexpr uint16_t kFormulaMaxDepth = 999;
// A step is about 5 to 9 nanoseconds of evaluation: every part of a formula
// is charged what it costs (a factor and an operator one step each; a level
// of brackets or an argument two more; a decimal literal five more and one
// for every three bytes; a call three more, and up to 24 for what the
// function computes: see the parser), so that a pool of steps bounds the time.
// Steps one level of nesting takes at most when its call costs the same
// whatever its arguments: a call of the costliest such function with a short
// decimal beside it ("SIN(1.5*", "POWER(...,0.5)", "MAX(1.5,").
inline constexpr uint64_t kMostStepsPerLevel = 38;
// Steps the deepest formula the language allows takes: every level of
// brackets or function arguments such a call, the innermost factor, and some
// room. Every formula evaluates within this many steps unless it is long
// and made of costly calls, or asks for many additions or products (SUM,
// FAKT, POWER with a large whole exponent).
inline constexpr uint64_t kDeepestFormulaSteps = kFormulaMaxDepth * kMostStepsPerLevel + 1024;
// Steps a formula of fixed-price parts takes at most for each of its bytes
// (the end mark counted), beyond a few for the whole: the costliest opens a
// level with a call in three bytes ("TG(").
inline constexpr uint64_t kMostStepsPerByte = 12;
inline constexpr uint64_t kFormulaBaseSteps = 16;
// Steps one rendering of the counters takes at most, over all its formulas:
// each of the 40 formulas of a full template has the steps of the deepest
// formula, and no template renders in more than about 10 ms (see the
// counters benchmark: 40 of the deepest formulas of POWER or SIN take most
// of that in the library's functions alone).
inline constexpr uint64_t kRenderingStepBudget = 40 * kDeepestFormulaSteps;
// Steps one evaluation may take when no rendering shares a pool.
inline constexpr uint64_t kFormulaStepBudget = kRenderingStepBudget;
// Processor time one rendering (or one evaluation outside a rendering) may
// take, whatever values its formulas reach. The steps price the ordinary
// parts; this bounds what no price foresees, such as the slow paths of the
// hardware for infinities and for results below the normal range. It lies
// a fifth above the time of the costliest template the steps let evaluate
// fully (40 of the deepest nests of SIN, 8 to 10 ms on a busy machine), so
// that such a template keeps all its values.
inline constexpr int64_t kRenderingTimeLimitNs = 12'000'000;
// The clock is read every this many steps (a reading takes about as long as
// 30 steps): a rendering ends at most this many steps after its deadline.
inline constexpr uint64_t kStepsPerClockReading = 2048;
// SUM additions and FAKT/POWER products that count as one step.
inline constexpr uint64_t kCheapOperationsPerStep = 4;
inline constexpr uint32_t kFormulaMaxLogLines = 50;
// A longer formula is not evaluated.
inline constexpr size_t kMaxFormulaBytes = size_t{16} << 10;
// Names in log lines are cut to this many bytes.
inline constexpr size_t kMaxLoggedNameBytes = 64;
// The value text of a formula that ran into a bound: never a number.
inline constexpr std::string_view kFormulaLimitText = "#limit";

// The step pool and the deadline that the evaluations share while it lives
// (one rendering of the counters). Pools do not nest: an inner one takes
// over until it ends. Once the deadline has passed, every later step of the
// pool is refused: the rendering's remaining formulas are not evaluated.
class TFormulaBudgetScope {
 public:
  // The deadline is the processor time of now plus kRenderingTimeLimitNs.
  explicit TFormulaBudgetScope(uint64_t steps);
  ~TFormulaBudgetScope();
  TFormulaBudgetScope(const TFormulaBudgetScope&) = delete;
  TFormulaBudgetScope& operator=(const TFormulaBudgetScope&) = delete;
  // Keeps steps back from the next evaluations, for the formulas still to come.
  void Reserve(uint64_t steps) { reserved_ = steps; }
  uint64_t Left() const { return left_; }
  // Takes steps for the running evaluation; false when the pool, less the
  // reserve, does not hold them (nothing taken) or the time is up.
  bool Take(uint64_t steps) {
    if (overdue_ || left_ < reserved_ || left_ - reserved_ < steps) return false;
    left_ -= steps;
    return Worked(steps);
  }
  // Steps of work taken before, as they are done (the loop of a call):
  // false once the time is up.
  bool Worked(uint64_t steps) {
    untimed_ += steps;
    return untimed_ < kStepsPerClockReading ? !overdue_ : OnTime();
  }
  // Whether a refusal was the deadline's.
  bool Overdue() const { return overdue_; }

 private:
  bool OnTime();

  uint64_t left_;
  uint64_t reserved_ = 0;
  uint64_t untimed_ = 0;  // steps since the clock was last read
  int64_t deadline_;
  bool overdue_ = false;
  TFormulaBudgetScope* outer_;
};

// Evaluates the text as one expression; whatever follows the expression is ignored.
long double EvaluateFormula(std::string_view text);

// Removes every blank, ends the text with "=" and evaluates it.
long double EvaluateFormulaText(std::string_view text);

// The value text of a template line (the formula after its first "|") or of
// a bare formula: 15 significant digits, comma, at most two decimals (cut).
std::string CounterValueText(std::string_view lineOrFormula);

// The value text of a number, as `CounterValueText` writes it.
std::string FormulaValueText(long double value);

// A real number of the chat texts: 15 significant digits, always a comma,
// cut after the second decimal and never padded ("95,5", "94,73", "3").
std::string RealNumberText(long double value);

// One evaluation as the formula builder shows it.
struct TFormulaCheck {
  long double value = 0;
  bool failed = false;
  // The 1-based position of the first error in the formula without its
  // blanks (past the end for the end mark); 0 without an error.
  uint32_t position = 0;
  // The first error line the evaluator logs ("#counters_formula_error: ...").
  std::string logLine;
};

// Evaluates like EvaluateFormulaText and reports the first error; writes
// nothing to the debug protocol.
TFormulaCheck CheckFormulaText(std::string_view text);

// Turns every "." into "," or every "," into "." after `TimeDecimalSeparator`.
void ConvertDecimalSeparator(std::string& text);

}  // namespace qv
