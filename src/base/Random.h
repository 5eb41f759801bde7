#pragma once
// The program's random source: xoshiro256** (256 bits of state, period
// 2^256 - 1, passes the common statistical test batteries), seeded from the
// operating system, with unbiased reduction to a range.

#include <array>
#include <cstdint>

namespace qv {

class TXoshiro256 {
 public:
  // The state must not be all zero (a zero state is replaced by a fixed one).
  explicit TXoshiro256(const std::array<uint64_t, 4>& state);

  uint64_t Next();
  // A uniformly distributed integer 0 .. n - 1 (0 when n is 0): the upper 32
  // bits of a draw times n, redrawn in the rare biased low band (Lemire).
  uint32_t Below(uint32_t n);

 private:
  std::array<uint64_t, 4> s_;
};

// A generator whose state comes from the operating system's entropy
// (getrandom, else std::random_device).
TXoshiro256 SeededFromSystem();

}  // namespace qv
