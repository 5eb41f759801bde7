// Bytes become a board and a stream of mouse events for the board handlers:
// width, height, mine bits, options, playback speed, then events of five bytes each (kind
// and button, X and Y as 16-bit values). Checks that no cell outside the
// used part changes, that 3BV done never passes the board's 3BV, and that no
// pressed cell is left once every button is up.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/FData.h"
#include "base/Options.h"
#include "engine/GameFlow.h"
#include "engine/GameState.h"
#include "engine/Generation.h"
#include "engine/MouseMoves.h"

namespace {

using namespace qv;

// Loss and win lock the board; a loss may start a new game at once, New
// starts a fresh game on the same board.
class FuzzFlow : public IGameFlow {
 public:
  bool clearOnLoss = false;
  void GameLost(uint8_t x, uint8_t y) override {
    if (!InBoard(x, y) || SolutionBoard(x, y) != cellMine) abort();
    GameOver = 1;
    LeftButtonHeld = RightButtonHeld = MiddleButtonHeld = 0;
    DisplayBoard(x, y) = cellExploded;
    if (clearOnLoss) ClickNew();
  }
  void GameWon() override {
    if (IsWon()) GameOver = 1;
  }
  void ClickNew() override {
    ++GameSerial;
    for (int x = 0; x <= BoardMaxX; ++x)
      for (int y = 0; y <= BoardMaxY; ++y) DisplayBoard(x, y) = cellClosed;
    GameOver = 0;
    WaitingFirstClick = 0;
    LeftButtonHeld = RightButtonHeld = MiddleButtonHeld = 0;
    LeftClicks = RightClicks = DoubleClicks = Solved3BV = 0;
  }
};

bool Inside(int x, int y) {
  return x >= 0 && y >= 0 && x <= BoardMaxX && y <= BoardMaxY;
}

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool More() const { return pos_ < size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  int Word() { return static_cast<int16_t>(Byte() | (Byte() << 8)); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

void BuildBoard(Reader& in) {
  BoardMaxX = static_cast<uint8_t>(in.Byte() % kGridSize);
  BoardMaxY = static_cast<uint8_t>(in.Byte() % kGridSize);
  // One bit per cell of the used part, eight cells per byte: 1 is a mine.
  uint8_t bits = 0;
  int left = 0;
  SolutionBoard.Fill(cellOpen0);
  for (int x = 0; x <= BoardMaxX; ++x)
    for (int y = 0; y <= BoardMaxY; ++y) {
      if (left == 0) {
        bits = in.Byte();
        left = 8;
      }
      if ((bits >> --left) & 1) SolutionBoard(x, y) = cellMine;
    }
  for (int x = 0; x <= BoardMaxX; ++x)
    for (int y = 0; y <= BoardMaxY; ++y)
      if (SolutionBoard(x, y) != cellMine) SolutionBoard(x, y) = AdjacentMines(x, y);
  // The engine's own 3BV is the generation module's; count it here plainly.
  uint16_t bv = 0;
  bool marks[kGridSize][kGridSize] = {};
  for (int x = 0; x <= BoardMaxX; ++x)
    for (int y = 0; y <= BoardMaxY; ++y) {
      if (SolutionBoard(x, y) != cellOpen0 || marks[x][y]) continue;
      ++bv;
      TNeighbour stack[kGridSize * kGridSize];
      int top = 0;
      marks[x][y] = true;
      stack[top++] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
      while (top > 0) {
        const TNeighbour c = stack[--top];
        for (const TNeighbour& nb : Neighbours(c.x, c.y))
          if (InBoard(nb.x, nb.y) && SolutionBoard(nb.x, nb.y) == cellOpen0 && !marks[nb.x][nb.y]) {
            marks[nb.x][nb.y] = true;
            stack[top++] = nb;
          }
      }
    }
  for (int x = 0; x <= BoardMaxX; ++x)
    for (int y = 0; y <= BoardMaxY; ++y)
      if (SolutionBoard(x, y) != cellMine && SolutionBoard(x, y) != cellOpen0 && !TouchesEmptyCell(x, y))
        ++bv;
  Board3BV = bv;
}

void Check(const TBoardGrid& outside) {
  for (int x = 0; x < kGridSize; ++x)
    for (int y = 0; y < kGridSize; ++y)
      if (!Inside(x, y) && DisplayBoard(x, y) != outside(x, y)) abort();
  if (Solved3BV > Board3BV) abort();
  if (LeftButtonHeld || RightButtonHeld || MiddleButtonHeld) return;
  for (int x = 0; x <= BoardMaxX; ++x)
    for (int y = 0; y <= BoardMaxY; ++y)
      if (DisplayBoard(x, y) == cellClosedPressed || DisplayBoard(x, y) == cellQuestionPressed) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzFlow flow;
  // Everything but the large stores: clearing those each run would take most
  // of the time, and the handlers only append behind the reset event count.
  for (const TSharedEntry& e : SharedEntries())
    if (e.size < (1u << 16) && e.reset) e.reset();
  SetGameFlow(&flow);
  Reader in(data, size);
  BuildBoard(in);
  const uint8_t options = in.Byte();
  Options.doMarks = options & 1;
  Options.doShowMinesPos = options & 2;
  Options.doDisableRightClicks = options & 4;
  Options.doDisableGroupOpen = options & 8;
  Options.doClearanceOnLeftBtn = options & 16;
  Options.doClearanceOnMiddleBtn = options & 32;
  flow.clearOnLoss = options & 64;
  const bool playback = options & 128;
  PlaybackMode = playback ? 1 : 0;
  PlaybackSpeedSetting = 1 + in.Byte() % 41;
  for (int x = 0; x < kGridSize; ++x)
    for (int y = 0; y < kGridSize; ++y)
      DisplayBoard(x, y) = Inside(x, y) ? cellClosed : static_cast<TCellState>((x * 7 + y) % 18);
  const TBoardGrid outside = DisplayBoard;
  WaitingFirstClick = 0;
  const TMouseSender sender = playback ? ReplaySender : BoardImageSender;
  while (in.More()) {
    const uint8_t op = in.Byte();
    const int X = in.Word(), Y = in.Word();
    const auto button = static_cast<TMouseButton>(op % 3);
    const uint32_t serial = GameSerial;
    switch ((op >> 2) % 3) {
      case 0:
        boxMouseMove(sender, X, Y);
        break;
      case 1:
        boxMouseDown(sender, button, X, Y);
        break;
      default:
        boxMouseUp(sender, button, X, Y);
        break;
    }
    if (GameSerial != serial) {
      // The new game closed the used part only; the grid beyond is as before.
      if (LeftClicks || RightClicks || DoubleClicks || Solved3BV) abort();
    }
    Check(outside);
    if ((op & 0x80) && GameOver) flow.ClickNew();
  }
  SetGameFlow(nullptr);
  return 0;
}
