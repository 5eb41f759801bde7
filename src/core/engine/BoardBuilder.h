#pragma once
// A board under construction, kept in two forms: one 32-bit mask of mines per
// column (bit y for row y), from which the empty cells, the openings and the
// 3BV follow with a few word operations per column; and a padded,
// column-major byte grid with one border cell all around, on which the
// numbers are summed without bounds tests over contiguous memory. Generation
// and the 3BV distribution tool build their boards here, without allocation,
// and copy the result into a TBoardGrid.

#include <array>
#include <cstdint>

#include "engine/GameState.h"

namespace qv {

class IRandom;

class TBoardBuilder {
 public:
  // Width and height 1..30 (callers validate the game's limits first).
  void SetGeometry(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Mines drawn one by one: x := Random(W), then y := Random(H); a drawn cell
  // that already holds a mine is drawn again. Earlier mines are removed first.
  // count must be below W x H.
  void PlaceRandomMines(uint16_t count, IRandom& rng);

  // Makes the cell (x, y) safe if it holds a mine, moving the mine to a
  // uniformly chosen mine-free cell outside column x and row y; when there is
  // none, to any other mine-free cell. One random draw at most.
  void MoveMineAwayFrom(int x, int y, IRandom& rng);

  // Mines where the used part of board holds cellMine.
  void LoadMines(const TBoardGrid& board);

  bool IsMine(int x, int y) const { return (mines_[static_cast<size_t>(x + 1)] >> y & 1u) != 0; }

  // The 3BV of the mines placed.
  uint16_t Compute3BV() const;

  // The used part of board := cellMine or the cell's number of adjacent mines.
  void WriteTo(TBoardGrid& board);

  // The 3BV of a board as it stands: cellOpen0 cells form the openings,
  // cellMine cells are mines, every other state is a safe cell.
  static uint16_t ThreeBVOf(const TBoardGrid& board, int width, int height);

 private:
  static constexpr int kMaxStride = 32;
  // The padded grid plus room for the last word of a pass.
  static constexpr int kCells = kMaxStride * kMaxStride + 16;

  int Index(int x, int y) const { return (x + 1) * stride_ + y + 1; }
  void SetMine(int x, int y, bool on);
  void ComputeStates();

  int width_ = 0, height_ = 0, stride_ = 0;
  uint32_t used_ = 0;                         // the used rows of a column
  std::array<uint32_t, kMaxStride> mines_{};  // column x at x + 1; border columns 0
  std::array<uint8_t, kCells> mineCells_{};   // 1 per mine, padded grid
  std::array<uint8_t, kCells> states_{};      // cellMine or the number, padded grid
};

}  // namespace qv
