#pragma once
// The board's three mouse handlers: press, move and release. They open cells
// and regions, cycle flags and question marks, chord, draw the pressed-cell
// previews, count clicks, record every event for the replay, start the game at
// the first left release and hand over to the game-end flows. Playback drives
// the same handlers with recorded events.

#include <cstdint>

namespace qv {

// Who delivers a mouse event: the board image (the player's own mouse),
// playback, or anything else (ignored).
enum class TMouseSender : uint8_t { BoardImage, Replay, Other };
inline constexpr TMouseSender BoardImageSender = TMouseSender::BoardImage;
inline constexpr TMouseSender ReplaySender = TMouseSender::Replay;

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// Pixels per cell side on the board image.
inline constexpr int kCellPixels = 16;

// A pixel position as recorded: 0 below 1, at most the last pixel of cells.
inline int ClampBoardPixel(int v, int cells) {
  const int last = cells * kCellPixels - 1;
  return v < 1 ? 0 : (v > last ? last : v);
}

// Restart by a double left press on a finished game (doClearanceOnLeftBtn):
// 1 once the first press was seen, and the monotonic milliseconds of it.
extern uint8_t RestartClickCount;
extern int64_t RestartClickTime;

// Position of the playback speed bar (1..41, 20 is real time); playback keeps
// it up to date. Above 10, previews drawn by replayed moves are not painted.
extern int PlaybackSpeedSetting;

// Pixel positions on the board image; any int is accepted (a replay may carry
// any 16-bit value, a held button may leave the image).
void boxMouseDown(TMouseSender sender, TMouseButton button, int X, int Y);
void boxMouseMove(TMouseSender sender, int X, int Y);
void boxMouseUp(TMouseSender sender, TMouseButton button, int X, int Y);

// Every pressed closed cell of the used part closes again; with doMarks also
// every pressed question mark. Returns whether a cell changed.
bool ReleasePressedCells();
// Opens the closed neighbours of the just opened empty cell (x, y), depth first.
void OpenRegion(uint8_t x, uint8_t y);
// Opens the neighbours of the satisfied opened number (x, y); stops at the
// first mine in neighbour order.
void Chord(uint8_t x, uint8_t y);

void CountLeftClick();
void CountRightClick();
void CountDoubleClick();

// Puts the restart double-press state and the speed setting back to their
// process-start values.
void ResetMouseMoves();

}  // namespace qv
