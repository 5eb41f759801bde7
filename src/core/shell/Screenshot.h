#pragma once
// Screenshots: a captured picture saved as a numbered JPEG or BMP file in the
// "screenshots" folder of the program folder. The window layer captures the
// picture; everything after the capture lives here.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// A picture of 24-bit pixels: red, green, blue bytes, the top row first,
// rows without padding (width x 3 bytes each).
struct TRgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  // Width and height above 0 and the buffer exactly their size.
  bool Valid() const;
};

// The three screenshot commands: the foreground window as JPEG or BMP, and
// the whole screen as JPEG.
enum class TScreenshotKind : uint8_t { Jpg, Bmp, Full };

// The picture as a colour, baseline JPEG of the given quality (1..100);
// nothing when the picture is not valid or the encoder fails.
std::optional<std::vector<uint8_t>> EncodeJpeg(const TRgbImage& image, int quality = 100);
// The picture as an uncompressed 24-bit BMP file (bottom-up rows padded to
// four bytes); nothing when the picture is not valid or too large.
std::optional<std::vector<uint8_t>> EncodeBmp(const TRgbImage& image);

// "ScreenShot_" + the number with at least four digits + the extension (".jpg").
std::string ScreenshotFileName(uint32_t number, std::string_view extension);
// The extension of a kind's files: ".jpg" for Jpg and Full, ".bmp" for Bmp.
std::string_view ScreenshotExtension(TScreenshotKind kind);
// The program folder's "screenshots" sub-folder.
std::filesystem::path ScreenshotFolder();
// The lowest number whose file name is free in the folder.
uint32_t FirstFreeScreenshotNumber(const std::filesystem::path& folder, std::string_view extension);

// Writes the encoded file under the first free name of its series, through
// a temporary file renamed without replacing, so no file is ever
// overwritten; the file written, or nothing.
std::optional<std::filesystem::path> WriteScreenshotFile(const std::filesystem::path& folder,
                                                         std::string_view extension,
                                                         const std::vector<uint8_t>& bytes);

// Gives the picture of a kind (the window layer's capture); nothing when the
// capture failed.
using TScreenCapture = std::function<std::optional<TRgbImage>(TScreenshotKind)>;

// A screenshot command: makes the folder (a failure is logged and shown),
// captures, encodes and writes the file. The file written, or nothing.
std::optional<std::filesystem::path> MakeScreenshot(TScreenshotKind kind, const TScreenCapture& capture);

}  // namespace qv
