#include "counters/FormulaLiteral.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace qv::formula {
namespace {

using TU128 = unsigned __int128;

// The table and the rounding are made for the 80-bit extended format (64
// significant bits); elsewhere every literal takes the exact conversion.
constexpr bool kExtendedFormat =
    std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384;

// Powers of ten that the table holds: every literal with at most 38
// significant digits whose value can round to a nonzero finite long double.
constexpr int kMinPower = -4990;
constexpr int kMaxPower = 4932;
// At most this many significant digits are taken (10^38 < 2^127).
constexpr int kMaxKeptDigits = 38;
// Powers of five up to this one fit 128 bits and are held exactly.
constexpr int kMaxExactPower = 55;
// Every number below the normal ones is k * 2^-16445 with k < 2^63, that is
// an odd k' times 5^m / 10^m with m >= 16383: its decimal digits are those of
// k' * 5^m, at least 11,452 of them. A shorter literal is never one exactly.
constexpr size_t kMinExactSubnormalDigits = 11452;
// Long double limits: a normal value is m * 2^e with 2^63 <= m < 2^64 and
// kMinExponent <= e <= kMaxExponent.
constexpr int64_t kMinExponent = -16445;
constexpr int64_t kMaxExponent = 16320;

// 5^q ~ mantissa * 2^exponent, the mantissa's top bit set, cut (never above
// the true value) and less than 2 below it.
struct TPowerOfFive {
  uint64_t high = 0;
  uint64_t low = 0;
  int32_t exponent = 0;
};

// A 320-bit working value: limb[4] is the most significant; normalized, its
// top bit is bit 255 (limb[3] bit 63) and limb[4] is 0.
struct TWide {
  uint64_t limb[5] = {};
  int32_t exponent = 0;
};

constexpr void Fit(TWide& w) {
  const int shift = std::bit_width(w.limb[4]);
  if (shift == 0) return;
  for (int i = 0; i < 4; ++i) w.limb[i] = (w.limb[i] >> shift) | (w.limb[i + 1] << (64 - shift));
  w.limb[4] = 0;
  w.exponent += shift;
}

constexpr TWide TimesFive(TWide w) {
  uint64_t carry = 0;
  for (uint64_t& limb : w.limb) {
    const TU128 p = static_cast<TU128>(limb) * 5 + carry;
    limb = static_cast<uint64_t>(p);
    carry = static_cast<uint64_t>(p >> 64);
  }
  Fit(w);
  return w;
}

constexpr TWide OneFifth(TWide w) {
  // Three bits more before dividing, so that no precision is lost.
  for (int i = 4; i > 0; --i) w.limb[i] = (w.limb[i] << 3) | (w.limb[i - 1] >> 61);
  w.limb[0] <<= 3;
  w.exponent -= 3;
  TU128 rest = 0;
  for (int i = 4; i >= 0; --i) {
    const TU128 current = (rest << 64) | w.limb[i];
    w.limb[i] = static_cast<uint64_t>(current / 5);
    rest = current % 5;
  }
  Fit(w);
  return w;
}

constexpr TPowerOfFive Top128(const TWide& w) {
  return {w.limb[3], w.limb[2], w.exponent + 128};
}

// 5^q for q from 0 (down to kMinPower when `negative`, else up to
// kMaxPower), built at compile time. Cutting 256 bits at every step leaves an
// error far below the 128 bits kept. (Two tables: each stays within what a
// compiler evaluates in one constant.)
template <size_t kCount>
constexpr std::array<TPowerOfFive, kCount> PowersOfFive(bool negative) {
  std::array<TPowerOfFive, kCount> table{};
  TWide w;
  w.limb[3] = uint64_t{1} << 63;
  w.exponent = -255;
  for (size_t q = 0; q < kCount; ++q) {
    table[q] = Top128(w);
    w = negative ? OneFifth(w) : TimesFive(w);
  }
  return table;
}

constexpr auto kPositivePowersOfFive = PowersOfFive<kMaxPower + 1>(false);
constexpr auto kNegativePowersOfFive = PowersOfFive<1 - kMinPower>(true);

const TPowerOfFive& PowerOfFive(int64_t q) {
  return q >= 0 ? kPositivePowersOfFive[static_cast<size_t>(q)]
                : kNegativePowersOfFive[static_cast<size_t>(-q)];
}

constexpr std::array<TU128, kMaxExactPower + 1> SmallPowersOfFive() {
  std::array<TU128, kMaxExactPower + 1> table{};
  table[0] = 1;
  for (size_t n = 1; n < table.size(); ++n) table[n] = table[n - 1] * 5;
  return table;
}

// 5^0 to 5^55, exactly.
constexpr std::array<TU128, kMaxExactPower + 1> kSmallPowersOfFive = SmallPowersOfFive();

// The literal as digits * 10^exponent, with at most 38 significant digits
// kept and a note whether a nonzero digit was left out.
struct TDecimal {
  TU128 digits = 0;
  int64_t exponent = 0;
  int kept = 0;
  bool dropped = false;
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads the digits of the whole or the fractional part from i on.
void TakeDigits(std::string_view lit, size_t& i, bool fraction, TDecimal& d) {
  for (; i < lit.size() && IsDigit(lit[i]); ++i) {
    const int digit = lit[i] - '0';
    if (d.kept == 0 && digit == 0) {  // a leading zero
      d.exponent -= fraction;
    } else if (d.kept < kMaxKeptDigits) {
      d.digits = d.digits * 10 + static_cast<unsigned>(digit);
      ++d.kept;
      d.exponent -= fraction;
    } else {
      d.dropped |= digit != 0;
      d.exponent += !fraction;
    }
  }
}

TDecimal ParseDecimal(std::string_view lit) {
  TDecimal d;
  size_t i = 0;
  TakeDigits(lit, i, false, d);
  if (i < lit.size() && lit[i] == '.') TakeDigits(lit, ++i, true, d);
  if (i >= lit.size()) return d;
  ++i;  // the exponent mark
  const bool negative = i < lit.size() && lit[i] == '-';
  if (i < lit.size() && (lit[i] == '-' || lit[i] == '+')) ++i;
  // Every exponent beyond the range of any literal of a formula reads alike.
  int64_t exponent = 0;
  for (; i < lit.size(); ++i) exponent = std::min<int64_t>(exponent * 10 + (lit[i] - '0'), 1'000'000);
  d.exponent += negative ? -exponent : exponent;
  return d;
}

// A bound of the literal's value rounded to 64 bits as m * 2^e, the
// exponent unbounded; `tiny`: below the normal numbers before rounding.
struct TRounded {
  uint64_t mantissa = 0;
  int64_t exponent = 0;
  bool tiny = false;
  bool operator==(const TRounded&) const = default;
};

// digits * 5^q * 2^q rounded to nearest, ties to even, with 5^q taken as
// power * 2^powerExponent.
TRounded RoundProduct(TU128 digits, TU128 power, int64_t powerExponent, int64_t q) {
  const auto hi = [](TU128 x) { return static_cast<uint64_t>(x >> 64); };
  const auto lo = [](TU128 x) { return static_cast<uint64_t>(x); };
  const int shift = hi(digits) != 0 ? std::countl_zero(hi(digits)) : 64 + std::countl_zero(lo(digits));
  digits <<= shift;
  const TU128 ll = static_cast<TU128>(lo(digits)) * lo(power),
              lh = static_cast<TU128>(lo(digits)) * hi(power);
  const TU128 hl = static_cast<TU128>(hi(digits)) * lo(power),
              hh = static_cast<TU128>(hi(digits)) * hi(power);
  // The 256-bit product as x3:x2:x1:x0.
  const TU128 t1 = static_cast<TU128>(hi(ll)) + lo(lh) + lo(hl);
  const TU128 t2 = static_cast<TU128>(hi(t1)) + hi(lh) + hi(hl) + lo(hh);
  const uint64_t x3 = hi(hh) + hi(t2), x2 = lo(t2), x1 = lo(t1), x0 = lo(ll);
  // The product lies in [2^254, 2^256): the top 64 bits, a round bit, the rest.
  const bool top = x3 >> 63;
  TRounded r;
  r.mantissa = top ? x3 : (x3 << 1) | (x2 >> 63);
  const uint64_t below = top ? x2 : x2 << 1;  // the bits under the mantissa, round bit first
  const bool round = below >> 63;
  const bool sticky = (below << 1) != 0 || x1 != 0 || x0 != 0;
  r.exponent = (top ? 192 : 191) + powerExponent + q - shift;
  r.tiny = r.exponent < kMinExponent;
  if (round && (sticky || (r.mantissa & 1))) {
    if (++r.mantissa == 0) {
      r.mantissa = uint64_t{1} << 63;
      ++r.exponent;
    }
  }
  return r;
}

// The literal rounded, when the ends of its error interval round alike or
// it is exactly a whole number times a power of two (as every literal that
// lies exactly between two long doubles is).
std::optional<TRounded> Rounded(const TDecimal& d) {
  const TPowerOfFive& p = PowerOfFive(d.exponent);
  const TU128 power = (static_cast<TU128>(p.high) << 64) | p.low;
  // The true value lies from the lower bound up to (not including) the upper one.
  const bool exact = d.exponent >= 0 && d.exponent <= kMaxExactPower;
  const TU128 upperPower = power + (exact ? 0 : 2);
  if (upperPower < power) return std::nullopt;
  const TRounded lower = RoundProduct(d.digits, power, p.exponent, d.exponent);
  if (lower == RoundProduct(d.digits + d.dropped, upperPower, p.exponent, d.exponent)) return lower;
  // digits / 5^-q whole: the value is that number times 2^q, exactly.
  if (d.dropped || d.exponent >= 0 || d.exponent < -kMaxExactPower) return std::nullopt;
  const TU128 divisor = kSmallPowersOfFive[static_cast<size_t>(-d.exponent)];
  if (d.digits % divisor != 0) return std::nullopt;
  return RoundProduct(d.digits / divisor, TU128{1} << 127, -127, d.exponent);
}

// Powers of ten that the extended format holds exactly.
constexpr std::array<long double, 28> kExactPowersOfTen = [] {
  std::array<long double, 28> table{};
  table[0] = 1;
  for (size_t n = 1; n < table.size(); ++n) table[n] = table[n - 1] * 10;
  return table;
}();

// At most 19 digits and a power of ten the format holds exactly: one
// product or quotient of exact numbers, rounded once, is the literal's value.
std::optional<long double> ShortLiteralValue(const TDecimal& d) {
  if (d.dropped || d.kept > 19 || d.exponent < -27 || d.exponent > 27) return std::nullopt;
  const auto digits = static_cast<long double>(static_cast<uint64_t>(d.digits));
  const long double power = kExactPowersOfTen[static_cast<size_t>(d.exponent < 0 ? -d.exponent : d.exponent)];
  return d.exponent < 0 ? digits / power : digits * power;
}

// m * 2^e for a normal result: the extended format's bits set directly (far
// quicker than ldexp).
long double ExtendedValue(uint64_t mantissa, int64_t exponent) {
  long double value = 0;
  const auto biased = static_cast<uint16_t>(exponent + 63 + 16383);
  std::memcpy(&value, &mantissa, sizeof mantissa);
  std::memcpy(reinterpret_cast<char*>(&value) + sizeof mantissa, &biased, sizeof biased);
  return value;
}

}  // namespace

TLiteralValue QuickLiteralValue(std::string_view literal) {
  const TDecimal d = ParseDecimal(literal);
  const auto read = [&](TLiteralKind kind, long double value = 0) {
    return TLiteralValue{kind, value, d.kept == 0 ? 0 : d.kept - 1 + d.exponent};
  };
  if (d.kept == 0) return read(TLiteralKind::Value);
  // At least 10^4933, above the largest long double; below 10^-4951, less
  // than half the smallest one.
  if (d.kept - 1 + d.exponent >= kMaxPower + 1) return read(TLiteralKind::TooLarge);
  if (d.kept + d.exponent <= -4951) return read(TLiteralKind::TooSmall);
  if (kExtendedFormat)
    if (const std::optional<long double> v = ShortLiteralValue(d)) return read(TLiteralKind::Value, *v);
  const std::optional<TRounded> rounded = kExtendedFormat ? Rounded(d) : std::nullopt;
  if (!rounded) return read(TLiteralKind::Undecided);
  if (rounded->tiny) {
    // Below the normal numbers and not exact: out of range, read as 0. A
    // value that rounds up to the smallest normal number, or a literal long
    // enough to be an exact one, is left to the exact conversion.
    if (rounded->exponent >= kMinExponent || literal.size() >= kMinExactSubnormalDigits)
      return read(TLiteralKind::Undecided);
    return read(TLiteralKind::TooSmall);
  }
  if (rounded->exponent > kMaxExponent) return read(TLiteralKind::TooLarge);
  return read(TLiteralKind::Value, ExtendedValue(rounded->mantissa, rounded->exponent));
}

TLiteralValue ExactLiteralValue(std::string_view literal) {
  long double value = 0;
  const auto r = std::from_chars(literal.data(), literal.data() + literal.size(), value);
  const TDecimal d = ParseDecimal(literal);
  const int64_t magnitude = d.kept == 0 ? 0 : d.kept - 1 + d.exponent;
  if (r.ec == std::errc::result_out_of_range)
    return {magnitude >= 0 ? TLiteralKind::TooLarge : TLiteralKind::TooSmall, 0, magnitude};
  if (r.ec != std::errc() || !std::isfinite(value)) return {TLiteralKind::TooLarge, 0, magnitude};
  return {TLiteralKind::Value, value, magnitude};
}

}  // namespace qv::formula
