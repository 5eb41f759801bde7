#pragma once
// A plain, literal implementation of one generation attempt (mines, the
// first-click move, numbers, 3BV) on the shared boards, for comparison with
// the engine's fast path in tests and benchmarks. Also a small, fast
// deterministic random source that both can draw from.

#include <cstdint>
#include <vector>

#include "base/Seams.h"
#include "engine/GameState.h"

namespace qv::test {

// xoshiro256** seeded by splitmix64; Random(n) by multiply-shift with
// rejection, so it is unbiased and needs no division on the common path.
class FastRandom : public IRandom {
 public:
  explicit FastRandom(uint64_t seed) {
    for (uint64_t& s : s_) {
      seed += 0x9e3779b97f4a7c15ull;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
      s = z ^ (z >> 31);
    }
  }
  uint32_t Random(uint32_t n) override {
    if (n == 0) return 0;
    uint64_t m = static_cast<uint64_t>(Next32()) * n;
    if (static_cast<uint32_t>(m) < n) {
      const uint32_t threshold = (0u - n) % n;
      while (static_cast<uint32_t>(m) < threshold) m = static_cast<uint64_t>(Next32()) * n;
    }
    return static_cast<uint32_t>(m >> 32);
  }

 private:
  static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint32_t Next32() {
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return static_cast<uint32_t>(result >> 32);
  }
  uint64_t s_[4];
};

namespace reference {

inline int W() {
  return BoardMaxX + 1;
}
inline int H() {
  return BoardMaxY + 1;
}

// Every used cell closed, then count mines drawn x first, a taken cell drawn again.
inline void PlaceMines(uint16_t count, IRandom& rng) {
  for (int x = 0; x < W(); ++x)
    for (int y = 0; y < H(); ++y) SolutionBoard(x, y) = cellClosed;
  int k = 1;
  while (k <= count) {
    const int x = static_cast<int>(rng.Random(static_cast<uint32_t>(W())));
    const int y = static_cast<int>(rng.Random(static_cast<uint32_t>(H())));
    if (SolutionBoard(x, y) == cellClosed) {
      SolutionBoard(x, y) = cellMine;
      ++k;
    }
  }
}

// A mine under the click moves to a free cell in another column and row,
// picked uniformly by one draw over those cells in scan order; when there is
// none, to any free cell.
inline void FirstClickRule(int cx, int cy, IRandom& rng) {
  if (SolutionBoard(cx, cy) != cellMine) return;
  std::vector<std::pair<int, int>> strict, any;
  for (int x = 0; x < W(); ++x)
    for (int y = 0; y < H(); ++y) {
      if (SolutionBoard(x, y) != cellClosed) continue;
      any.push_back({x, y});
      if (x != cx && y != cy) strict.push_back({x, y});
    }
  const auto& cells = strict.empty() ? any : strict;
  const auto [rx, ry] = cells[rng.Random(static_cast<uint32_t>(cells.size()))];
  SolutionBoard(cx, cy) = cellClosed;
  SolutionBoard(rx, ry) = cellMine;
}

using Marks = uint8_t[kGridSize][kGridSize];

inline void MarkOpening(Marks& marks, uint8_t x, uint8_t y) {
  for (const TNeighbour& n : Neighbours(x, y)) {
    if (!InBoard(n.x, n.y) || SolutionBoard(n.x, n.y) == cellMine || marks[n.x][n.y] != 0) continue;
    marks[n.x][n.y] = 1;
    if (SolutionBoard(n.x, n.y) == cellOpen0) MarkOpening(marks, n.x, n.y);
  }
}

inline uint16_t Compute3BV() {
  Marks marks = {};
  uint16_t count = 0;
  for (int x = 0; x < W(); ++x)
    for (int y = 0; y < H(); ++y)
      if (marks[x][y] == 0 && SolutionBoard(x, y) == cellOpen0) {
        ++count;
        marks[x][y] = 1;
        MarkOpening(marks, static_cast<uint8_t>(x), static_cast<uint8_t>(y));
      }
  for (int x = 0; x < W(); ++x)
    for (int y = 0; y < H(); ++y)
      if (marks[x][y] == 0 && SolutionBoard(x, y) != cellMine) {
        ++count;
        marks[x][y] = 1;
      }
  return count;
}

inline void ComputeNumbersAnd3BV() {
  for (int x = 0; x < W(); ++x)
    for (int y = 0; y < H(); ++y)
      if (SolutionBoard(x, y) != cellMine)
        SolutionBoard(x, y) = AdjacentMines(static_cast<uint8_t>(x), static_cast<uint8_t>(y));
  Board3BV = Compute3BV();
}

// One generation attempt for a first click on (x, y).
inline void DrawBoardAttempt(int x, int y, IRandom& rng) {
  PlaceMines(MineCount, rng);
  FirstClickRule(x, y, rng);
  ComputeNumbersAnd3BV();
}

}  // namespace reference
}  // namespace qv::test
