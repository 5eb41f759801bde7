/*
 * Tests for importing another program's history: the clone .INF format of 20-byte records, and
 * this program's own .DAT format framed by marker records. Each test writes bytes into the
 * fixture's home directory, runs ImportExternalHistoryFile or ImportCloneHistoryFile, then checks
 * the replaced list in HistoryEntries, the newest debug log line and the messages in view.infos.
 * SetUp puts in a two-game list and per-mode counts, so every refused import can be checked as
 * leaving both untouched.
 */
#include "history/HistoryImport.h"

#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "core/history/HistoryTestSupport.h"
#include "support/Fakes.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::Game;
using test::WriteBytes;

// The other program's record: month, day, year, clock, level, time played, 3BV, right clicks.
std::vector<uint8_t> CloneRecord(uint8_t level, uint16_t played, uint8_t hundredths, uint16_t bbbv,
                                 uint16_t rightClicks = 0, uint8_t day = 3) {
  // Bytes 13 to 16 and 19 are never set, so they keep 0xEE, and the decoder is expected to ignore
  // them. Multi-byte values are high byte first, as in year 2005 at bytes 2 and 3.
  std::vector<uint8_t> r(20, 0xEE);  // unused bytes filled
  r[0] = 7;
  r[1] = day;
  r[2] = 2005 >> 8;
  r[3] = 2005 & 0xFF;
  r[4] = 14;
  r[5] = 5;
  r[6] = 9;
  r[7] = level;
  r[8] = static_cast<uint8_t>(played >> 8);
  r[9] = static_cast<uint8_t>(played);
  r[10] = hundredths;
  r[11] = static_cast<uint8_t>(bbbv >> 8);
  r[12] = static_cast<uint8_t>(bbbv);
  r[17] = static_cast<uint8_t>(rightClicks >> 8);
  r[18] = static_cast<uint8_t>(rightClicks);
  return r;
}

class HistoryImportTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The imported paths live under home, so LastPath points there.
    Options.LastPath = home.path().string();
    test::SetHistory({Game(2, 77, 7), Game(2, 78, 8)});
    GamesPerMode = {5, 6, 7};
  }
  // A kept list still has the preset 78-second game in slot 1, and slot 2 is still empty; an
  // import replaces the list, so either check fails after any load.
  bool ListKept() const { return HistoryEntries[1].Seconds == 78 && HistoryEntries[2].Day == 0; }
  fs::path File(const char* name) const { return home.path() / name; }
  // The refusal text is the quoted path, a blank CRLF line, then the reason.
  std::string Refusal(const fs::path& p, const char* tail) const {
    return "File \"" + p.string() + "\"\r\n\r\n" + tail;
  }
};

TEST_F(HistoryImportTest, CloneRecordDecodesToTheClockForm) {
  // Level 2 expects Mode 1, so modes count from zero. The right clicks are 0x0100, and any nonzero
  // count is expected to give Style 1.
  const std::vector<uint8_t> r = CloneRecord(2, 41, 37, 120, 0x0100);
  WriteBytes(File("games.inf"), r);
  ImportExternalHistoryFile(File("games.inf"));
  const THistoryEntry& e = HistoryEntries[0];
  EXPECT_EQ(e.Mode, 1);
  // The stored seconds are 42, one above the 41 played. The rate still uses the played time: 120 /
  // 41.37 ≈ 2.90, which gives whole 2 and hundredths 90.
  EXPECT_EQ(e.Seconds, 42);
  EXPECT_EQ(e.Hundredths, 37);
  EXPECT_EQ(e.BBBV, 120);
  EXPECT_EQ(e.BBBVSWhole, 2);
  EXPECT_EQ(e.BBBVSHundredths, 90);
  EXPECT_EQ(e.Style, 1);
  EXPECT_EQ((std::array<int, 6>{e.Day, e.Month, e.Year, e.Hour, e.Minute, e.Second}),
            (std::array<int, 6>{3, 7, 2005, 14, 5, 9}));
  // The file held one record, so the preset games are gone and slot 1 is empty.
  EXPECT_EQ(HistoryEntries[1], THistoryEntry{});
  // The import leaves the per-mode counts alone.
  EXPECT_EQ(GamesPerMode, (std::array<uint32_t, 3>{5, 6, 7}));
  // The clone loader logs its own line, and the dispatcher's .inf line follows as the newest.
  EXPECT_TRUE(DebugLogContains("external clone history file loaded"));
  EXPECT_EQ(NewestDebugLine(), "external hisory inf file loaded");
  EXPECT_EQ(view.infos, std::vector<std::string>{Caption(kCapHistoryFileLoadSuccess)});
}

