/*
 * Tests exporting the finished board as text and as a BMP picture. The pure helpers come first:
 * the character for each cell state and the byte layout of an encoded bitmap. Then a fixture
 * finishes a lost 8x8 beginner game and sets four cells by hand. The export functions ask a fake
 * dialog object for the file name and the separator, write the file, and report success or failure
 * in the debug log and the view.
 */
#include "replay/BoardExport.h"

#include <gtest/gtest.h>

#include "FinishedGame.h"
#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "replay/ManualSave.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// Reads a little-endian integer from the highest byte down, shifting left each time; for example,
// bytes 0x36 0x00 at offset 10 give 54.
uint32_t LE(const std::string& s, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
  return v;
}

TEST(BoardText, CharacterOfEveryCellState) {
  const std::string expected = "012345678_?XXX?F  ";
  // The cell state is the index into the expected string, so states 16 and 17 must give a space.
  for (uint8_t s = 0; s < expected.size(); ++s) EXPECT_EQ(BoardTextChar(s), expected[s]) << int(s);
}

// A 2x2 picture has rows of 2 × 3 = 6 bytes padded to 8, so the file is the 54-byte header plus 16
// bytes; offsets 2, 10, 18, 22 and 28 hold the file size, the pixel offset, the width, the height
// and the bits per pixel.
TEST(BoardBitmap, BottomUpRowsOfBlueGreenRedPaddedToFourBytes) {
  TBoardPixels p{2, 2, {0x112233, 0x445566, 0x778899, 0xAABBCC}};
  const std::string bmp = EncodeBmp(p);
  ASSERT_EQ(bmp.size(), 54u + 2 * 8);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(LE(bmp, 2, 4), bmp.size());
  EXPECT_EQ(LE(bmp, 10, 4), 54u);
  EXPECT_EQ(LE(bmp, 18, 4), 2u);
  EXPECT_EQ(LE(bmp, 22, 4), 2u);
  EXPECT_EQ(LE(bmp, 28, 2), 24u);
  // The bottom row first: 0x778899, 0xAABBCC, two bytes of padding.
  EXPECT_EQ(bmp.substr(54, 8), std::string("\x99\x88\x77\xCC\xBB\xAA\0\0", 8));
  EXPECT_EQ(bmp.substr(62, 8), std::string("\x33\x22\x11\x66\x55\x44\0\0", 8));
  // With 3 pixels for a 2x2 picture the size does not match, and encoding gives an empty string.
  p.rgb.pop_back();
  EXPECT_TRUE(EncodeBmp(p).empty());
}

// Records every save request and returns the preset answer; InputText also checks the exact
// caption, prompt and default, and an empty optional stands for a cancelled box.
class ExportDialogs : public IFileDialogs {
 public:
  std::optional<fs::path> answer;
  std::optional<std::string> separator;
  std::vector<TFileDialogRequest> asked;
  std::optional<fs::path> SaveFileName(const TFileDialogRequest& request) override {
    asked.push_back(request);
    return answer;
  }
  std::optional<std::string> InputText(const std::string& caption, const std::string& prompt,
                                       const std::string& defaultText) override {
    EXPECT_EQ(caption, "Request");
    EXPECT_EQ(prompt, "Please, type in a cell separator:");
    EXPECT_EQ(defaultText, " ");
    return separator;
  }
};

// Gives a uniform grey picture; shrink makes it narrower than asked for, which lets a test hit the
// size check.
class FlatPicture : public IBoardPicture {
 public:
  int shrink = 0;
  TBoardPixels BoardPixels(int width, int height) override {
    width -= shrink;
    return {width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, 0xC0C0C0)};
  }
};

class BoardExportTest : public SavingTest {
 protected:
  void SetUp() override {
    SavingTest::SetUp();
    // With this template the suggested names become "b_Ann", prefixed with "#" because the game is
    // lost.
    Options.ReplayFileName = "b_<name>";
    FinishGame(gmBeginner, 8, 8, 10, false, {20, 0});
    ResetDisplayBoard();
    DisplayBoard(0, 0) = cellFlag;
    DisplayBoard(1, 0) = cellOpen1;
    DisplayBoard(0, 1) = cellExploded;
    DisplayBoard(1, 1) = cellWrongFlag;
  }
  ExportDialogs dialogs;
};

