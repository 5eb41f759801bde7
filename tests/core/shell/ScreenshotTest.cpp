/*
 * Tests the screenshot code in three parts: JPEG and BMP encoding of an RGB picture, the numbered
 * file names, and MakeScreenshot. MakeScreenshot makes a screenshots folder under
 * Options.LastPath, asks a capture callback for the picture, picks the next free number for the
 * extension and writes the file. Failures are reported through the fixture's view and the debug
 * protocol, and leave no file behind. The encoders are checked by decoding the JPEG with libjpeg
 * and by comparing the BMP byte for byte.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <unistd.h>

#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "shell/Screenshot.h"
#include "support/Fakes.h"
#include "support/TestFiles.h"

namespace qv {
namespace {
namespace fs = std::filesystem;

// A picture of four coloured quadrants: red, green / blue, white.
TRgbImage Quadrants(int width, int height) {
  // Pixels are row-major with three bytes each in red, green, blue order; the size_t cast keeps
  // width*height*3 from overflowing int.
  TRgbImage image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool right = x >= width / 2, bottom = y >= height / 2;
      // Top left comes out red (255,0,0), top right green, bottom left blue and bottom right white
      // (255,255,255).
      const uint8_t r = (!bottom && !right) || (bottom && right) ? 255 : 0;
      const uint8_t g = (!bottom && right) || (bottom && right) ? 255 : 0;
      const uint8_t b = bottom ? 255 : 0;
      uint8_t* p = &image.pixels[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = r, p[1] = g, p[2] = b;
    }
  return image;
}

struct TDecoded {
  int width = 0, height = 0, components = 0;
  bool progressive = true;
  std::vector<uint8_t> pixels;
};

// Decodes into tightly packed rows of width*components bytes, reading one scanline at a time.
// libjpeg's standard error manager ends the process on a corrupt stream rather than failing the
// test.
TDecoded DecodeJpeg(const std::vector<uint8_t>& bytes) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  TDecoded out;
  out.progressive = info.progressive_mode;
  jpeg_start_decompress(&info);
  out.width = static_cast<int>(info.output_width);
  out.height = static_cast<int>(info.output_height);
  out.components = info.output_components;
  out.pixels.resize(static_cast<size_t>(out.width) * out.height * out.components);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.pixels.data() + static_cast<size_t>(info.output_scanline) * out.width * out.components;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return out;
}

// A missing or unreadable file gives an empty vector.
std::vector<uint8_t> FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ScreenshotEncoding, JpegIsColourBaselineAndKeepsThePicture) {
  const TRgbImage image = Quadrants(40, 24);
  const auto jpeg = EncodeJpeg(image);
  ASSERT_TRUE(jpeg);
  const TDecoded decoded = DecodeJpeg(*jpeg);
  EXPECT_EQ(decoded.width, 40);
  EXPECT_EQ(decoded.height, 24);
  EXPECT_EQ(decoded.components, 3);
  EXPECT_FALSE(decoded.progressive);
  // Quality 100 keeps the colours close, away from the quadrant borders.
  for (auto [x, y] : {std::pair{5, 5}, {34, 5}, {5, 18}, {34, 18}}) {
    const size_t at = (static_cast<size_t>(y) * 40 + x) * 3;
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(decoded.pixels[at + c], image.pixels[at + c], 8) << x << "," << y << " channel " << c;
  }
}

TEST(ScreenshotEncoding, BmpHeaderAndBottomUpPaddedRows) {
  // 2 x 2: rows of 6 bytes padded to 8; the file is 54 + 16 bytes.
  const TRgbImage image{2, 2, {1, 2, 3, 4, 5, 6, /* bottom row */ 7, 8, 9, 10, 11, 12}};
  // The top-left pixel 1,2,3 ends up as 3,2,1 at the start of the last row of pixel data.
  const auto bmp = EncodeBmp(image);
  ASSERT_TRUE(bmp);
  const std::vector<uint8_t> expected = {
      'B', 'M', 70, 0,  0,  0,  0, 0, 0, 0, 54, 0, 0, 0,         // file header
      40,  0,   0,  0,  2,  0,  0, 0, 2, 0, 0,  0, 1, 0, 24, 0,  // size, width, height, planes, bits
      0,   0,   0,  0,  16, 0,  0, 0, 0, 0, 0,  0, 0, 0, 0,  0,  // BI_RGB, data size, resolution
      0,   0,   0,  0,  0,  0,  0, 0,                            // colours used, important
      9,   8,   7,  12, 11, 10, 0, 0,                            // bottom row first, BGR
      3,   2,   1,  6,  5,  4,  0, 0};
  EXPECT_EQ(*bmp, expected);
}

TEST(ScreenshotEncoding, InvalidPicturesAreRefused) {
  // An empty picture, zero width, 11 bytes where 2 x 2 x 3 = 12 are needed, and negative sizes are
  // each refused by both encoders.
  for (const TRgbImage& image : {TRgbImage{}, TRgbImage{0, 3, {}}, TRgbImage{2, 2, std::vector<uint8_t>(11)},
                                 TRgbImage{-1, -1, std::vector<uint8_t>(3)}}) {
    EXPECT_FALSE(EncodeJpeg(image));
    EXPECT_FALSE(EncodeBmp(image));
  }
}

