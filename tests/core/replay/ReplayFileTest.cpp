/*
 * Checks how a finished game is turned into replay bytes and saved. BuildReplayFile assembles the
 * file from the board, the options, an info text and the recorded events, while SaveReplay writes
 * it to disk and reports through the debug protocol, the message view and the counters window. The
 * tests compare against golden files, check the event record codec and the text digests, and check
 * the name cut and the free noise bytes. They also check that a failed or refused save leaves no
 * file behind. The scripted random source fixes the noise bytes so golden output can match.
 */
#include "replay/ReplayFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "ReplayFixtures.h"
#include "base/CountersWindowOps.h"
#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "support/TestFiles.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class ReplayFileTest : public CoreTest {};

// Turns each char into its unsigned byte value, so comparisons with integer lists do not depend on
// whether char is signed.
std::vector<int> Bytes(const std::string& s) {
  return std::vector<int>(reinterpret_cast<const unsigned char*>(s.data()),
                          reinterpret_cast<const unsigned char*>(s.data()) + s.size());
}

TEST_F(ReplayFileTest, WritesTheGoldenFilesByteForByte) {
  SetCustomGoldenGame();
  PushGoldenRandom(random);
  const fs::path custom = home.path() / "custom.qvf";
  ASSERT_TRUE(SaveReplay(custom));
  EXPECT_EQ(ReadBytes(custom), ReadBytes(GoldenDir() / "custom.qvf"));
  EXPECT_EQ(NewestDebugLine(), "replay saved");

  ResetSharedState();
  // ResetSharedState clears the globals, so the scripted random source is installed again and
  // refilled with the same values before the second golden game.
  SetRandom(&random);
  random = ScriptedRandom();
  SetBeginnerGoldenGame();
  PushGoldenRandom(random);
  EXPECT_EQ(BuildReplayFile("[a|b|HS|B3T3,07]"), ReadBytes(GoldenDir() / "beginner.qvf"));
}

TEST_F(ReplayFileTest, InfoTextsCarryStampsCountsAndTime) {
  SetCustomGoldenGame();
  // The replay text carries solved and total 3BV ("B5/7"), the high-score text only the board's
  // 3BV ("B7") after an "HS" tag, and both use the comma separator from Options.
  EXPECT_EQ(ReplayInfoText(), "[S 15.03.2024 14:30:15.250|E 15.03.2024 14:30:27.500|B5/7T12,34]");
  EXPECT_EQ(HighScoreInfoText(), "[S 15.03.2024 14:30:15.250|E 15.03.2024 14:30:27.500|HS|B7T12,34]");
}

TEST_F(ReplayFileTest, EventCodecFollowsTheRecordLayout) {
  SetEvents({{12, 34, 300, 100, LD}, {999, 99, 0x1234, 0xABCD, MU}, {0, 0, 0, 0, 0}});
  EXPECT_EQ(Bytes(EncodeReplayEvent(0)), (std::vector<int>{3, 1, 12, 44, 34, 0, 0, 100}));
  EXPECT_EQ(Bytes(EncodeReplayEvent(1)), (std::vector<int>{65, 0x12, 999 & 255, 0x34, 99, 0xAB, 3, 0xCD}));
  EXPECT_EQ(Bytes(EncodeReplayEvent(2)), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0}));
  // An index past the buffer encodes like an all-zero slot.
  EXPECT_EQ(Bytes(EncodeReplayEvent(kReplayEventSlots)), Bytes(EncodeReplayEvent(2)));

  // Every flag survives the round trip; bit 0 is ignored and only set flags are written.
  const TReplayEvent original = ReplayEventBuffer[1];
  // Each flag is tried alone, so a bit that lands in the wrong field cannot be hidden by another
  // flag.
  for (uint8_t flag : {LD, LU, RD, RU, MD, MU}) {
    SetEvents({{7, 8, 9, 10, flag}});
    const std::string rec = EncodeReplayEvent(0);
    const TReplayEvent want = ReplayEventBuffer[0];
    ReplayEventBuffer[0] = {};
    DecodeReplayEvent(rec, 0);
    EXPECT_EQ(ReplayEventBuffer[0], want) << int(flag);
  }
  ReplayEventBuffer[1] = original;
  DecodeReplayEvent("1234567", 1);  // a short text leaves the slot alone
  // The record must be exactly eight bytes: nine is refused just like seven.
  DecodeReplayEvent("123456789", 1);
  EXPECT_EQ(ReplayEventBuffer[1], original);
  DecodeReplayEvent(EncodeReplayEvent(0), kReplayEventSlots);  // beyond the array: ignored
}