TEST_F(BoardExportTest, TextHasOneLinePerRowWithTheSeparatorAfterEachCell) {
  const std::string semi = BuildBoardText(";");
  // Each row is 8 cells, each followed by ';', plus "\r\n", so 18 bytes; 8 rows and a final "\r\n"
  // give 146.
  EXPECT_EQ(semi.substr(0, 18), "F;1;_;_;_;_;_;_;\r\n");
  EXPECT_EQ(semi.substr(18, 18), "X;X;_;_;_;_;_;_;\r\n");
  EXPECT_EQ(semi.size(), 8u * 18 + 2);
  EXPECT_TRUE(semi.ends_with("_;\r\n\r\n"));
  EXPECT_EQ(BuildBoardText(" ").substr(0, 6), "F 1 _ ");
  EXPECT_EQ(BuildBoardText("").substr(0, 10), "F1______\r\n");
}

TEST_F(BoardExportTest, TextExportWritesTheChosenFileWithTheTypedSeparator) {
  EXPECT_FALSE(ExportBoardTxt(dialogs));  // cancelled
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].fileName, home.path() / "#b_Ann.txt");  // lost: 3BV not all done
  EXPECT_EQ(dialogs.asked[0].defaultExtension, "txt");
  EXPECT_EQ(dialogs.asked[0].filter, "Text File (TXT)|*.TXT|Any File|*.*");

  dialogs.answer = home.path() / "t.txt";
  dialogs.separator = "|";
  ASSERT_TRUE(ExportBoardTxt(dialogs));
  EXPECT_EQ(ReadBytes(home.path() / "t.txt"), BuildBoardText("|"));
  EXPECT_EQ(NewestDebugLine(), "Board saved to txt");
  dialogs.separator.reset();  // a cancelled box gives the blank
  ASSERT_TRUE(ExportBoardTxt(dialogs));
  EXPECT_EQ(ReadBytes(home.path() / "t.txt"), BuildBoardText(" "));
}

// Eight cells of 16 pixels give 128 pixels each way; the suggested name is taken, so it gets the
// "_(001)" suffix.
TEST_F(BoardExportTest, PictureExportWritesSixteenPixelsACell) {
  FlatPicture picture;
  WriteBytes(home.path() / "#b_Ann.bmp", "taken");
  dialogs.answer = home.path() / "p.bmp";
  ASSERT_TRUE(ExportBoardBmp(dialogs, picture));
  EXPECT_EQ(dialogs.asked[0].fileName, home.path() / "#b_Ann_(001).bmp");
  EXPECT_EQ(dialogs.asked[0].filter, "Bitmap Files (BMP)|*.BMP");
  const std::string bmp = ReadBytes(home.path() / "p.bmp");
  EXPECT_EQ(LE(bmp, 18, 4), 128u);
  EXPECT_EQ(LE(bmp, 22, 4), 128u);
  EXPECT_EQ(NewestDebugLine(), "Board saved to bmp");
  // A picture of the wrong size is not written.
  picture.shrink = 1;
  dialogs.answer = home.path() / "q.bmp";
  // A picture one pixel narrower, 127x128, is refused: nothing is written, and the error goes both
  // to the log and to the player.
  EXPECT_FALSE(ExportBoardBmp(dialogs, picture));
  EXPECT_FALSE(fs::exists(home.path() / "q.bmp"));
  EXPECT_EQ(NewestDebugLine(), "#Cannot save file");
  EXPECT_EQ(view.infos.back(), "Cannot save file");
}

TEST_F(BoardExportTest, WriteFailureIsReported) {
  // The folder does not exist, so the write fails and is logged.
  dialogs.answer = home.path() / "no such folder" / "t.txt";
  EXPECT_FALSE(ExportBoardTxt(dialogs));
  EXPECT_EQ(NewestDebugLine(), "#Cannot save file");
}

}  // namespace
}  // namespace qv::test
