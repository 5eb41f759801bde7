#include "base/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace qv {
namespace {

TEST(RandomTest, TheGeneratorGivesTheKnownSequence) {
  // The first outputs of xoshiro256** from the state {1, 2, 3, 4}.
  TXoshiro256 g({1, 2, 3, 4});
  const std::vector<uint64_t> expected = {
      11520u, 0u, 1509978240u, 1215971899390074240u, 1216172134540287360u, 607988272756665600u};
  for (uint64_t value : expected) EXPECT_EQ(g.Next(), value);
  // An all-zero state would only give zeros.
  TXoshiro256 zero({0, 0, 0, 0});
  EXPECT_NE(zero.Next() | zero.Next(), 0u);
}

TEST(RandomTest, RangesAreKeptAndEveryValueIsEquallyLikely) {
  TXoshiro256 g({7, 11, 13, 17});
  EXPECT_EQ(g.Below(0), 0u);
  EXPECT_EQ(g.Below(1), 0u);
  for (uint32_t n : {2u, 3u, 480u, 0x80000001u, 0xFFFFFFFFu})
    for (int i = 0; i < 1000; ++i) ASSERT_LT(g.Below(n), n) << n;

  // Chi-square over 7 cells (6 degrees of freedom): 22.5 is the 0.1% bound.
  constexpr int kCells = 7, kDraws = 70000;
  std::array<int, kCells> counts{};
  for (int i = 0; i < kDraws; ++i) ++counts[g.Below(kCells)];
  double chi = 0;
  for (int c : counts) chi += (c - kDraws / kCells) * double(c - kDraws / kCells) / (kDraws / kCells);
  EXPECT_LT(chi, 22.5);

  // A range just above 2^31 is where a plain modulo would favour the low
  // half twice over; here both halves are equally likely.
  const uint32_t n = 0xC0000000u;
  int low = 0;
  for (int i = 0; i < 20000; ++i) low += g.Below(n) < n / 2;
  EXPECT_NEAR(low, 10000, 400);
}

TEST(RandomTest, TwoSeedsFromTheSystemDiffer) {
  TXoshiro256 a = SeededFromSystem(), b = SeededFromSystem();
  EXPECT_NE(a.Next(), b.Next());
}

}  // namespace
}  // namespace qv