TEST_F(ReplayFileTest, DigestsAndShiftedFields) {
  // Each byte is weighted by its 1-based position: 97 * 1 + 98 * 2 = 293.
  EXPECT_EQ(Bytes(DigestText(TextDigest("ab"))), (std::vector<int>{5, 12, 6}));  // 293
  EXPECT_EQ(Bytes(DigestText(TextDigest(""))), (std::vector<int>{3}));
  // Read as signed, the bytes would give a negative sum, so 255 * 1 + 255 * 2 = 765 shows they are
  // unsigned.
  EXPECT_EQ(TextDigest("\xff\xff"), 255u * 1 + 255u * 2);  // bytes count unsigned
  // ByteSum adds bytes without weights: 255 + 1 = 256.
  EXPECT_EQ(ByteSum("\xff\x01"), 256u);
  EXPECT_EQ(CanonicalCellValue(cellOpen0), 1);
  EXPECT_EQ(CanonicalCellValue(cellOpen8), 9);
  EXPECT_EQ(CanonicalCellValue(cellMine), 10);
  // A flag is stored as a closed cell with no mine, which has the same value as an open zero cell.
  EXPECT_EQ(CanonicalCellValue(cellFlag), 1);

  // 70,000 events are stored as N = 70,005: bytes 0, 1, 17, 117 shifted.
  SetBeginnerGoldenGame();
  ReplayEventCount = 70000;
  const std::string file = BuildReplayFile("");
  // The count field follows the board digest, whose length depends on the board, so the offset is
  // computed instead of fixed.
  const size_t at = 1 + 4 + 1 + 20 + DigestText(BoardDigest(SolutionBoard, 8, 8)).size();
  EXPECT_EQ(Bytes(file.substr(at, 4)), (std::vector<int>{211, 212, 228, 72}));
}

TEST_F(ReplayFileTest, CustomSizeAndWrappedNameBytes) {
  SetBoard(gmCustom, 29, 29, {});
  MineCount = 500;
  // The mines fill the 30-wide rows in order, from row 0 up to part of row 16.
  for (int i = 0; i < 500; ++i) SolutionBoard(i % 30, i / 30) = cellMine;
  Options.UserIDText = " a";
  const std::string file = BuildReplayFile("");
  // The mine count 500 is written as two bytes, 1 * 256 + 244.
  EXPECT_EQ(Bytes(file.substr(5, 5)), (std::vector<int>{6, 29, 29, 1, 244}));
  // Name bytes are stored 45 lower, modulo 256, so the blank (32) becomes 243.
  const size_t name = file.find(static_cast<char>(243));  // the blank, shifted
  ASSERT_NE(name, std::string::npos);
  EXPECT_EQ(static_cast<uint8_t>(file[name - 1]), 2);  // the name length
  EXPECT_EQ(static_cast<uint8_t>(file[name + 1]), 'a' - 45);
}

TEST_F(ReplayFileTest, LongNamesAreCutAtACharacterBoundary) {
  std::string name(254, 'x');
  name += "\xc3\xa9\xc3\xa9";  // 258 bytes; byte 255 would split the first character
  EXPECT_EQ(ReplayStoredName(name), std::string(254, 'x'));
  // Plain ASCII is cut at exactly 255 bytes.
  EXPECT_EQ(ReplayStoredName(std::string(300, 'y')), std::string(255, 'y'));
  EXPECT_EQ(ReplayStoredName("short"), "short");
}

TEST_F(ReplayFileTest, TwoSavesDifferOnlyInNoiseAndChecksum) {
  SetCustomGoldenGame();
  const std::string a = BuildReplayFile(ReplayInfoText());
  const std::string b = BuildReplayFile(ReplayInfoText());
  // The events start after the info text and its digest.
  const size_t events = a.find("]") + 1 + DigestText(TextDigest(ReplayInfoText().c_str())).size();
  // Bytes 1 to 4 come from the random source, so two saves differ there.
  EXPECT_NE(a.substr(1, 4), b.substr(1, 4));
  EXPECT_EQ(a.substr(5, events - 5), b.substr(5, events - 5));
  // The custom game's six events plus six closing records make 12 records of 8 bytes each.
  EXPECT_EQ(a.substr(events, 12 * 8), b.substr(events, 12 * 8));
}