TEST(ScreenshotNames, AtLeastFourDigits) {
  const std::pair<uint32_t, const char*> cases[] = {{0, "ScreenShot_0000.jpg"},
                                                    {7, "ScreenShot_0007.jpg"},
                                                    {123, "ScreenShot_0123.jpg"},
                                                    {9999, "ScreenShot_9999.jpg"},
                                                    {10000, "ScreenShot_10000.jpg"}};
  // Numbers are padded with zeros to four digits and simply grow past 9999.
  for (auto [n, name] : cases) EXPECT_EQ(ScreenshotFileName(n, ".jpg"), name);
}

class ScreenshotTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The screenshots folder lies under Options.LastPath, so pointing that at the temporary home
    // keeps every file there.
    Options.LastPath = home.path().string();
  }
  fs::path Folder() const { return home.path() / "screenshots"; }
  void Touch(const std::string& name, const std::string& content = "old") {
    fs::create_directories(Folder());
    std::ofstream(Folder() / name) << content;
  }
  // The capture callback records each kind it is asked for and always returns a 16 x 16 quadrant
  // picture.
  std::optional<fs::path> Make(TScreenshotKind kind) {
    return MakeScreenshot(kind, [this](TScreenshotKind k) {
      captured.push_back(k);
      return std::optional<TRgbImage>(Quadrants(16, 16));
    });
  }
  std::vector<TScreenshotKind> captured;
};

TEST_F(ScreenshotTest, SeriesContinueAfterTheTakenNamesEachExtensionOnItsOwn) {
  for (const char* name : {"ScreenShot_0000.jpg", "ScreenShot_0001.jpg", "ScreenShot_0002.jpg"}) Touch(name);
  // Numbering counts only names with the same extension. The jpg series continues at 0003 after
  // 0000 to 0002, the bmp series starts at 0000, and the Full kind also writes a jpg, so it takes
  // 0004.
  EXPECT_EQ(Make(TScreenshotKind::Jpg), Folder() / "ScreenShot_0003.jpg");
  EXPECT_EQ(Make(TScreenshotKind::Bmp), Folder() / "ScreenShot_0000.bmp");
  EXPECT_EQ(Make(TScreenshotKind::Full), Folder() / "ScreenShot_0004.jpg");
  EXPECT_EQ(captured, (std::vector{TScreenshotKind::Jpg, TScreenshotKind::Bmp, TScreenshotKind::Full}));
  EXPECT_EQ(FileBytes(Folder() / "ScreenShot_0000.jpg"), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(DecodeJpeg(FileBytes(Folder() / "ScreenShot_0003.jpg")).width, 16);
  EXPECT_EQ(FileBytes(Folder() / "ScreenShot_0000.bmp"), *EncodeBmp(Quadrants(16, 16)));
  // Only the pictures are left in the folder: no temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 6);
}

TEST_F(ScreenshotTest, AFullSeriesGoesOnWithFiveDigitsAndNeverReplacesAFile) {
  // Ten thousand empty files fill 0000 to 9999.
  for (uint32_t n = 0; n < 10000; ++n) Touch(ScreenshotFileName(n, ".jpg"), "");
  EXPECT_EQ(Make(TScreenshotKind::Jpg), Folder() / "ScreenShot_10000.jpg");
  EXPECT_EQ(Make(TScreenshotKind::Jpg), Folder() / "ScreenShot_10001.jpg");
  // The last file of the four-digit series is still empty, so it was not overwritten.
  EXPECT_TRUE(FileBytes(Folder() / "ScreenShot_9999.jpg").empty());
}

TEST_F(ScreenshotTest, AFolderThatCannotBeMadeIsReportedAndNothingIsCaptured) {
  std::ofstream(home.path() / "screenshots") << "a file in the way";
  // The folder step fails before the capture, so captured stays empty.
  EXPECT_FALSE(Make(TScreenshotKind::Jpg));
  EXPECT_TRUE(captured.empty());
  ASSERT_EQ(view.infos.size(), 1u);
  EXPECT_EQ(view.infos[0], "Cannot create folder\r\n" + Folder().string());
  EXPECT_EQ(NewestDebugLine(), "#Cannot create folder");
}

TEST_F(ScreenshotTest, AFailedCaptureWritesNothing) {
  const auto file =
      MakeScreenshot(TScreenshotKind::Bmp, [](TScreenshotKind) { return std::optional<TRgbImage>(); });
  EXPECT_FALSE(file);
  // The folder exists here although nothing was written, so it is made before the capture is asked
  // for.
  EXPECT_TRUE(fs::is_empty(Folder()));
  EXPECT_TRUE(view.infos.empty());
}

TEST_F(ScreenshotTest, AFullFileSystemIsReportedAsAFileThatCannotBeSaved) {
  fs::create_directories(Folder());
  {
    test::TFileSizeLimit full(16);  // the picture never fits
    EXPECT_FALSE(Make(TScreenshotKind::Jpg));
  }
  ASSERT_EQ(view.infos.size(), 1u);
  EXPECT_EQ(view.infos[0], "Cannot save file\r\n" + (Folder() / "ScreenShot_0000.jpg").string());
  // Once the limit is lifted the folder is empty, so the partly written picture was not left
  // behind.
  EXPECT_TRUE(fs::is_empty(Folder()));
}

}  // namespace
}  // namespace qv
