#include "counters/FMath.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "base/DebugProtocol.h"
#include "base/Decimal.h"
#include "base/FData.h"
#include "base/Options.h"
#include "base/Seams.h"
#include "counters/FormulaParser.h"

namespace qv {

uint8_t FormulaError = 0;
uint8_t FormulaLimitReached = 0;
QV_SHARED(FormulaError);
QV_SHARED(FormulaLimitReached);

namespace {
TFormulaBudgetScope* g_pool = nullptr;
QV_SHARED(g_pool);
}  // namespace

TFormulaBudgetScope::TFormulaBudgetScope(uint64_t steps)
    : left_(steps), deadline_(CpuClock().ThreadNanoseconds() + kRenderingTimeLimitNs), outer_(g_pool) {
  g_pool = this;
}

bool TFormulaBudgetScope::OnTime() {
  untimed_ = 0;
  if (!overdue_ && CpuClock().ThreadNanoseconds() >= deadline_) overdue_ = true;
  return !overdue_;
}

TFormulaBudgetScope::~TFormulaBudgetScope() {
  g_pool = outer_;
}

namespace formula {
TFormulaBudgetScope& ActiveBudget() {
  return *g_pool;
}
}  // namespace formula

namespace {

// The digits of |v| rounded to 15 significant digits and the decimal
// exponent of the first one.
struct TDigits {
  char digits[16] = {};
  int count = 0;
  int exponent = 0;
};

TDigits SignificantDigits(long double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
  TDigits d;
  const char* p = buf;
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p != '.') d.digits[d.count++] = *p;
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  if (p < r.ptr) std::from_chars(p[1] == '+' ? p + 2 : p + 1, r.ptr, d.exponent);
  return d;
}

// General form: plain decimals for 1E-5 <= |v| < 1E15, otherwise a mantissa
// and an exponent ("1,5E20", "2E-7").
std::string GeneralText(long double v) {
  if (v == 0) return "0";
  const TDigits d = SignificantDigits(v);
  std::string s = v < 0 ? "-" : "";
  if (d.exponent >= 15 || d.exponent < -5) {
    s += d.digits[0];
    if (d.count > 1) s += ',' + std::string(d.digits + 1, d.digits + d.count);
    s += 'E' + DecimalText(d.exponent);
    return s;
  }
  if (d.exponent < 0) {
    s += "0," + std::string(static_cast<size_t>(-d.exponent - 1), '0');
    s.append(d.digits, static_cast<size_t>(d.count));
    return s;
  }
  const int whole = d.exponent + 1;
  for (int i = 0; i < whole; ++i) s += i < d.count ? d.digits[i] : '0';
  if (d.count > whole) s += ',' + std::string(d.digits + whole, d.digits + d.count);
  return s;
}

// At most two decimals, cut; one decimal gets a trailing "0" when padded.
// An exponent part stays after the cut mantissa.
std::string CutDecimals(const std::string& text, bool pad = true) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return text;
  const size_t ePos = text.find('E');
  std::string mantissa = text.substr(0, std::min(ePos, comma + 3));
  if (pad && mantissa.size() == comma + 2) mantissa += '0';
  return ePos == std::string::npos ? mantissa : mantissa + text.substr(ePos);
}

}  // namespace

namespace {

// The start of one evaluation: no error yet, and a step pool. Outside a
// rendering every evaluation has a pool of its own.
struct TEvaluationStart {
  std::optional<TFormulaBudgetScope> own;
  TEvaluationStart() {
    FormulaError = 0;
    FormulaLimitReached = 0;
    if (g_pool == nullptr) own.emplace(kFormulaStepBudget);
  }
};

}  // namespace

long double EvaluateFormula(std::string_view text) {
  const TEvaluationStart start;
  formula::TParser parser(text);
  return parser.Run();
}

namespace {

// The text without blanks, ended by "=".
std::string EndMarkedFormula(std::string_view text) {
  if (text.find(' ') == std::string_view::npos)
    return text.ends_with('=') ? std::string(text) : std::string(text) + '=';
  std::string formula(text.size() + 1, '=');
  size_t kept = 0;
  for (const char c : text) {  // without a branch: blanks may come in any pattern
    formula[kept] = c;
    kept += c != ' ';
  }
  // The last blank may sit where the end mark goes.
  if (kept == 0 || formula[kept - 1] != '=') formula[kept++] = '=';
  formula.resize(kept);
  return formula;
}

}  // namespace

long double EvaluateFormulaText(std::string_view text) {
  return EvaluateFormula(EndMarkedFormula(text));
}

TFormulaCheck CheckFormulaText(std::string_view text) {
  const std::string formula = EndMarkedFormula(text);
  const TEvaluationStart start;
  formula::TParser parser(formula, true);
  TFormulaCheck check;
  check.value = parser.Run();
  check.failed = FormulaError != 0;
  if (check.failed) {
    check.position = parser.FirstErrorPos();
    check.logLine = parser.FirstErrorLine();
  }
  return check;
}

std::string RealNumberText(long double value) {
  return CutDecimals(GeneralText(value), false);
}

std::string FormulaValueText(long double value) {
  std::string text = CutDecimals(GeneralText(value));
  ConvertDecimalSeparator(text);
  return text;
}

std::string CounterValueText(std::string_view lineOrFormula) {
  const size_t bar = lineOrFormula.find('|');
  const std::string_view formula =
      bar == std::string_view::npos ? lineOrFormula : lineOrFormula.substr(bar + 1);
  if (formula.size() > kMaxFormulaBytes) {
    FormulaError = 1;
    FormulaLimitReached = 1;
    if (debugShowMathModuleErrors)
      DebugLog("#counters_formula_error: formula too long (" + DecimalText(formula.size()) + " bytes)");
    return std::string(kFormulaLimitText);
  }
  const long double value = EvaluateFormulaText(formula);
  if (FormulaLimitReached) return std::string(kFormulaLimitText);
  return FormulaValueText(value);
}

void ConvertDecimalSeparator(std::string& text) {
  const char sep = Options.TimeDecimalSeparator;
  if (sep != ',' && sep != '.') return;
  const char from = sep == ',' ? '.' : ',';
  for (char& c : text)
    if (c == from) c = sep;
}

}  // namespace qv
