#include "counters/FMath.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstring>
#include <string>

#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "engine/GameState.h"
#include "support/Fakes.h"

namespace qv {
namespace {

class FMathTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    debugShowMathModuleErrors = 1;
    GameClock = {12, 34};
  }
};

struct TCase {
  const char* formula;
  const char* text;  // value text
  const char* log;   // a line the evaluation must log ("" for none)
};

// Values, quirks of the language and the error lines with their positions.
const TCase kCases[] = {
    {"time", "12,34", ""},
    {"Time", "12,34", ""},
    {"TIME 5", "0", "#counters_formula_error: invalid operator TIME5"},
    {"E", "2,71", ""},
    {"E(1)", "0", "#counters_formula_error: unknown function E"},
    {"2E3", "2000", ""},
    {"2e-2", "0,02", ""},
    {"2*E", "5,43", ""},
    {"[2.7]", "2", ""},
    {"[-2.5]", "-3", ""},
    {"[-2]", "-2", ""},
    {"[2.7", "0", "#counters_formula_error: waiting ']'. pos=4"},
    {"+3", "0", "#counters_formula_error: illegal character \"+\". pos=1"},
    {"-3", "-3", ""},
    {"2*-3", "-6", ""},
    {"--3", "3", ""},
    {"2--3", "5", ""},
    {"2+3*4-6/4", "12,50", ""},
    {"1/0", "0", "#counters_formula_error: division by 0. pos=3"},
    {"1/(1-1)", "0", "#counters_formula_error: division by 0. pos=7"},
    {"5+(2", "5", "#counters_formula_error: waiting ')'. pos=4"},
    {"2*(3", "0", "#counters_formula_error: waiting ')'. pos=4"},
    {"2)", "2", ""},
    {"1,5", "1", ""},
    {"", "0", "#counters_formula_error: illegal character \"=\". pos=1"},
    {"1.5.3", "1,50", ""},
    {"1.", "1", ""},
    {"1.E2", "100", ""},
    {".5", "0", "#counters_formula_error: illegal character \".\". pos=1"},
    {"X", "0", "#counters_formula_error: invalid operator X"},
    {"ABS(-2.5)+ABS(1)", "3,50", ""},
    {"ABSX(1)", "0", "#counters_formula_error: unknown function ABSX"},
    {"MAX(3)", "3", ""},
    {"MAX(1,5,2)", "5", ""},
    {"MIN(4,-1,2)", "-1", ""},
    {"MAX(1,2", "0", "#counters_formula_error: waiting ')'. pos=8"},
    {"INC(2", "0", "#counters_formula_error: waiting ')'. pos=6"},
    {"LOG(10,1000)", "3", ""},
    {"LOG(0.5,0.25)", "2", ""},
    {"LOG(0,5)", "0", "#counters_formula_error: invalid argument of LOG. pos=8"},
    {"LOG(1,5)", "0", "#counters_formula_error: invalid argument of LOG. pos=8"},
    {"LOG(-2,4)", "0", "#counters_formula_error: invalid argument of LOG. pos=9"},
    {"LOG(10,0)", "0", "#counters_formula_error: invalid argument of LOG. pos=9"},
    {"LOG(10,-1)", "0", "#counters_formula_error: invalid argument of LOG. pos=10"},
    {"LOG(10 1000)", "0", "#counters_formula_error: waiting ','. pos=11"},
    {"POWER(2,10)", "1024", ""},
    {"POWER(-2,3)", "-8", ""},
    {"POWER(2,-2)", "0,25", ""},
    {"POWER(0,0)", "1", ""},
    {"POWER(0,5)", "0", ""},
    {"POWER(9,0.5)", "3", ""},
    {"POWER(1,2000000000)", "1", ""},
    {"POWER(-1,2000000001)", "-1", ""},
    {"POWER(0,-1)", "0", "#counters_formula_error: invalid argument of POWER"},
    {"POWER(-8,0.5)", "0", "#counters_formula_error: invalid argument of POWER"},
    {"FAKT(4.9)", "24", ""},
    {"FAKT(-3)", "1", ""},
    {"FAKT(1754)", "1,97E4930", ""},
    // An overflowing factorial fails like EXP and POWER: 0 for its part.
    {"FAKT(1755)", "0", "#counters_formula_error: invalid argument of FAKT"},
    {"5+FAKT(1755)", "5", "#counters_formula_error: invalid argument of FAKT"},
    {"5+FAKT(1E300)", "5", "#counters_formula_error: invalid argument of FAKT"},
    {"5+EXP(20000)", "5", "#counters_formula_error: invalid argument of EXP"},
    {"SUM(1,3,2)", "6", ""},
    {"SUM(2,2,7)", "7", ""},
    {"SUM(3,1,2)", "0", "#counters_formula_error: upper bound must be larger than bottom. pos=9"},
    {"SUM(1,100000,1)", "100000", ""},
    {"SUM(1,20000000,1)", "#limit", "#counters_formula_error: step budget exceeded"},
    {"2+SUM(1,2000000000,1)", "#limit", "#counters_formula_error: step budget exceeded"},
    {"SUM(1E10,1,1)", "0", "#counters_formula_error: value out of the integer range"},
    {"SUM(1;2,3)", "0", "#counters_formula_error: waiting ','. pos=6"},
    {"SQR(3)+INC(1)+DEC(1)", "11", ""},
    {"SQRT(2)", "1,41", ""},
    {"SQRT(-1)", "0", "#counters_formula_error: invalid argument of SQRT"},
    {"LN(0)", "0", "#counters_formula_error: invalid argument of LN"},
    {"LG(1000)", "3", ""},
    {"ARCCOS(-1)", "3,14", ""},
    {"ARCSIN(1)", "1,57", ""},
    {"ARCCOS(2)", "0", "#counters_formula_error: invalid argument of ARCCOS"},
    {"ARCTG(1)*4", "3,14", ""},
    {"COS(0)+SIN(0)+TG(0)", "1", ""},
    {"CTG(0)", "0", "#counters_formula_error: invalid argument of CTG"},
    {"EXP(1)", "2,71", ""},
    {"EXP(100000)", "0", "#counters_formula_error: invalid argument of EXP"},
    {"SGN(-4)+SGN(0)*10", "-1", ""},
    {"1E4000*1E4000", "0", "#counters_formula_error: arithmetic overflow. pos=13"},
    {"1E5000", "0", "#counters_formula_error: number out of range. pos=1"},
    {"1E-5000", "0", ""},
    {"2E*3", "0", "#counters_formula_error: digits missing after the exponent mark. pos=2"},
    {"2.5E+X", "0", "#counters_formula_error: digits missing after the exponent mark. pos=4"},
    {"7+(1/0)+1", "7", "#counters_formula_error handled: closing stack"},
};

