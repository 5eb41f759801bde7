#pragma once
// The board as the player sees it, exported as a text with one character per
// cell (TXT) or as the board picture (BMP).

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class IFileDialogs;

// The board image's pixels, as 0xRRGGBB, row by row from the top.
struct TBoardPixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;
};

// Where the picture export takes the board picture from (the main window's
// board image). Without a window there is no picture.
class IBoardPicture {
 public:
  virtual ~IBoardPicture() = default;
  // The top-left width x height pixels of the board image.
  virtual TBoardPixels BoardPixels(int width, int height) { return {}; }
};

// The character of a display cell: "0".."8", "_" closed, "?" question mark,
// "X" a mine shown, "F" a flag, a blank for anything else.
char BoardTextChar(uint8_t cell);

// One line per board row of DisplayBoard, each cell's character followed by
// the separator, each line ended by CR LF, then one more CR LF.
std::string BuildBoardText(const std::string& separator);

// A bottom-up 24-bit Windows bitmap of the pixels; empty when the pixels do
// not match their size.
std::string EncodeBmp(const TBoardPixels& pixels);

// The picture export: the save dialog with the proposed name, then the
// board's W x 16 by H x 16 pixels as a bitmap. Returns whether a file was written.
bool ExportBoardBmp(IFileDialogs& dialogs, IBoardPicture& picture);
// The text export: the save dialog, the separator (a blank by default), the text.
bool ExportBoardTxt(IFileDialogs& dialogs);

}  // namespace qv