TEST_F(HistoryImportTest, CloneFileSizes) {
  std::vector<uint8_t> one = CloneRecord(1, 10, 0, 20, 0);
  std::vector<uint8_t> withTrailer = one;
  // 35 bytes is one record plus a 15-byte trailer and is accepted. 30 bytes fits neither form and
  // is refused below.
  withTrailer.resize(35, 0x55);  // one record and the 15-byte trailer
  std::vector<uint8_t> thirty = one;
  thirty.resize(30, 0);

  WriteBytes(File("a.inf"), withTrailer);
  ImportCloneHistoryFile(File("a.inf"));
  EXPECT_EQ(HistoryEndIndex(), 1u);
  // No right clicks, so Style 0.
  EXPECT_EQ(HistoryEntries[0].Style, 0);
  EXPECT_EQ(view.infos, std::vector<std::string>{Caption(kCapHistoryFileLoadSuccess)});

  // The list is restored so that ListKept can show the refusal left it alone.
  test::SetHistory({Game(2, 77, 7), Game(2, 78, 8)});
  view.infos.clear();
  WriteBytes(File("b.inf"), thirty);
  ImportCloneHistoryFile(File("b.inf"));
  EXPECT_TRUE(ListKept());  // a refused file changes nothing
  EXPECT_TRUE(DebugLogContains("#filesize error"));
  EXPECT_EQ(NewestDebugLine(), "external clone hisory file corrupted");
  EXPECT_EQ(view.infos, std::vector<std::string>{Refusal(
                            File("b.inf"), "is not a correct Gridprowler Clone History File (.INF)")});

  view.infos.clear();
  // Unlike the dispatcher, the clone importer reports a missing file.
  ImportCloneHistoryFile(File("none.inf"));
  EXPECT_EQ(view.infos, std::vector<std::string>{"File not found:\r\n" + File("none.inf").string()});
  EXPECT_TRUE(ListKept());
}

TEST_F(HistoryImportTest, CloneImportSkipsImpossibleRecords) {
  std::vector<uint8_t> bytes = CloneRecord(1, 10, 0, 20);
  // The bad records are, in order: day 0, level 4, level 0, 65535 seconds played and 100
  // hundredths. Each one is skipped alone, and the good records around it are still kept.
  for (const auto& bad :
       {CloneRecord(1, 10, 0, 20, 0, 0), CloneRecord(4, 10, 0, 20), CloneRecord(0, 10, 0, 20),
        CloneRecord(1, 65535, 0, 20), CloneRecord(1, 10, 100, 20)})
    bytes.insert(bytes.end(), bad.begin(), bad.end());
  const auto last = CloneRecord(3, 99, 0, 150);
  bytes.insert(bytes.end(), last.begin(), last.end());
  WriteBytes(File("c.inf"), bytes);
  ImportCloneHistoryFile(File("c.inf"));
  EXPECT_EQ(HistoryEndIndex(), 2u);
  // The last good record has level 3, so Mode 2.
  EXPECT_EQ(HistoryEntries[1].Mode, 2);
  EXPECT_TRUE(DebugLogContains("5 records with impossible values skipped"));
}

