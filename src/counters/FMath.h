#pragma once
// The counters formula evaluator and the value text of a formula.
//
// A formula is read and computed in one pass by a recursive-descent parser
// (no syntax tree, no cache). Errors never escape: the failing part gives 0,
// parts already computed keep their value, every later step of the same
// evaluation returns 0 at once, and with `debugShowMathModuleErrors` set the
// error goes to the debug protocol.

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// Set by any error of the current evaluation; reset when an evaluation starts.
extern uint8_t FormulaError;

// Bounds that keep one evaluation short whatever the formula.
inline constexpr uint16_t kFormulaMaxDepth = 999;
inline constexpr uint32_t kFormulaStepBudget = 1'000'000;
inline constexpr int64_t kFormulaMaxSumCount = 1'000'000;
inline constexpr uint32_t kFormulaMaxLogLines = 50;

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
