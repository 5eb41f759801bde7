/*
 * Writes the current board to a file the user picks, either as a 24-bit BMP or as text. Both
 * exports ask for the file through the dialog seam, starting in Options.LastPath with a proposed
 * save name. WriteExport then writes the bytes, logs the outcome and shows the error caption on
 * failure. For the BMP, the picture seam renders 16 pixels per cell.
 */
#include "replay/BoardExport.h"

#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "base/SafeFile.h"
#include "engine/GameState.h"
#include "engine/Generation.h"
#include "replay/ManualSave.h"

namespace fs = std::filesystem;

namespace qv {
namespace {

constexpr int kCellPixels = 16;
// 14 bytes of file header plus the 40-byte info header; the pixel rows start right after.
constexpr uint32_t kBmpHeaderBytes = 14 + 40;

// Appends the lowest bytes of v, least significant first.
void PutLE(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::optional<fs::path> AskExportFile(IFileDialogs& dialogs, const std::string& ext,
                                      const std::string& filter) {
  TFileDialogRequest request;
  request.folder = Options.LastPath;
  request.fileName = ProposedSaveName("." + ext);
  request.filter = filter;
  request.defaultExtension = ext;
  auto chosen = dialogs.SaveFileName(request);
  // An empty path counts as a cancelled dialog.
  if (chosen && chosen->empty()) chosen.reset();
  return chosen;
}

bool WriteExport(const fs::path& file, const std::string& bytes, const char* kind) {
  // An empty byte string, from a failed encode or a picture of the wrong size, is reported the
  // same way as a failed write.
  if (bytes.empty() || !WriteFileSafely(file, bytes)) {
    DebugLog("#" + Caption(kCapCannotSaveFile));
    ShowInfo(Caption(kCapCannotSaveFile));
    return false;
  }
  DebugLog(Caption(kCapBoardSavedTo) + " " + kind);
  return true;
}

}  // namespace

char BoardTextChar(uint8_t cell) {
  // Cell values up to cellOpen8 become the digit '0' + cell; any value not listed below becomes a
  // space.
  if (cell <= cellOpen8) return static_cast<char>('0' + cell);
  switch (cell) {
    case cellClosed:
      return '_';
    case cellQuestion:
    case cellQuestionPressed:
      return '?';
    case cellExploded:
    case cellWrongFlag:
    case cellMine:
      return 'X';
    case cellFlag:
      return 'F';
    default:
      return ' ';
  }
}

std::string BuildBoardText(const std::string& separator) {
  std::string text;
  // Each row holds width × (1 + separator length) characters plus CRLF, and one more CRLF closes
  // the text; the separator also follows the last cell of a row.
  text.reserve(static_cast<size_t>(BoardHeight()) *
                   (static_cast<size_t>(BoardWidth()) * (1 + separator.size()) + 2) +
               2);
  for (int y = 0; y <= BoardMaxY; ++y) {
    for (int x = 0; x <= BoardMaxX; ++x) {
      text += BoardTextChar(DisplayBoard(x, y));
      text += separator;
    }
    text += "\r\n";
  }
  text += "\r\n";
  return text;
}

std::string EncodeBmp(const TBoardPixels& pixels) {
  const int w = pixels.width, h = pixels.height;
  if (w <= 0 || h <= 0 || pixels.rgb.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return {};
  // Each row is rounded up to a multiple of 4 bytes, e.g. w = 5: 15 bytes become 16.
  const uint32_t rowBytes = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
  const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(h);
  std::string out;
  out.reserve(kBmpHeaderBytes + imageBytes);
  out += "BM";
  PutLE(out, kBmpHeaderBytes + imageBytes, 4);
  PutLE(out, 0, 4);  // reserved
  PutLE(out, kBmpHeaderBytes, 4);
  PutLE(out, 40, 4);  // BITMAPINFOHEADER
  PutLE(out, static_cast<uint32_t>(w), 4);
  PutLE(out, static_cast<uint32_t>(h), 4);  // positive: the bottom row first
  PutLE(out, 1, 2);                         // planes
  PutLE(out, 24, 2);                        // bits per pixel
  PutLE(out, 0, 4);                         // no compression
  PutLE(out, imageBytes, 4);
  PutLE(out, 2835, 4);  // 72 dots per inch
  PutLE(out, 2835, 4);
  PutLE(out, 0, 4);
  PutLE(out, 0, 4);
  for (int y = h - 1; y >= 0; --y) {
    const size_t start = out.size();
    for (int x = 0; x < w; ++x)
      PutLE(out, pixels.rgb[static_cast<size_t>(y) * w + x], 3);  // blue, green, red
    // Zero padding up to rowBytes.
    out.append(rowBytes - (out.size() - start), '\0');
  }
  return out;
}

bool ExportBoardBmp(IFileDialogs& dialogs, IBoardPicture& picture) {
  const auto file = AskExportFile(dialogs, "bmp", "Bitmap Files (BMP)|*.BMP");
  if (!file) return false;
  const int w = BoardWidth() * kCellPixels, h = BoardHeight() * kCellPixels;
  const TBoardPixels pixels = picture.BoardPixels(w, h);
  // Pixels of any other size are not encoded, so the write takes its error path.
  const bool sized = pixels.width == w && pixels.height == h;
  return WriteExport(*file, sized ? EncodeBmp(pixels) : std::string(), "bmp");
}

bool ExportBoardTxt(IFileDialogs& dialogs) {
  const auto file = AskExportFile(dialogs, "txt", "Text File (TXT)|*.TXT|Any File|*.*");
  if (!file) return false;
  // A cancelled question falls back to a single space.
  const auto typed = dialogs.InputText("Request", "Please, type in a cell separator:", " ");
  return WriteExport(*file, BuildBoardText(typed.value_or(" ")), "txt");
}

}  // namespace qv
