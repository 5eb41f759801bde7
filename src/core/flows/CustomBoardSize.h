#pragma once
// Checking and applying a chosen board size and mine count: a standard size
// starts its level, any other a custom game. The custom board dialog
// implements ICustomBoardView; the board file loader uses ApplyBoardFileSize,
// which goes through the same fields and Apply.

namespace qv {

// The dialog's three fields.
struct TBoardSize {
  int width = 8;
  int height = 8;
  int mines = 10;
  bool operator==(const TBoardSize&) const = default;
};

constexpr int kCustomMinSide = 8;
constexpr int kCustomMaxSide = 30;

class ICustomBoardView {
 public:
  virtual ~ICustomBoardView() = default;
  // Puts the values into the fields in the order width, height, mines; each
  // field brings its value into its bounds.
  virtual void SetFields(const TBoardSize& size) {}
  // Leaves the dialog: the main window is enabled and shown, the dialog hidden.
  virtual void LeaveDialog() {}
};

// The dialog the size is applied through; nullptr forgets it.
void InstallCustomBoardView(ICustomBoardView* view);
ICustomBoardView& CustomBoardView();
// The values the program last put into the dialog's fields (a board file's
// size), kept whether the dialog exists or not: a dialog built later starts
// from them. 8 x 8 with 10 mines before any.
const TBoardSize& CustomBoardFields();

// The mines field's upper bound: the integer part of W x H x 0.99 (0 for an
// empty or negative size).
int CustomMaxMines(int width, int height);
// The values as the fields hold them when the program sets them: sides 8..30,
// then mines 1..CustomMaxMines of the clamped size.
TBoardSize ClampToFields(const TBoardSize& size);

// Apply: refuses (information box, nothing changed, false) a side outside
// 8..30 or mines outside 1..CustomMaxMines; otherwise sets the size, stops
// the game and starts the level of a standard size or a custom game.
bool ApplyCustomBoard(const TBoardSize& fields);
// Cancel (also Esc): the game keeps its size and mode.
void CancelCustomBoard();
// The board file loader: the values go into the dialog's fields (clamped as
// the fields clamp them) and Apply runs on what the fields then hold.
TBoardSize ApplyBoardFileSize(const TBoardSize& header);

}  // namespace qv