void ExpectCases() {
  for (const TCase& c : kCases) {
    ResetDebugProtocol();
    EXPECT_EQ(CounterValueText(std::string("X|") + c.formula), c.text) << c.formula;
    if (*c.log) {
      EXPECT_TRUE(DebugLogContains(c.log)) << c.formula << " logged " << NewestDebugLine();
      EXPECT_EQ(FormulaError, 1) << c.formula;
    } else {
      EXPECT_EQ(NewestDebugLine(), "") << c.formula;
      EXPECT_EQ(FormulaError, 0) << c.formula;
    }
  }
}

TEST_F(FMathTest, ConformanceTable) {
  ExpectCases();
}

TEST_F(FMathTest, ConformanceTableUnderCommaLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  ExpectCases();
  std::setlocale(LC_ALL, saved.c_str());
}

TEST_F(FMathTest, ValueTexts) {
  const std::pair<long double, const char*> cases[] = {
      {7, "7"},
      {7.5L, "7,50"},
      {7.256L, "7,25"},
      {-1.999L, "-1,99"},
      {12.5L, "12,50"},
      {-0.5L, "-0,50"},
      {1.0L / 3, "0,33"},
      {2.0L / 3, "0,66"},
      {0.0L, "0"},
      {-0.0L, "0"},
      {0.1L + 0.2L, "0,30"},
      {0.00005L, "0,00"},
      {123456789012345.0L, "123456789012345"},
      {999999999999999.9L, "1E15"},
      {1.5e20L, "1,50E20"},
      {-2e-7L, "-2E-7"},
      {1234567890123.456L, "1234567890123,46"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(FormulaValueText(v), text) << text;
}

// The chat texts' real numbers: cut after the second decimal, never padded,
// always with a comma.
TEST_F(FMathTest, RealNumberTexts) {
  Options.TimeDecimalSeparator = '.';
  const std::pair<long double, const char*> cases[] = {
      {95.5L, "95,5"}, {94.7368421L, "94,73"}, {3, "3"},           {100, "100"}, {-1.999L, "-1,99"},
      {0.05L, "0,05"}, {1.5e20L, "1,5E20"},    {2.0L / 3, "0,66"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(RealNumberText(v), text) << text;
}

// What the formula builder shows: the value, or the first error line and the
// position it points at in the formula without blanks.
TEST_F(FMathTest, CheckReportsTheFirstErrorWithoutLogging) {
  struct Case {
    const char* formula;
    bool failed;
    uint32_t position;
    const char* line;
  } cases[] = {
      {"1 + 2", false, 0, ""},
      {"+3", true, 1, "#counters_formula_error: illegal character \"+\". pos=1"},
      {" INC( myVar ) + TIME", true, 5, "#counters_formula_error: invalid operator MYVAR"},
      {"2*FOO(1)", true, 3, "#counters_formula_error: unknown function FOO"},
      {"1/0 + 1/0", true, 3, "#counters_formula_error: division by 0. pos=3"},
      {"(1", true, 2, "#counters_formula_error: waiting ')'. pos=2"},
      {"", true, 1, "#counters_formula_error: illegal character \"=\". pos=1"},
      // Blanks at the end are removed: the end mark is what follows the formula.
      {"2 + ", true, 3, "#counters_formula_error: illegal character \"=\". pos=3"},
      {"2 +  ", true, 3, "#counters_formula_error: illegal character \"=\". pos=3"},
      {"   ", true, 1, "#counters_formula_error: illegal character \"=\". pos=1"},
  };
  for (const Case& c : cases) {
    ResetDebugProtocol();
    const TFormulaCheck check = CheckFormulaText(c.formula);
    EXPECT_EQ(check.failed, c.failed) << c.formula;
    EXPECT_EQ(check.position, c.position) << c.formula;
    EXPECT_EQ(check.logLine, c.line) << c.formula;
    EXPECT_EQ(NewestDebugLine(), "") << c.formula;
  }
  EXPECT_EQ(CheckFormulaText("SQR(3)").value, 9);
}

TEST_F(FMathTest, DecimalSeparatorOption) {
  Options.TimeDecimalSeparator = '.';
  EXPECT_EQ(CounterValueText("-1.999"), "-1.99");
  Options.TimeDecimalSeparator = ',';
  EXPECT_EQ(CounterValueText("-1.999"), "-1,99");
  std::string text = "1.5,2";
  Options.TimeDecimalSeparator = ';';
  ConvertDecimalSeparator(text);
  EXPECT_EQ(text, "1.5,2");
}

TEST_F(FMathTest, CounterValueTextTakesTheFormulaAfterTheFirstBar) {
  EXPECT_EQ(CounterValueText("a|2*3"), "6");
  EXPECT_EQ(CounterValueText("2*3"), "6");
  EXPECT_EQ(CounterValueText("a|2|3"), "2");  // the second bar ends the expression
}

TEST_F(FMathTest, NestingLimit) {
  const auto nested = [](int n) { return std::string(n, '(') + "4" + std::string(n, ')'); };
  EXPECT_EQ(EvaluateFormulaText(nested(998)), 4);
  EXPECT_EQ(FormulaError, 0);
  EXPECT_EQ(EvaluateFormulaText(nested(999)), 0);
  EXPECT_TRUE(DebugLogContains("#counters_formula_error: 1000 iterations done. cycle detected. pos=999"));
}

// Literals at the ends of the range read to the value the compiler gives the
// same text (rounded to nearest, ties to even); beyond the largest number a
// literal is a formula error, below the smallest it reads as 0.
TEST_F(FMathTest, HugeAndTinyLiteralsReadToTheirValues) {
  const struct {
    const char* formula;
    long double value;
    bool failed;
  } cases[] = {
      {"1E4000", 1E4000L, false},
      {"1E-4930", 1E-4930L, false},
      {"SIN(1E4000)", std::sin(1E4000L), false},
      {"1E4000/1E3999", 1E4000L / 1E3999L, false},
      {"0.000000000000000000000000000000000000000000001E4950", 1E4905L, false},
      {"1.18973149535723176502E4932", LDBL_MAX, false},
      {"1.18973149535723176505E4932", LDBL_MAX, false},  // below the middle to the next power of two
      {"3.36210314311209350626267781732175260E-4932", LDBL_MIN, false},
      {"3.36210314311209350626E-4932", LDBL_MIN, false},           // rounds up to the smallest normal number
      {"10424163843473132983.5", 10424163843473132983.5L, false},  // a tie: to the even neighbour
      {"10424163843473132984.5", 10424163843473132984.5L, false},
      {"123456789012345678901234567890123456789012345678901234567890",
       123456789012345678901234567890123456789012345678901234567890.0L, false},
      {"1E-4940", 0, false},
      {"1E-99999999999999999999", 0, false},
      {"1.18973149535723176509E4932", 0, true},
      {"1E4933", 0, true},
      {"1E99999999999999999999", 0, true},
  };
  for (const auto& c : cases) {
    ResetDebugProtocol();
    const long double v = EvaluateFormulaText(c.formula);
    EXPECT_EQ(std::memcmp(&v, &c.value, 10), 0) << c.formula << " read as " << FormulaValueText(v);
    EXPECT_EQ(FormulaError, c.failed) << c.formula;
    if (c.failed) {
      EXPECT_TRUE(DebugLogContains("#counters_formula_error: number out of range. pos=1")) << c.formula;
    }
  }
}

// A whole exponent is multiplied out one product after the other, as plain
// repeated multiplication rounds.
TEST_F(FMathTest, PowerMultipliesOutInOrder) {
  for (const char* base : {"1.0001", "0.9999", "2.5", "-1.0000003"}) {
    const long double a = EvaluateFormulaText(base);
    for (const int n : {1, 3, 4, 7, 65535, 65536}) {
      volatile long double expected = 1;
      for (int i = 0; i < n; ++i) expected = expected * a;
      const long double v = EvaluateFormulaText("POWER(" + std::string(base) + "," + std::to_string(n) + ")");
      if (!std::isfinite(expected)) continue;
      const long double e = expected;
      EXPECT_EQ(std::memcmp(&v, &e, 10), 0) << base << "^" << n;
    }
  }
}

// A value the compiler cannot fold: computed at run time, as the evaluator does.
long double AtRunTime(long double v) {
  volatile long double held = v;
  return held;
}

// Every value below the normal range of long double is 0 (with the sign it
// had), as a literal that small reads, wherever it arises; every other value,
// the smallest normal ones included, is what the arithmetic gives, to the bit.
TEST_F(FMathTest, ValuesBelowTheNormalRangeAreZero) {
  long double factorial = 1, sum = 0;
  for (int i = 1; i <= 20; ++i) factorial *= i;
  for (int i = 0; i < 1000; ++i) sum += AtRunTime(0.1L);
  const long double a = AtRunTime(2.5L), x = AtRunTime(0.2L);
  const struct {
    const char* formula;
    long double value;
  } cases[] = {
      // Ordinary formulas.
      {"1.5*2.7/3.1+0.2-7",
       AtRunTime(1.5L) * AtRunTime(2.7L) / AtRunTime(3.1L) + AtRunTime(0.2L) - AtRunTime(7)},
      {"SIN(0.5)*COS(0.25)", std::sin(AtRunTime(0.5L)) * std::cos(AtRunTime(0.25L))},
      {"EXP(-3)+LN(7)+LOG(3,7)",
       std::exp(-AtRunTime(3)) + std::log(AtRunTime(7)) + std::log(AtRunTime(7)) / std::log(AtRunTime(3))},
      {"SQRT(2)/3", std::sqrt(AtRunTime(2)) / AtRunTime(3)},
      {"ARCSIN(0.2)", std::atan2(x, std::sqrt(1 - x * x))},
      {"FAKT(20)", factorial},
      {"SUM(1,1000,0.1)", sum},
      {"POWER(2.5,-7)", 1 / (a * a * a * a * a * a * a)},
      {"0*-1", -0.0L},
      // At the bottom of the normal range.
      {"3.4E-4932*1", 3.4E-4932L},
      {"1E-4930/10", AtRunTime(1E-4930L) / AtRunTime(10)},
      {"EXP(-11355)", std::exp(AtRunTime(-11355))},
      {"POWER(0.5,16382)", LDBL_MIN},
      {"POWER(0.5,-16383)", std::ldexp(1.0L, 16383)},  // the power below it, its reciprocal not
      // Below it.
      {"1E-4930/1E10", 0},
      {"-3.4E-4932/3", -0.0L},
      {"3.4E-4932-3.39E-4932", 0},
      {"1E-4930/1E10*1E10", 0},
      {"SIN(1E-4930/1E10)", 0},
      {"SQR(1E-2470)", 0},
      {"EXP(-11390)", 0},
      {"POWER(0.5,16440)", 0},
      {"SUM(1,6000000,1E-4930/1E9)", 0},
  };
  for (const auto& c : cases) {
    const long double v = EvaluateFormulaText(c.formula);
    EXPECT_EQ(std::memcmp(&v, &c.value, 10), 0) << c.formula << " is " << FormulaValueText(v);
    EXPECT_EQ(FormulaError, 0) << c.formula;
  }
  // A divisor that small is a division by 0.
  EXPECT_EQ(EvaluateFormulaText("1/(1E-4930/1E10)"), 0);
  EXPECT_TRUE(DebugLogContains("#counters_formula_error: division by 0. pos=16"));
}

// An evaluation outside a rendering has a deadline of its own: the clock is
// read as the steps go, in a SUM's loop as well, and the value is "#limit"
// once the time is up.
TEST_F(FMathTest, AnEvaluationEndsAtItsDeadline) {
  std::string ones = "1";
  while (ones.size() + 2 <= kMaxFormulaBytes) ones += "+1";
  for (const std::string& formula : {std::string("SUM(1,4000000,1)"), ones}) {
    cpu.perReading = 0;
    EXPECT_NE(CounterValueText(formula), "#limit") << formula.substr(0, 20);
    cpu.perReading = kRenderingTimeLimitNs / 4;
    ResetDebugProtocol();
    EXPECT_EQ(CounterValueText(formula), "#limit") << formula.substr(0, 20);
    EXPECT_EQ(FormulaLimitReached, 1);
    EXPECT_TRUE(DebugLogContains("#counters_formula_error: time limit reached"));
  }
}

TEST_F(FMathTest, HostileFormulasStayBoundedAndLogLittle) {
  EXPECT_EQ(EvaluateFormulaText(std::string(1'000'000, '-') + "3"), 3);
  EXPECT_EQ(EvaluateFormulaText(std::string(999'999, '-') + "3"), -3);
  // Nested sums read their summand once, and every addition is paid for.
  EXPECT_EQ(CounterValueText("SUM(1,1000,SUM(1,1000,SUM(1,1000,1)))"), "1000000000");
  EXPECT_EQ(CounterValueText("SUM(1,10000000,SUM(1,10000000,SUM(1,10000000,1)))"), "#limit");
  // A formula at the length bound has fewer factors than the budget; above
  // the bound it is not read at all.
  std::string many = "1";
  while (many.size() + 2 <= kMaxFormulaBytes) many += "+1";
  EXPECT_EQ(CounterValueText(many), std::to_string(many.size() / 2 + 1));
  ResetDebugProtocol();
  EXPECT_EQ(CounterValueText("X|" + std::string(kMaxFormulaBytes + 1, '1')), "#limit");
  EXPECT_EQ(FormulaError, 1);
  EXPECT_EQ(FormulaLimitReached, 1);
  EXPECT_TRUE(DebugLogContains("#counters_formula_error: formula too long (16385 bytes)"));
  // Log lines quote at most 64 bytes of a name.
  const std::string longName(5000, 'Q');
  for (const std::string& f : {longName, longName + "(1)"}) {
    ResetDebugProtocol();
    EXPECT_EQ(CounterValueText(f), "0");
    EXPECT_NE(NewestDebugLine().find(std::string(64, 'Q')), std::string::npos);
    EXPECT_EQ(NewestDebugLine().find(std::string(65, 'Q')), std::string::npos) << NewestDebugLine().size();
  }
  // An ordinary error is still the evaluator's value.
  EXPECT_EQ(CounterValueText("5+1/0"), "5");
  EXPECT_EQ(FormulaLimitReached, 0);
  // An early error followed by many levels: the log is capped per formula.
  ResetDebugProtocol();
  std::string noisy = std::string(900, '(') + "1/0";
  for (int i = 0; i < 900; ++i) noisy += "+1)";
  EXPECT_EQ(EvaluateFormulaText(noisy), 0);
  EXPECT_TRUE(DebugLogContains("further lines of this formula suppressed"));
}

TEST_F(FMathTest, AfterAnErrorTheValueDoesNotDependOnTheDebugSwitch) {
  // Without logging, what follows an error is passed over in one go; the
  // value and the reading position must come out as when every level runs.
  std::string manySigns = "(7+1/0";
  for (int i = 0; i < 200; ++i) manySigns += "+-";
  const std::vector<std::string> formulas = {
      "(7+1/0+)*2",     "(7+1/0+)",       "MAX(-5,1/0,,,)+1",      "MAX(-5+1/0,,)+1",
      "MIN(5+1/0,,)+1", "MIN(5,1/0,,)+1", "2*(3*(1/0)**)+4",       "2*(3*(1/0)**/3)+4",
      "(-4*(1/0)**)",   "1/0+-+-+1",      "(7+[1/0]++-)+MAX(1,,)", manySigns + ")",
      manySigns + "+)"};
  for (const std::string& f : formulas) {
    debugShowMathModuleErrors = 1;
    const long double logged = EvaluateFormulaText(f);
    debugShowMathModuleErrors = 0;
    EXPECT_EQ(EvaluateFormulaText(f), logged) << f;
    EXPECT_EQ(CheckFormulaText(f).value, logged) << f;
  }
}

TEST_F(FMathTest, ErrorsAreSilentWithoutTheDebugSwitch) {
  debugShowMathModuleErrors = 0;
  EXPECT_EQ(EvaluateFormulaText("5+1/0"), 5);
  EXPECT_EQ(FormulaError, 1);
  EXPECT_EQ(NewestDebugLine(), "");
  EXPECT_EQ(EvaluateFormulaText("5"), 5);
  EXPECT_EQ(FormulaError, 0);  // reset by the next evaluation
}

}  // namespace
}  // namespace qv
