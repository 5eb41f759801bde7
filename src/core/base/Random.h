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

  uint64_t Next() {
    const uint64_t result = RotateLeft(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = RotateLeft(s_[3], 45);
    return result;
  }

  // A uniformly distributed integer 0 .. n - 1 (0 when n is 0): the upper 32
  // bits of a draw times n, redrawn in the rare biased low band (Lemire).
  uint32_t Below(uint32_t n) {
    if (n == 0) return 0;
    uint64_t m = (Next() >> 32) * n;
    if (static_cast<uint32_t>(m) < n) {
      const uint32_t threshold = (0u - n) % n;  // 2^32 mod n
      while (static_cast<uint32_t>(m) < threshold) m = (Next() >> 32) * n;
    }
    return static_cast<uint32_t>(m >> 32);
  }

 private:
  static uint64_t RotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  std::array<uint64_t, 4> s_;
};

// A generator whose state comes from the operating system's entropy
// (getrandom, else std::random_device).
TXoshiro256 SeededFromSystem();

}  // namespace qv