TEST_F(HistoryImportTest, OwnFormatImport) {
  std::vector<uint8_t> bytes = test::Markers();
  test::Append(bytes, EncodeHistoryRecord(Game(0, 12, 47, 31)));
  // A marker record between two games is dropped, so only the two games are listed.
  test::Append(bytes, HistoryMarkerRecords()[3]);
  test::Append(bytes, EncodeHistoryRecord(Game(1, 30, 0, 60)));
  WriteBytes(File("other.DAT"), bytes);
  // The own history file must keep its one byte, which shows the import fills only the list in
  // memory.
  WriteBytes(File("history.dat"), {1});  // the own file is not touched
  ImportExternalHistoryFile(File("other.DAT"));
  EXPECT_EQ(HistoryEndIndex(), 2u);
  EXPECT_EQ(HistoryEntries[0], Game(0, 12, 47, 31));
  EXPECT_EQ(HistoryEntries[1], Game(1, 30, 0, 60));
  EXPECT_EQ(GamesPerMode, (std::array<uint32_t, 3>{5, 6, 7}));
  EXPECT_EQ(NewestDebugLine(), "external hisory quorvex file loaded");
  EXPECT_EQ(view.infos, std::vector<std::string>{Caption(kCapHistoryFileLoadSuccess)});
  EXPECT_EQ(test::ReadBytes(File("history.dat")), std::vector<uint8_t>{1});

  view.infos.clear();
  // A file with only markers is a valid, empty history: the list ends up at zero and success is
  // still shown.
  WriteBytes(File("markers.dat"), test::Markers());
  ImportExternalHistoryFile(File("markers.dat"));
  EXPECT_EQ(HistoryEndIndex(), 0u);
  EXPECT_EQ(view.infos, std::vector<std::string>{Caption(kCapHistoryFileLoadSuccess)});
}

TEST_F(HistoryImportTest, RefusedFilesLeaveTheList) {
  std::vector<uint8_t> badSum = test::Markers();
  // A single flipped bit in the markers must fail the file's check.
  badSum[5] ^= 1;
  WriteBytes(File("bad.dat"), badSum);
  // The configuration file name is refused even though its content is valid markers.
  WriteBytes(File("QuorVex.dat"), test::Markers());  // the configuration file, even when valid
  WriteBytes(File("history.txt"), test::Markers());
  const char* own = "is not a correct Gridprowler Quorvex History File (.DAT)";
  struct Case {
    const char* name;
    const char* log;
    const char* tail;
  } cases[] = {
      {"bad.dat", "external quorvex history file corrupted", own},
      {"QuorVex.dat", "external quorvex history file corrupted", own},
      {"history.txt", "external hisory unknown file dismissed",
       "is not a Supported History File (.DAT or .INF)"},
  };
  for (const Case& c : cases) {
    view.infos.clear();
    ImportExternalHistoryFile(File(c.name));
    EXPECT_TRUE(ListKept()) << c.name;
    EXPECT_EQ(NewestDebugLine(), c.log) << c.name;
    EXPECT_EQ(view.infos, std::vector<std::string>{Refusal(File(c.name), c.tail)}) << c.name;
  }
  view.infos.clear();
  // The dispatcher shows nothing for a missing file, unlike ImportCloneHistoryFile.
  ImportExternalHistoryFile(File("absent.dat"));  // a vanished choice ends silently
  EXPECT_TRUE(view.infos.empty());
  EXPECT_TRUE(ListKept());
}

TEST_F(HistoryImportTest, InfExtensionDecidesTheFormatWhateverTheContent) {
  // The .inf extension sends the file to the clone loader. 154 bytes is 7 records with 14 bytes
  // over, so a size error is logged, yet the newest log line is still the .inf loaded line.
  WriteBytes(File("history.inf"), test::Markers());  // 154 bytes: 7 records and 14 over
  ImportExternalHistoryFile(File("history.inf"));
  EXPECT_TRUE(DebugLogContains("#filesize error"));
  EXPECT_EQ(NewestDebugLine(), "external hisory inf file loaded");
}

TEST_F(HistoryImportTest, CloneImportStopsAtCapacity) {
  std::vector<uint8_t> bytes;
  const std::vector<uint8_t> r = CloneRecord(1, 10, 0, 20);
  for (uint32_t i = 0; i < kHistoryCapacity + 3; ++i) bytes.insert(bytes.end(), r.begin(), r.end());
  WriteBytes(File("big.inf"), bytes);
  ImportCloneHistoryFile(File("big.inf"));
  EXPECT_EQ(HistoryEndIndex(), kHistoryCapacity);
  // The slot at kHistoryCapacity stays empty, and the three extra records are counted in the log.
  EXPECT_EQ(HistoryEntries[kHistoryCapacity], THistoryEntry{});
  EXPECT_TRUE(DebugLogContains("3 later games not listed"));
}

}  // namespace
}  // namespace qv
