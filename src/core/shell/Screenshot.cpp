/*
 * Turns a captured RGB picture into a numbered screenshot file. MakeScreenshot first makes sure
 * the folder under Options.LastPath exists. It then asks the supplied capture function for a
 * picture, encodes it as a hand-built BMP or as a JPEG through libjpeg, and hands the bytes to
 * WriteScreenshotFile. That writer finds the lowest free number, prepares a temporary file beside
 * the target, and places it under a new name, moving to higher numbers while names turn out to be
 * taken. Failures are logged, shown to the user and returned as an empty optional.
 */
#include "shell/Screenshot.h"

#include <cerrno>
#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <system_error>

#include <jpeglib.h>
#include <unistd.h>

#include "base/DebugProtocol.h"
#include "base/Decimal.h"
#include "base/FCap.h"
#include "base/MainView.h"
#include "base/Options.h"
#include "base/SafeFile.h"

namespace qv {
namespace fs = std::filesystem;

// The division check keeps the product in the second check honest: if width * height * 3 wrapped
// around size_t, size / 3 / width would not give height back. For a 2 x 3 picture the buffer must
// hold exactly 18 bytes, and 18 / 3 / 2 is 3.
bool TRgbImage::Valid() const {
  return width > 0 && height > 0 &&
         pixels.size() / 3 / static_cast<size_t>(width) == static_cast<size_t>(height) &&
         pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
}

namespace {

// The encoder's state, reached through one pointer that does not change
// between setjmp and a longjmp out of the library.
struct TJpegJob {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  std::jmp_buf failed{};
  // Filled and grown by the memory destination set up with jpeg_mem_dest; EncodeJpeg copies it out
  // and then releases it with std::free, after success and failure alike.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
};

// Takes the place of libjpeg's error exit, which would otherwise end the process. It jumps back to
// the setjmp in CompressJpeg, which then returns false.
[[noreturn]] void JpegFailed(j_common_ptr info) {
  // errors is the job's first member after info: reach the job through it.
  auto* job = reinterpret_cast<TJpegJob*>(reinterpret_cast<char*>(info->err) - offsetof(TJpegJob, errors));
  std::longjmp(job->failed, 1);
}

// Drops the library's warning and error texts instead of printing them.
void JpegQuiet(j_common_ptr) {}

// Compresses the picture into job->buffer; false when the library failed.
bool CompressJpeg(TJpegJob* job, const TRgbImage& image, int quality) {
  // Returns a second time, with 1, when JpegFailed jumps back here from inside any of the library
  // calls below.
  if (setjmp(job->failed) != 0) return false;
  jpeg_create_compress(&job->info);
  jpeg_mem_dest(&job->info, &job->buffer, &job->size);
  job->info.image_width = static_cast<JDIMENSION>(image.width);
  job->info.image_height = static_cast<JDIMENSION>(image.height);
  job->info.input_components = 3;
  job->info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&job->info);
  jpeg_set_quality(&job->info, quality, TRUE);
  jpeg_start_compress(&job->info, TRUE);
  const size_t stride = static_cast<size_t>(image.width) * 3;
  while (job->info.next_scanline < job->info.image_height) {
    // libjpeg takes non-const rows but only reads them. next_scanline, advanced by each write,
    // picks the source row, so with width 640 row 2 starts at byte 3840.
    JSAMPROW row = const_cast<JSAMPLE*>(image.pixels.data() + job->info.next_scanline * stride);
    jpeg_write_scanlines(&job->info, &row, 1);
  }
  jpeg_finish_compress(&job->info);
  return true;
}

// Writes value little-endian into the given number of bytes starting at at: 0x36 in 4 bytes
// becomes 36 00 00 00.
void PutLe(std::vector<uint8_t>& out, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

std::optional<std::vector<uint8_t>> EncodeJpeg(const TRgbImage& image, int quality) {
  // An oversized side is refused here rather than left to the library's error path.
  if (!image.Valid() || image.width > JPEG_MAX_DIMENSION || image.height > JPEG_MAX_DIMENSION)
    return std::nullopt;
  auto job = std::make_unique<TJpegJob>();
  // The error manager has to be in place before jpeg_create_compress runs inside CompressJpeg.
  job->info.err = jpeg_std_error(&job->errors);
  job->errors.error_exit = JpegFailed;
  job->errors.output_message = JpegQuiet;
  // Quality is clamped to 1..100: 0 becomes 1 and 150 becomes 100.
  const bool ok = CompressJpeg(job.get(), image, quality < 1 ? 1 : quality > 100 ? 100 : quality);
  std::optional<std::vector<uint8_t>> out;
  // The bytes are copied out before the library buffer is freed below.
  if (ok && job->buffer) out.emplace(job->buffer, job->buffer + job->size);
  jpeg_destroy_compress(&job->info);
  std::free(job->buffer);
  return out;
}

std::optional<std::vector<uint8_t>> EncodeBmp(const TRgbImage& image) {
  if (!image.Valid()) return std::nullopt;
  constexpr uint32_t kHeaders = 14 + 40;
  // Each row is padded to a multiple of four bytes: width 5 gives 15 bytes, rounded up to 16.
  const uint64_t stride = (static_cast<uint64_t>(image.width) * 3 + 3) & ~uint64_t{3};
  const uint64_t data = stride * static_cast<uint64_t>(image.height);
  // The file size field at offset 2 holds only 32 bits, so larger files are refused.
  if (data + kHeaders > 0xFFFFFFFFu) return std::nullopt;
  // Zero-filled, which leaves the row padding and every header field not written below at 0.
  std::vector<uint8_t> out(kHeaders + data, 0);
  out[0] = 'B';
  out[1] = 'M';
  PutLe(out, 2, static_cast<uint32_t>(out.size()), 4);
  // Offset of the pixel data, straight after the 14-byte file header and the 40-byte info header.
  PutLe(out, 10, kHeaders, 4);
  PutLe(out, 14, 40, 4);
  PutLe(out, 18, static_cast<uint32_t>(image.width), 4);
  PutLe(out, 22, static_cast<uint32_t>(image.height), 4);  // positive: bottom-up rows
  PutLe(out, 26, 1, 2);                                    // planes
  PutLe(out, 28, 24, 2);                                   // bits per pixel
  PutLe(out, 34, static_cast<uint32_t>(data), 4);          // BI_RGB (0) at 30, then the data size
  const size_t width = static_cast<size_t>(image.width);
  for (int y = 0; y < image.height; ++y) {
    // Output row y takes source row height - 1 - y, because the picture is top-down and the BMP
    // bottom-up.
    const uint8_t* src = image.pixels.data() + static_cast<size_t>(image.height - 1 - y) * width * 3;
    uint8_t* dst = out.data() + kHeaders + static_cast<size_t>(y) * stride;
    for (size_t x = 0; x < width; ++x) {
      // BMP stores blue, green, red, so the outer two bytes swap.
      dst[x * 3] = src[x * 3 + 2];
      dst[x * 3 + 1] = src[x * 3 + 1];
      dst[x * 3 + 2] = src[x * 3];
    }
  }
  return out;
}

std::string ScreenshotFileName(uint32_t number, std::string_view extension) {
  // DecimalText gets the minimum width 4, so number 7 with ".jpg" gives ScreenShot_0007.jpg.
  return "ScreenShot_" + DecimalText(number, 4) + std::string(extension);
}

std::string_view ScreenshotExtension(TScreenshotKind kind) {
  // Full shares ".jpg" with Jpg, since both are encoded as JPEG.
  return kind == TScreenshotKind::Bmp ? ".bmp" : ".jpg";
}

fs::path ScreenshotFolder() {
  // The start-up folder choice stores LastPath with a trailing slash.
  return fs::path(Options.LastPath) / "screenshots";
}

uint32_t FirstFreeScreenshotNumber(const fs::path& folder, std::string_view extension) {
  uint32_t n = 0;
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link also holds its name. A name whose
  // status cannot be read has a type other than not_found, so it counts as taken too. Numbers are
  // tried from 0, so a gap left by a deleted file is filled first.
  while (n < UINT32_MAX &&
         fs::symlink_status(folder / ScreenshotFileName(n, extension), ec).type() != fs::file_type::not_found)
    ++n;
  return n;
}

std::optional<fs::path> WriteScreenshotFile(const fs::path& folder, std::string_view extension,
                                            const std::vector<uint8_t>& bytes) {
  uint32_t n = FirstFreeScreenshotNumber(folder, extension);
  std::optional<TPreparedFile> file =
      PrepareFileBeside(folder / ScreenshotFileName(n, extension), ByteView(bytes));
  if (!file) return std::nullopt;
  // A name taken meanwhile (another program instance) moves on to the next.
  for (int attempts = 0; attempts < 1000 && n < UINT32_MAX; ++attempts, ++n) {
    const fs::path target = folder / ScreenshotFileName(n, extension);
    TError named;
    if (file->PlaceNew(target, &named)) return target;
    // Only a taken name moves on to the next number; any other error ends the attempts.
    if (named.code != EEXIST) break;
  }
  return std::nullopt;
}

namespace {

// The folder exists afterwards; a failure is logged and shown.
bool EnsureScreenshotFolder(const fs::path& folder) {
  std::error_code ec;
  // Its error is ignored: an existing folder is fine, and is_directory below decides.
  fs::create_directories(folder, ec);
  if (fs::is_directory(folder, ec)) return true;
  DebugLog("#" + Caption(kCapCannotCreateFolder));
  MainView().ShowInfo(Caption(kCapCannotCreateFolder) + "\r\n" + folder.string());
  return false;
}

}  // namespace

std::optional<fs::path> MakeScreenshot(TScreenshotKind kind, const TScreenCapture& capture) {
  const fs::path folder = ScreenshotFolder();
  if (!EnsureScreenshotFolder(folder)) return std::nullopt;
  // An empty capture function counts as a failed capture.
  std::optional<TRgbImage> picture = capture ? capture(kind) : std::nullopt;
  if (!picture || !picture->Valid()) {
    DebugLog("#screenshot capture failed");
    return std::nullopt;
  }
  // Jpg and Full both become JPEG at the highest quality.
  const auto bytes = kind == TScreenshotKind::Bmp ? EncodeBmp(*picture) : EncodeJpeg(*picture, 100);
  const std::string_view extension = ScreenshotExtension(kind);
  std::optional<fs::path> file = bytes ? WriteScreenshotFile(folder, extension, *bytes) : std::nullopt;
  if (!file) {
    // The message names the number that is free now, looked up again, since the attempted name is
    // not kept.
    const fs::path name =
        folder / ScreenshotFileName(FirstFreeScreenshotNumber(folder, extension), extension);
    DebugLog("#" + Caption(kCapCannotSaveFile) + " " + name.string());
    MainView().ShowInfo(Caption(kCapCannotSaveFile) + "\r\n" + name.string());
    return std::nullopt;
  }
  DebugLog("screenshot saved " + file->filename().string());
  return file;
}

}  // namespace qv
