#include "counters/FormulaLiteral.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <random>
#include <string>

namespace qv::formula {
namespace {

using K = TLiteralKind;

bool SameBits(long double a, long double b) {
  return std::memcmp(&a, &b, 10) == 0;
}

// The quick reading decides (unless told it may leave the literal to the
// exact conversion), and agrees with the exact conversion.
void ExpectQuickAgrees(const std::string& literal, bool mayLeave = false) {
  const TLiteralValue quick = QuickLiteralValue(literal);
  const TLiteralValue exact = ExactLiteralValue(literal);
  if (mayLeave && quick.kind == K::Undecided) return;
  ASSERT_NE(quick.kind, K::Undecided) << literal;
  ASSERT_EQ(quick.kind, exact.kind) << literal;
  ASSERT_TRUE(SameBits(quick.value, exact.value)) << literal;
}

// Values the compiler gives the same texts: the nearest long double, ties to even.
TEST(FormulaLiteralTest, QuickReadingsOfTheEnds) {
  const struct {
    const char* literal;
    K kind;
    long double value;
  } cases[] = {
      {"0", K::Value, 0},
      {"000.000E+99999", K::Value, 0},
      {"1.5", K::Value, 1.5L},
      {"0.1", K::Value, 0.1L},
      {"1.E2", K::Value, 100},
      {"1E4000", K::Value, 1E4000L},
      {"1E-4930", K::Value, 1E-4930L},
      {"1.18973149535723176502E4932", K::Value, LDBL_MAX},
      {"1.18973149535723176505e+4932", K::Value, LDBL_MAX},
      {"1.18973149535723176509E4932", K::TooLarge, 0},
      {"10424163843473132983.5", K::Value, 10424163843473132983.5L},
      {"10424163843473132984.5", K::Value, 10424163843473132984.5L},
      {"1E-4940", K::TooSmall, 0},
      {"1E-5000", K::TooSmall, 0},
      {"1E5000", K::TooLarge, 0},
      {"1E99999999999999999999999", K::TooLarge, 0},
      {"1E-99999999999999999999999", K::TooSmall, 0},
  };
  for (const auto& c : cases) {
    const TLiteralValue quick = QuickLiteralValue(c.literal);
    EXPECT_EQ(quick.kind, c.kind) << c.literal;
    EXPECT_TRUE(SameBits(quick.value, c.value)) << c.literal;
    ExpectQuickAgrees(c.literal);
  }
}

// What the quick reading leaves to the exact conversion: values just below
// the smallest normal number that round up to it, a literal of more than 38
// digits a hair above the middle of two long doubles (1 + 2^-64), and one
// long enough to be a number below the normal ones exactly.
TEST(FormulaLiteralTest, TheExactConversionDecidesTheRest) {
  const std::string longTiny = "0." + std::string(4950, '0') + std::string(11500, '7');
  const std::string aboveTheMiddle =
      "1.000000000000000000054210108624275221700372640043497085571289062500000000001";
  for (const std::string& literal :
       {std::string("3.36210314311209350626E-4932"),
        std::string("3.36210314311209350626267781732175260E-4932"), aboveTheMiddle, longTiny}) {
    EXPECT_EQ(QuickLiteralValue(literal).kind, K::Undecided) << literal.size();
  }
  EXPECT_TRUE(SameBits(ExactLiteralValue("3.36210314311209350626E-4932").value, LDBL_MIN));
  EXPECT_TRUE(SameBits(ExactLiteralValue(aboveTheMiddle).value, 1.0L + LDBL_EPSILON));
  EXPECT_EQ(ExactLiteralValue(longTiny).kind, K::TooSmall);
  EXPECT_EQ(ExactLiteralValue(longTiny).magnitude, -4951);
}

std::string Digits(std::mt19937_64& rng, size_t count) {
  std::string s;
  for (size_t i = 0; i < count; ++i) s += static_cast<char>('0' + rng() % 10);
  return s;
}

// Random literals over the whole range, the ends more often, with up to 60
// digits: the quick reading always decides and gives the exact value.
TEST(FormulaLiteralTest, RandomLiteralsReadExactly) {
  std::mt19937_64 rng(20261213);
  for (int n = 0; n < 60000; ++n) {
    std::string s = Digits(rng, 1 + rng() % (rng() % 4 == 0 ? 60 : 22));
    if (rng() % 2) s += "." + Digits(rng, rng() % 25);
    if (rng() % 4) {
      const int sign = static_cast<int>(rng() % 3);
      s += sign == 0 ? "E" : sign == 1 ? "e-" : "E+";
      s += std::to_string(rng() % 3 == 0 ? 4890 + rng() % 80 : rng() % 5000);
    }
    ExpectQuickAgrees(s);
  }
}

// Literals that lie exactly between two long doubles, and a hair beside
// them: whole numbers of 65 significant bits, also divided by powers of two
// (written out exactly), so that only the last digits decide the rounding.
// With more than 38 digits the quick reading may leave them to the exact one.
TEST(FormulaLiteralTest, LiteralsAtTheMiddleReadExactly) {
  std::mt19937_64 rng(7);
  const auto text = [](unsigned __int128 v) {
    std::string s;
    do {
      s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
      v /= 10;
    } while (v != 0);
    return s;
  };
  for (int n = 0; n < 4000; ++n) {
    // An odd 65-bit number, shifted left a little: the middle of two neighbours.
    const unsigned __int128 middle = ((static_cast<unsigned __int128>(rng() | (uint64_t{1} << 63)) << 1) | 1)
                                     << (rng() % 40);
    for (const unsigned __int128 v : {middle - 1, middle, middle + 1}) ExpectQuickAgrees(text(v));
    // The middle divided by 2^k, k <= 20: its digits times 5^k, the point k places from the end.
    const int k = 1 + static_cast<int>(rng() % 20);
    unsigned __int128 scaled = (middle >> (rng() % 40)) | 1;
    for (int i = 0; i < k; ++i) scaled *= 5;
    std::string digits = text(scaled);
    if (digits.size() <= static_cast<size_t>(k)) continue;
    digits.insert(digits.size() - static_cast<size_t>(k), ".");
    ExpectQuickAgrees(digits);
    ExpectQuickAgrees(digits + "0000000000000000000000000000001", true);
  }
}

}  // namespace
}  // namespace qv::formula
