#include "engine/MouseMoves.h"

#include <array>

#include "base/MainView.h"
#include "base/Options.h"
#include "base/Seams.h"
#include "engine/GameClock.h"
#include "engine/GameFlow.h"
#include "engine/GameState.h"
#include "engine/Generation.h"
#include "engine/Recording.h"

namespace qv {

uint8_t RestartClickCount = 0;
QV_SHARED(RestartClickCount);
int64_t RestartClickTime = 0;
QV_SHARED(RestartClickTime);
int PlaybackSpeedSetting = 20;
QV_SHARED(PlaybackSpeedSetting);

void ResetMouseMoves() {
  RestartClickCount = 0;
  RestartClickTime = 0;
  PlaybackSpeedSetting = 20;
}

void CountLeftClick() {
  ++LeftClicks;
}
void CountRightClick() {
  ++RightClicks;
}
void CountDoubleClick() {
  ++DoubleClicks;
}

namespace {

// Two presses closer than this restart a finished game.
constexpr int64_t kRestartDoublePressMs = 300;

// The cell under a pixel position, and the position clamped to the image
// for recording.
struct TPointer {
  bool onBoard;  // the cell belongs to the used part
  uint8_t x, y;  // the cell, valid when on the board
  int xc, yc;    // clamped pixel position
};

TPointer PointerAt(int X, int Y) {
  // Division truncates toward zero: up to 15 pixels left of or above the
  // image still fall in column or row 0.
  const int cx = X / kCellPixels, cy = Y / kCellPixels;
  TPointer p{};
  p.onBoard = cx >= 0 && cy >= 0 && cx <= BoardMaxX && cy <= BoardMaxY && cx < kGridSize && cy < kGridSize;
  if (p.onBoard) {
    p.x = static_cast<uint8_t>(cx);
    p.y = static_cast<uint8_t>(cy);
  }
  p.xc = ClampBoardPixel(X, BoardWidth());
  p.yc = ClampBoardPixel(Y, BoardHeight());
  return p;
}

bool Live() {
  return PlaybackMode == 0;
}

// During playback only playback's events count, otherwise only the board's.
// A player's event first brings the running game clock up to date, so that
// it is recorded at its true time.
bool SenderAccepted(TMouseSender sender) {
  if (PlaybackMode) return sender == ReplaySender;
  if (sender != BoardImageSender) return false;
  UpdateGameClock();
  return true;
}

void TouchBoard() {
  if (!BoardTouched) MarkBoardTouched();
}

void ReleaseAllButtons() {
  LeftButtonHeld = RightButtonHeld = MiddleButtonHeld = 0;
  ReleasePressedCells();
  MainView().PaintChangedCells();
}

void PressCell(uint8_t x, uint8_t y, bool questions) {
  if (!InBoard(x, y)) return;
  TCellState& c = DisplayBoard(x, y);
  if (c == cellClosed)
    c = cellClosedPressed;
  else if (questions && c == cellQuestion)
    c = cellQuestionPressed;
}

// The cell and its neighbours drawn pressed (closed cells; with questions
// also question marks).
void PreviewThreeByThree(uint8_t x, uint8_t y, bool questions) {
  PressCell(x, y, questions);
  for (const TNeighbour& nb : Neighbours(x, y)) PressCell(nb.x, nb.y, questions);
}

// Whether some other empty cell of the opening that holds the empty cell
// (x, y) is already open: then that opening was counted before (a flag or
// question mark had cut it in parts).
bool OpeningAlreadyOpen(uint8_t x, uint8_t y) {
  std::array<uint8_t, kGridSize * kGridSize> seen{};
  std::array<TNeighbour, kGridSize * kGridSize> stack;
  size_t top = 0;
  seen[x * kGridSize + y] = 1;
  stack[top++] = {x, y};
  while (top > 0) {
    const TNeighbour c = stack[--top];
    for (const TNeighbour& nb : Neighbours(c.x, c.y)) {
      if (!InBoard(nb.x, nb.y) || SolutionBoard(nb.x, nb.y) != cellOpen0) continue;
      uint8_t& s = seen[nb.x * kGridSize + nb.y];
      if (s) continue;
      if (DisplayBoard(nb.x, nb.y) == cellOpen0) return true;
      s = 1;
      stack[top++] = nb;
    }
  }
  return false;
}

// Opens the safe cell (x, y) and counts the 3BV it solves: an empty cell
// counts once per opening, a number only when it touches no empty cell.
void OpenSafeCell(uint8_t x, uint8_t y) {
  const TCellState s = SolutionBoard(x, y);
  if (s == cellOpen0) {
    const bool counted = OpeningAlreadyOpen(x, y);
    DisplayBoard(x, y) = s;
    if (!counted) CountSolved3BV();
    OpenRegion(x, y);
  } else {
    DisplayBoard(x, y) = s;
    if (!TouchesEmptyCell(x, y)) CountSolved3BV();
  }
}

// Right press without the left button: flag, question mark, closed.
void CycleMark(uint8_t x, uint8_t y) {
  TCellState& c = DisplayBoard(x, y);
  const bool showMines = Options.doShowMinesPos;
  if (c == cellClosed)
    c = cellFlag;
  else if (c == cellMine && showMines)
    c = cellFlag;
  else if (c == cellFlag && showMines)
    c = SolutionBoard(x, y) == cellMine ? cellMine : cellClosed;
  else if (c == cellFlag && Options.doMarks)
    c = cellQuestion;
  else if (c == cellFlag)
    c = cellClosed;
  else if (c == cellQuestion)
    c = cellClosed;
}

// The restart double press on a finished game; true when the press is used up.
bool RestartDoublePress() {
  const int64_t now = MonotonicMilliseconds();
  if (RestartClickCount > 0) {
    const int64_t d = now - RestartClickTime;
    if (d >= 0 && d < kRestartDoublePressMs) {
      RestartClickCount = 0;
      GameFlow().ClickNew();
    } else {
      RestartClickTime = now;
    }
    return true;
  }
  RestartClickCount = 1;
  RestartClickTime = now;
  return false;
}

void PressMiddle(const TPointer& p) {
  MiddleButtonHeld = 1;
  if (Live()) RecordMiddleDown(p.xc, p.yc);
  ReleasePressedCells();
  PreviewThreeByThree(p.x, p.y, false);
  TouchBoard();
  MainView().PaintChangedCells();
}

void PressRight(const TPointer& p) {
  if (Live() && Options.doDisableRightClicks) return;
  RightButtonHeld = 1;
  if (Live()) RecordRightDown(p.xc, p.yc);
  ReleasePressedCells();
  if (LeftButtonHeld) {
    PreviewThreeByThree(p.x, p.y, false);
  } else {
    CycleMark(p.x, p.y);
    CountRightClick();
  }
  TouchBoard();
  MainView().PaintChangedCells();
}

void PressLeft(const TPointer& p) {
  LeftButtonHeld = 1;
  if (Live()) RecordLeftDown(p.xc, p.yc);
  ReleasePressedCells();
  if (RightButtonHeld)
    PreviewThreeByThree(p.x, p.y, false);
  else
    PressCell(p.x, p.y, true);
  TouchBoard();
  MainView().PaintChangedCells();
}

// The end of a chord by the middle button or by both buttons. A loss that
// started a new game (board clearance) ends it: nothing acts on the new game.
void ChordEnding(uint8_t x, uint8_t y) {
  const uint32_t serial = GameSerial;
  Chord(x, y);
  if (GameSerial != serial) return;
  CountDoubleClick();
  ReleasePressedCells();
  TouchBoard();
  MainView().PaintChangedCells();
  GameFlow().GameWon();
}

void PlainLeftClick(uint8_t x, uint8_t y) {
  CountLeftClick();
  TCellState& shown = DisplayBoard(x, y);
  if (shown == cellFlag || shown == cellQuestion || shown == cellQuestionPressed) {
    if (shown != cellFlag) shown = cellClosed;
    ReleasePressedCells();
    TouchBoard();
    MainView().PaintChangedCells();
    return;
  }
  if (IsOpenedNumber(SolutionBoard(x, y))) {
    if (IsOpenedNumber(shown)) return;  // already open: nothing at all
    OpenSafeCell(x, y);
    TouchBoard();
    MainView().PaintChangedCells();
    GameFlow().GameWon();
    return;
  }
  if (SolutionBoard(x, y) != cellMine) return;
  // When the loss starts a new game at once, nothing acts on that game.
  const uint32_t serial = GameSerial;
  GameFlow().GameLost(x, y);
  if (GameSerial != serial) return;
  TouchBoard();
  MainView().PaintChangedCells();
}

void ReleaseMiddle(const TPointer& p) {
  if (!MiddleButtonHeld) return;
  MiddleButtonHeld = 0;
  if (Live()) RecordMiddleUp(p.xc, p.yc);
  if (Options.doDisableRightClicks || Options.doDisableGroupOpen) return;
  ChordEnding(p.x, p.y);
}

void ReleaseRight(const TPointer& p) {
  if (!RightButtonHeld) return;
  RightButtonHeld = 0;
  if (Live()) RecordRightUp(p.xc, p.yc);
  if (Live() && Options.doDisableRightClicks) return;
  if (LeftButtonHeld) {
    ChordEnding(p.x, p.y);
  } else {
    ReleasePressedCells();
    MainView().PaintChangedCells();
  }
}

void ReleaseLeft(const TPointer& p) {
  BeginGame(p.x, p.y);
  if (!LeftButtonHeld) return;
  LeftButtonHeld = 0;
  if (Live()) RecordLeftUp(p.xc, p.yc);
  if (RightButtonHeld)
    ChordEnding(p.x, p.y);
  else
    PlainLeftClick(p.x, p.y);
}

// A release off the board: the button lets go, recorded just past the image.
void ReleaseOffBoard(TMouseButton button) {
  const int xr = BoardWidth() * kCellPixels, yr = BoardHeight() * kCellPixels;
  switch (button) {
    case mbLeft:
      LeftButtonHeld = 0;
      if (Live()) RecordLeftUp(xr, yr);
      break;
    case mbRight:
      RightButtonHeld = 0;
      if (Live()) RecordRightUp(xr, yr);
      break;
    case mbMiddle:
      MiddleButtonHeld = 0;
      if (Live()) RecordMiddleUp(xr, yr);
      break;
  }
  MainView().SetFace(imf1);
  ReleasePressedCells();
  MainView().PaintChangedCells();
}

}  // namespace

bool ReleasePressedCells() {
  bool changed = false;
  const bool marks = Options.doMarks;
  for (int x = 0; x <= BoardMaxX; ++x)
    for (int y = 0; y <= BoardMaxY; ++y) {
      TCellState& c = DisplayBoard(x, y);
      if (c == cellClosedPressed) {
        c = cellClosed;
        changed = true;
      } else if (marks && c == cellQuestionPressed) {
        c = cellQuestion;
        changed = true;
      }
    }
  return changed;
}

void OpenRegion(uint8_t x, uint8_t y) {
  if (!InBoard(x, y)) return;
  for (const TNeighbour& nb : Neighbours(x, y)) {
    if (!InBoard(nb.x, nb.y)) continue;
    const TCellState shown = DisplayBoard(nb.x, nb.y);
    const TCellState s = SolutionBoard(nb.x, nb.y);
    if ((shown != cellClosed && shown != cellClosedPressed) || !IsOpenedNumber(s)) continue;
    DisplayBoard(nb.x, nb.y) = s;
    if (s == cellOpen0) OpenRegion(nb.x, nb.y);
  }
}

void Chord(uint8_t x, uint8_t y) {
  if (!InBoard(x, y)) return;
  if (AdjacentFlags(x, y) != SolutionBoard(x, y) || Options.doDisableGroupOpen ||
      !IsOpenedNumber(DisplayBoard(x, y)))
    return;
  for (const TNeighbour& nb : Neighbours(x, y)) {
    if (!InBoard(nb.x, nb.y)) continue;
    const TCellState shown = DisplayBoard(nb.x, nb.y);
    if (shown != cellClosed && shown != cellClosedPressed && shown != cellQuestion &&
        shown != cellQuestionPressed)
      continue;
    if (SolutionBoard(nb.x, nb.y) == cellMine) {
      GameFlow().GameLost(nb.x, nb.y);
      return;
    }
    OpenSafeCell(nb.x, nb.y);
  }
}

void boxMouseDown(TMouseSender sender, TMouseButton button, int X, int Y) {
  if (!SenderAccepted(sender)) return;
  if (button == mbMiddle && Live() && Options.doClearanceOnMiddleBtn) {
    GameFlow().ClickNew();
    return;
  }
  if (button == mbLeft && Live() && GameOver && Options.doClearanceOnLeftBtn && RestartDoublePress()) return;
  if (GameOver) {
    ReleaseAllButtons();
    return;
  }
  const TPointer p = PointerAt(X, Y);
  if (!p.onBoard) return;  // no cell to act on: the press is not taken
  MainView().SetFace(imf2);
  switch (button) {
    case mbMiddle:
      PressMiddle(p);
      break;
    case mbRight:
      PressRight(p);
      break;
    case mbLeft:
      PressLeft(p);
      break;
  }
}

void boxMouseMove(TMouseSender sender, int X, int Y) {
  if (PlaybackMode && WaitingFirstClick) return;
  if (!SenderAccepted(sender)) return;
  if (GameOver) {
    ReleaseAllButtons();
    return;
  }
  const TPointer p = PointerAt(X, Y);
  if (!WaitingFirstClick && Live()) RecordMouseMove(p.xc, p.yc);
  if (!p.onBoard) {
    ReleasePressedCells();
    MainView().PaintChangedCells();
    return;
  }
  const uint8_t x = p.x, y = p.y;
  if (MiddleButtonHeld) {
    ReleasePressedCells();
    PreviewThreeByThree(x, y, false);
  } else if (LeftButtonHeld && RightButtonHeld) {
    ReleasePressedCells();
    PreviewThreeByThree(x, y, true);
  } else if (LeftButtonHeld) {
    ReleasePressedCells();
    PressCell(x, y, true);
    if (IsOpenedNumber(DisplayBoard(x, y))) ReleasePressedCells();
  } else {
    return;
  }
  if (!PlaybackMode || PlaybackSpeedSetting <= 10) MainView().PaintChangedCells();
}

void boxMouseUp(TMouseSender sender, TMouseButton button, int X, int Y) {
  if (!SenderAccepted(sender)) return;
  if (GameOver) {
    ReleaseAllButtons();
    return;
  }
  const TPointer p = PointerAt(X, Y);
  if (!p.onBoard) {
    ReleaseOffBoard(button);
    return;
  }
  MainView().SetFace(imf1);
  const uint32_t serial = GameSerial;
  switch (button) {
    case mbMiddle:
      ReleaseMiddle(p);
      break;
    case mbRight:
      if (LeftButtonHeld || RightButtonHeld) ReleaseRight(p);
      break;
    case mbLeft:
      if (LeftButtonHeld || RightButtonHeld) ReleaseLeft(p);
      break;
  }
  // Once every button is up no cell stays drawn pressed, wherever the
  // pointer went between press and release.
  if (GameSerial == serial && !LeftButtonHeld && !RightButtonHeld && !MiddleButtonHeld &&
      ReleasePressedCells())
    MainView().PaintChangedCells();
}

}  // namespace qv
