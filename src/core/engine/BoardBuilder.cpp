#include "engine/BoardBuilder.h"

#include <bit>
#include <cstring>

#include "base/Seams.h"

namespace qv {
namespace {

constexpr int kColumns = 32;

// A column mask spread to the rows above and below.
inline uint32_t Spread(uint32_t m) {
  return m | m << 1 | m >> 1;
}

// Openings are the 8-connected groups of empty cells. Each column's empty
// cells form runs; a run joins the runs of the previous column that its
// spread touches. Every run starts a group of its own, and each join of two
// different groups removes one. z holds the columns at 1..width, 0 around.
int CountOpenings(const uint32_t* z, int width) {
  uint16_t parent[kColumns * kColumns];
  auto find = [&parent](int i) {
    while (parent[i] != i) {
      parent[i] = parent[parent[i]];
      i = parent[i];
    }
    return i;
  };
  int groups = 0;
  for (int x = 1; x <= width; ++x) {
    const uint32_t prev = z[x - 1];
    const uint32_t prevStarts = prev & ~(prev << 1);
    for (uint32_t rest = z[x]; rest != 0;) {
      const uint32_t low = rest & (0u - rest);
      const uint32_t run = rest & ~(rest + low);
      rest &= ~run;
      const int id = x * kColumns + std::countr_zero(low);
      parent[id] = static_cast<uint16_t>(id);
      ++groups;
      for (uint32_t touched = Spread(run) & prev; touched != 0;) {
        const uint32_t bit = touched & (0u - touched);
        const int start = 31 - std::countl_zero(prevStarts & (bit | (bit - 1)));
        touched &= ~(prev & ~(prev + (1u << start)));  // that whole run
        const int a = find(id), b = find((x - 1) * kColumns + start);
        if (a != b) {
          parent[a] = static_cast<uint16_t>(b);
          --groups;
        }
      }
    }
  }
  return groups;
}

// Openings plus the safe cells that are neither empty nor next to an empty cell.
uint16_t ThreeBV(const uint32_t* zero, const uint32_t* safe, int width) {
  int isolated = 0;
  for (int x = 1; x <= width; ++x)
    isolated += std::popcount(safe[x] & ~Spread(zero[x - 1] | zero[x] | zero[x + 1]));
  return static_cast<uint16_t>(CountOpenings(zero, width) + isolated);
}

}  // namespace

void TBoardBuilder::SetGeometry(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  stride_ = height + 2;
  used_ = height >= 32 ? ~0u : (1u << height) - 1;
  mines_.fill(0);
  mineCells_.fill(0);
}

void TBoardBuilder::SetMine(int x, int y, bool on) {
  const uint32_t bit = 1u << y;
  uint32_t& column = mines_[static_cast<size_t>(x + 1)];
  column = on ? column | bit : column & ~bit;
  mineCells_[static_cast<size_t>(Index(x, y))] = on ? 1 : 0;
}

void TBoardBuilder::PlaceRandomMines(uint16_t count, IRandom& rng) {
  mines_.fill(0);
  std::memset(mineCells_.data(), 0, static_cast<size_t>((width_ + 2) * stride_));
  const uint32_t w = static_cast<uint32_t>(width_), h = static_cast<uint32_t>(height_);
  for (uint16_t k = 0; k < count;) {
    const uint32_t x = rng.Random(w);
    const uint32_t y = rng.Random(h);
    uint32_t& column = mines_[x + 1];
    const uint32_t bit = 1u << y;
    if ((column & bit) == 0) {
      column |= bit;
      mineCells_[static_cast<size_t>(Index(static_cast<int>(x), static_cast<int>(y)))] = 1;
      ++k;
    }
  }
}

void TBoardBuilder::MoveMineAwayFrom(int cx, int cy, IRandom& rng) {
  if (!IsMine(cx, cy)) return;
  // Free cells outside the clicked column and row, counted in scan order;
  // when there are none, every free cell (the clicked one is a mine).
  const uint32_t notRow = used_ & ~(1u << cy);
  int eligible = 0, free = 0;
  for (int x = 0; x < width_; ++x) {
    const uint32_t open = used_ & ~mines_[static_cast<size_t>(x + 1)];
    free += std::popcount(open);
    if (x != cx) eligible += std::popcount(open & notRow);
  }
  const bool strict = eligible > 0;
  if (!strict && free == 0) return;  // a full board: nowhere to move the mine to
  uint32_t pick = rng.Random(static_cast<uint32_t>(strict ? eligible : free));
  for (int x = 0; x < width_; ++x) {
    if (strict && x == cx) continue;
    uint32_t open = used_ & ~mines_[static_cast<size_t>(x + 1)] & (strict ? notRow : used_);
    const uint32_t n = static_cast<uint32_t>(std::popcount(open));
    if (pick >= n) {
      pick -= n;
      continue;
    }
    for (; pick > 0; --pick) open &= open - 1;
    SetMine(cx, cy, false);
    SetMine(x, std::countr_zero(open), true);
    return;
  }
}

void TBoardBuilder::LoadMines(const TBoardGrid& board) {
  mines_.fill(0);
  std::memset(mineCells_.data(), 0, static_cast<size_t>((width_ + 2) * stride_));
  for (int x = 0; x < width_; ++x)
    for (int y = 0; y < height_; ++y)
      if (board(x, y) == cellMine) SetMine(x, y, true);
}

uint16_t TBoardBuilder::Compute3BV() const {
  uint32_t zero[kColumns + 1] = {}, safe[kColumns + 1] = {};
  for (int x = 1; x <= width_; ++x) {
    safe[x] = used_ & ~mines_[static_cast<size_t>(x)];
    zero[x] = used_ & ~Spread(mines_[static_cast<size_t>(x - 1)] | mines_[static_cast<size_t>(x)] |
                              mines_[static_cast<size_t>(x + 1)]);
  }
  return ThreeBV(zero, safe, width_);
}

// Every cell of the scanned range := its number, or cellMine on a mine. The
// range runs from the first to the last board cell (rounded up to whole
// words); border cells inside it get values that are never copied out.
// Eight cells at a time: a byte's sum of eight 0/1 neighbours never carries
// into the next byte.
void TBoardBuilder::ComputeStates() {
  const size_t s = static_cast<size_t>(stride_);
  const uint8_t* m = mineCells_.data();
  uint8_t* out = states_.data();
  auto word = [m](size_t i) {
    uint64_t w;
    std::memcpy(&w, m + i, sizeof w);
    return w;
  };
  constexpr uint64_t kMineBytes = 0x0101010101010101ull * cellMine;
  for (size_t i = s + 1, end = static_cast<size_t>(width_ + 1) * s - 1; i < end; i += 8) {
    const uint64_t n = word(i - s - 1) + word(i - s) + word(i - s + 1) + word(i - 1) + word(i + 1) +
                       word(i + s - 1) + word(i + s) + word(i + s + 1);
    const uint64_t mask = word(i) * 0xFF;
    const uint64_t states = (n & ~mask) | (kMineBytes & mask);
    std::memcpy(out + i, &states, sizeof states);
  }
}

void TBoardBuilder::WriteTo(TBoardGrid& board) {
  ComputeStates();
  for (int x = 0; x < width_; ++x)
    std::memcpy(&board.cells[static_cast<size_t>(x * kGridSize)], &states_[static_cast<size_t>(Index(x, 0))],
                static_cast<size_t>(height_));
}

uint16_t TBoardBuilder::ThreeBVOf(const TBoardGrid& board, int width, int height) {
  uint32_t zero[kColumns + 1] = {}, safe[kColumns + 1] = {};
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y) {
      const TCellState state = board(x, y);
      zero[x + 1] |= static_cast<uint32_t>(state == cellOpen0) << y;
      safe[x + 1] |= static_cast<uint32_t>(state != cellMine) << y;
    }
  return ThreeBV(zero, safe, width);
}

}  // namespace qv