struct GreenView : ICountersWindowOps {
  int greens = 0;
  // Counts only the calls that turn the border green.
  void SetGreen(bool green) override { greens += green; }
};

TEST_F(ReplayFileTest, AidOptionsWriteNothingAndASaveTurnsTheCountersGreen) {
  GreenView counters;
  TScopedInstall installedCounters(SetCountersWindowOps, &counters);
  Options.doShowCntGreenBorder = true;
  SetCustomGoldenGame();
  Options.doShowMinesPos = true;
  // With doShowMinesPos set, the save is refused before anything happens: no file, no log line, no
  // message, no green border.
  EXPECT_FALSE(SaveReplay(home.path() / "x.qvf"));
  EXPECT_FALSE(fs::exists(home.path() / "x.qvf"));
  EXPECT_EQ(NewestDebugLine(), "");
  EXPECT_TRUE(view.infos.empty());
  EXPECT_EQ(counters.greens, 0);
  Options.doShowMinesPos = false;
  EXPECT_TRUE(SaveReplay(home.path() / "x.qvf"));
  // A successful save turns the border green exactly once.
  EXPECT_EQ(counters.greens, 1);
}

TEST_F(ReplayFileTest, FailedWriteLeavesNoFileAndIsReported) {
  SetCustomGoldenGame();
  // A missing folder makes the write fail; this is logged as a fatal error and shown in one
  // message.
  EXPECT_FALSE(SaveReplay(home.path() / "missing" / "x.qvf"));
  EXPECT_EQ(NewestDebugLine(), "fatal error: file/memory access violation");
  ASSERT_EQ(view.infos.size(), 1u);

  // A board that does not match its mine count cannot be stored: nothing is written.
  MineCount = 4;
  // The board has three mines while MineCount says 4, so the file is not built.
  EXPECT_FALSE(SaveReplay(home.path() / "y.qvf"));
  EXPECT_FALSE(fs::exists(home.path() / "y.qvf"));

  // An existing file is replaced whole, and no temporary file stays behind.
  MineCount = 3;
  WriteBytes(home.path() / "z.qvf", std::string(100000, 'q'));
  ASSERT_TRUE(SaveReplay(home.path() / "z.qvf"));
  EXPECT_EQ(ReadBytes(home.path() / "z.qvf").substr(0, 1), "+");
  // The folder holds only z.qvf afterwards, so the temporary file was renamed or removed.
  EXPECT_EQ(std::distance(fs::directory_iterator(home.path()), fs::directory_iterator()), 1);

  // A name of the full 255 bytes still leaves room for the temporary file.
  const fs::path longest = home.path() / (std::string(251, 'n') + ".qvf");
  // 251 + 4 = 255 bytes, the longest name the test uses.
  EXPECT_TRUE(SaveReplay(longest));
  EXPECT_TRUE(fs::exists(longest));
}

TEST_F(ReplayFileTest, AFolderThatCannotTakeTheFileFailsCleanly) {
  SetCustomGoldenGame();
  // A regular file where the folder should be: no file can be made in it.
  WriteBytes(home.path() / "ro", "a file");
  EXPECT_FALSE(SaveReplay(home.path() / "ro" / "x.qvf"));
  // The file standing where the folder should be keeps its content.
  EXPECT_EQ(ReadBytes(home.path() / "ro"), "a file");
  // A file system that fills up during the write leaves no file behind.
  fs::create_directory(home.path() / "full");
  {
    // TFileSizeLimit caps file size only inside this scope, so the write fails part way.
    test::TFileSizeLimit full(64);
    EXPECT_FALSE(SaveReplay(home.path() / "full" / "x.qvf"));
  }
  // Nothing is left of the partial write.
  EXPECT_TRUE(fs::is_empty(home.path() / "full"));
}

}  // namespace
}  // namespace qv::test
