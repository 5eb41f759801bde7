#include "history/HistoryFile.h"

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <random>

#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "base/SafeFile.h"
#include "core/history/HistoryTestSupport.h"
#include "engine/GameState.h"
#include "history/HistoryRecordCheck.h"
#include "support/Fakes.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::Append;
using test::Game;
using test::Markers;
using test::ReadBytes;
using test::WriteBytes;

const std::vector<uint8_t> kExample = {0x35, 0xD5, 0xA8, 0x00, 0x0E, 0x84, 0x0C,
                                       0x07, 0x1F, 0x84, 0x00, 0x88, 0x03, 0xAD};

class HistoryFileTest : public test::HistoryFolderTest {
 protected:
  void SetUp() override {
    HistoryFolderTest::SetUp();
    localTime.now = {2005, 7, 3, 0, 14, 5, 9, 0};
    GameMode = gmBeginner;
    GameClock = {12, 47};
    Board3BV = 31;
    RightClicks = 1;
  }
  fs::path Dat() const { return home.path() / "history.dat"; }
  fs::path Tmp() const { return home.path() / "history.tmp"; }
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& f : fs::directory_iterator(home.path())) names.push_back(f.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // A marker in the list before a load, to see whether the load replaced it.
  void PlantSentinel() { test::SetHistory({Game(2, 77, 7)}); }
  bool SentinelKept() const { return HistoryEntries[0].Seconds == 77 && HistoryEntries[1].Day == 0; }
};

TEST_F(HistoryFileTest, ExampleRecordEncodesAndDecodes) {
  THistoryEntry e = Game(0, 12, 47, 31);
  const THistoryFileRecord r = EncodeHistoryRecord(e);
  EXPECT_EQ(std::vector<uint8_t>(r.begin(), r.end()), kExample);
  const THistoryEntry back = DecodeHistoryRecord(r.data());
  EXPECT_EQ(back, e);
  EXPECT_EQ(back.BBBVSWhole, 2);
  EXPECT_EQ(back.BBBVSHundredths, 70);

  e.Style = 0;  // non-flagging: hour byte + 100, true hour back
  const THistoryFileRecord nf = EncodeHistoryRecord(e);
  EXPECT_EQ(nf[4], 114);
  EXPECT_EQ(DecodeHistoryRecord(nf.data()), e);
}

// A shorter or empty file after a longer one lists only its own games: the
// entries of the longer list after the new end are zero again.
TEST_F(HistoryFileTest, LoadsListOnlyTheFileAsItIsNow) {
  const auto file = [](size_t games) {
    std::vector<uint8_t> bytes = Markers();
    for (size_t i = 0; i < games; ++i)
      Append(bytes, EncodeHistoryRecord(Game(static_cast<uint8_t>(i % 3), static_cast<uint16_t>(10 + i), 0)));
    return bytes;
  };
  for (size_t games : {40, 3, 0, 40, 1}) {
    SCOPED_TRACE(games);
    WriteBytes(Dat(), file(games));
    LoadHistoryFile();
    EXPECT_EQ(HistoryEndIndex(), games);
    if (games > 0) {
      EXPECT_EQ(HistoryEntries[games - 1].Seconds, 10 + games - 1);
    }
    for (size_t i = games; i < 41; ++i) ASSERT_EQ(HistoryEntries[i], THistoryEntry{}) << i;
  }
}

// Loading again is skipped only while the list is what the file would give:
// the same file version, written long enough ago that a later write must
// change its time, and no writer of the list since. Anything else reads the
// file again.
TEST_F(HistoryFileTest, LoadAgainSkipsOnlyAnUnchangedFileUnderAnUntouchedList) {
  const std::vector<THistoryEntry> games = {Game(0, 10, 0), Game(1, 50, 5), Game(2, 99, 9)};
  const auto writeOld = [&](const std::vector<THistoryEntry>& list) {
    std::vector<uint8_t> bytes;
    for (const THistoryEntry& e : list) Append(bytes, EncodeHistoryRecord(e));
    ASSERT_TRUE(WriteFileSafely(Dat(), ByteView(bytes)));
    test::WrittenLongAgo(Dat());
  };
  struct Case {
    const char* what;
    std::function<void()> between;
    bool readAgain;
    size_t listed;  // games listed after the second load
  };
  const Case cases[] = {
      {"nothing", [] {}, false, 3},
      {"a playback win counted", [] { ++GamesPerMode[0]; }, false, 3},
      {"stale history.tmp",
       [&] {
         WriteBytes(Tmp(), {1, 2, 3});
       },
       false, 3},
      {"a win not logged to the file", [] { AppendHistoryEntry(); }, true, 3},
      {"an import replaced the list", [] { test::SetHistory({Game(2, 5, 0)}); }, true, 3},
      {"the list cleared", [] { ClearHistoryEntries(); }, true, 3},
      {"the file replaced", [&] { writeOld({Game(0, 10, 0)}); }, true, 1},
      {"the file rewritten in place, same size",
       [&] {
         std::vector<uint8_t> bytes = ReadBytes(Dat());
         std::copy_n(EncodeHistoryRecord(Game(0, 11, 0)).begin(), 14, bytes.begin());
         WriteBytes(Dat(), bytes);
       },
       true, 3},
      {"the file removed", [&] { fs::remove(Dat()); }, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeOld(games);  // a new file: read at the first load
    LoadHistoryFile();
    ClearDebugProtocol();
    ASSERT_EQ(HistoryEndIndex(), 3u);
    ASSERT_EQ(GamesPerMode, (std::array<uint32_t, 3>{1, 1, 1}));
    c.between();
    LoadHistoryFile();
    EXPECT_EQ(DebugLogContains("not read again"), !c.readAgain);
    EXPECT_EQ(HistoryEndIndex(), c.listed);
    EXPECT_EQ(GamesPerMode[0] + GamesPerMode[1] + GamesPerMode[2], c.listed);
    EXPECT_FALSE(fs::exists(Tmp()));
  }
  // A file written just now could be written again without a new time: it
  // is read at every load.
  WriteBytes(Dat(), ReadBytes(Dat()));
  LoadHistoryFile();
  ClearDebugProtocol();
  LoadHistoryFile();
  EXPECT_FALSE(DebugLogContains("not read again"));
}

// The checksum as the file format defines it, over every byte value.
TEST_F(HistoryFileTest, ChecksumIsTheSumOfSquaresAndBytes) {
  std::mt19937 rng(3);
  for (int round = 0; round < 2000; ++round) {
    std::array<uint8_t, 12> bytes{};
    for (uint8_t& b : bytes) b = round < 256 ? static_cast<uint8_t>(round) : static_cast<uint8_t>(rng());
    uint32_t s = 19;
    for (const uint8_t c : bytes) s += c * c + c;
    const std::array<uint8_t, 2> want = {static_cast<uint8_t>(s >> 8 & 0xFF), static_cast<uint8_t>(s & 0xFF)};
    ASSERT_EQ(HistoryRecordChecksum(bytes), want) << round;
  }
}

TEST_F(HistoryFileTest, EveryMarkerAndOnlyAMarkerIsDropped) {
  for (const THistoryFileRecord& m : HistoryMarkerRecords()) {
    EXPECT_TRUE(IsHistoryMarker(m.data()));
    EXPECT_EQ(PossibleRecordMode(m.data()), 3) << "a load counts a possible game without the marker test";
    for (size_t at : {1, 11}) {
      THistoryFileRecord changed = m;
      changed[at] ^= 1;
      EXPECT_FALSE(IsHistoryMarker(changed.data())) << at;
    }
  }
  // A game on the 31st of a beginner month begins with the first marker's 'Q'.
  const THistoryFileRecord game = EncodeHistoryRecord(Game(0, 12, 47, 31, 31));
  ASSERT_EQ(game[0], HistoryMarkerRecords()[0][0]);
  EXPECT_FALSE(IsHistoryMarker(game.data()));
}

TEST_F(HistoryFileTest, RateIsExactTruncatedAndSaturated) {
  struct Case {
    uint16_t bbbv, seconds;
    uint8_t hundredths, whole, frac;
  } cases[] = {
      {31, 12, 47, 2, 70},    {120, 42, 37, 2, 90},      // 120 / 41.37 = 2.9006
      {29, 1, 29, 100, 0},    {1, 4, 0, 0, 33},          // exact quotient; 1/3
      {50, 1, 0, 0, 0},       {50, 0, 50, 0, 0},         // no or negative elapsed time
      {65535, 1, 1, 255, 99}, {256, 2, 0, 255, 99},      // too fast for one byte
      {255, 2, 0, 255, 0},    {65535, 65535, 99, 1, 0},  // the largest inputs
  };
  for (const Case& c : cases) {
    const THistoryEntry e = Game(0, c.seconds, c.hundredths, c.bbbv);
    EXPECT_EQ(e.BBBVSWhole, c.whole) << c.bbbv << " in " << c.seconds << "." << int(c.hundredths);
    EXPECT_EQ(e.BBBVSHundredths, c.frac) << c.bbbv << " in " << c.seconds << "." << int(c.hundredths);
  }
}

TEST_F(HistoryFileTest, ValidityOfFiles) {
  std::vector<uint8_t> games = Markers();
  Append(games, EncodeHistoryRecord(Game(1, 50, 0)));
  std::vector<uint8_t> markerChanged = games, gameChanged = games, checksumChanged = games;
  markerChanged[20] ^= 1;
  gameChanged[11 * 14 + 3] ^= 0x10;
  checksumChanged.back() ^= 1;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool valid, sizeMessage;
  } cases[] = {
      {"empty", {}, true, false},
      {"markers only", Markers(), true, false},
      {"markers and a game", games, true, false},
      {"15 bytes", std::vector<uint8_t>(kExample.begin(), kExample.end()), false, true},
      {"changed marker byte", markerChanged, false, false},
      {"changed game byte", gameChanged, false, false},
      {"changed checksum", checksumChanged, false, false},
  };
  cases[3].bytes.push_back(0);
  for (const Case& c : cases) {
    view.infos.clear();
    WriteBytes(Dat(), c.bytes);
    EXPECT_EQ(CheckHistoryFile(), c.valid) << c.name;
    EXPECT_EQ(view.infos.size(), c.sizeMessage ? 1u : 0u) << c.name;
  }
  fs::remove(Dat());
  EXPECT_FALSE(CheckHistoryFile());
  EXPECT_TRUE(view.infos.empty());
}

TEST_F(HistoryFileTest, LoadDecodesGamesDropsMarkersAndCountsLevels) {
  std::vector<uint8_t> bytes = Markers();
  const THistoryEntry a = Game(0, 12, 47, 31), b = Game(2, 100, 5, 200, 31, 0), c = Game(1, 1, 0, 10);
  Append(bytes, EncodeHistoryRecord(a));
  Append(bytes, HistoryMarkerRecords()[10]);  // a marker anywhere is dropped
  Append(bytes, EncodeHistoryRecord(b));
  Append(bytes, EncodeHistoryRecord(c));
  Append(bytes, EncodeHistoryRecord(b));
  WriteBytes(Dat(), bytes);
  test::SetHistory(std::vector<THistoryEntry>(10, Game(1, 5, 5)));

  LoadHistoryFile();
  const std::vector<THistoryEntry> want = {a, b, c, b};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(HistoryEntries[i], want[i]) << i;
  EXPECT_EQ(HistoryEntries[4], THistoryEntry{});
  EXPECT_EQ(HistoryEntries[9], THistoryEntry{});  // the whole list was zeroed
  EXPECT_EQ(GamesPerMode, (std::array<uint32_t, 3>{1, 1, 2}));
  EXPECT_EQ(HistoryEntries[2].BBBVSWhole, 0);  // clock 1.00
  EXPECT_EQ(ReadBytes(Dat()), bytes);
  EXPECT_TRUE(view.infos.empty());
}

TEST_F(HistoryFileTest, LoadSkipsImpossibleRecordsWithoutCuttingTheList) {
  std::vector<uint8_t> bytes;
  Append(bytes, EncodeHistoryRecord(Game(0, 10, 0)));
  THistoryEntry bad = Game(0, 10, 0);
  bad.Day = 0;  // would end the list
  Append(bytes, EncodeHistoryRecord(bad));
  bad = Game(0, 10, 0);
  bad.Month = 13;
  Append(bytes, EncodeHistoryRecord(bad));
  bad = Game(0, 10, 0);
  bad.Hour = 24;
  Append(bytes, EncodeHistoryRecord(bad));
  THistoryFileRecord r = EncodeHistoryRecord(Game(0, 10, 0));
  r[0] = 10;   // level byte below 50: no level
  r[4] = 205;  // and an hour byte beyond the style flag
  const auto sum = HistoryRecordChecksum(std::span<const uint8_t, 12>(r.data(), 12));
  r[12] = sum[0];
  r[13] = sum[1];
  Append(bytes, r);
  Append(bytes, EncodeHistoryRecord(Game(2, 20, 0)));
  WriteBytes(Dat(), bytes);

  LoadHistoryFile();
  EXPECT_EQ(HistoryEndIndex(), 2u);
  EXPECT_EQ(HistoryEntries[1].Mode, 2);
  EXPECT_EQ(GamesPerMode, (std::array<uint32_t, 3>{1, 0, 1}));
  EXPECT_TRUE(DebugLogContains("4 records with impossible values skipped"));
}

TEST_F(HistoryFileTest, LoadStopsAtCapacityWithALogLine) {
  std::vector<uint8_t> bytes;
  bytes.reserve((kHistoryCapacity + 2) * 14);
  for (uint32_t i = 0; i < kHistoryCapacity + 2; ++i)
    Append(bytes, EncodeHistoryRecord(Game(i % 3, static_cast<uint16_t>(i % 900 + 2), 0)));
  WriteBytes(Dat(), bytes);
  for (const bool emptyList : {true, false}) {  // loaded into an empty list, or over games
    SCOPED_TRACE(emptyList);
    if (!emptyList) PlantSentinel();
    ClearDebugProtocol();
    LoadHistoryFile();
    EXPECT_EQ(HistoryEndIndex(), kHistoryCapacity);
    const uint32_t last = kHistoryCapacity - 1;
    EXPECT_EQ(HistoryEntries[last], Game(last % 3, static_cast<uint16_t>(last % 900 + 2), 0));
    EXPECT_EQ(HistoryEntries[kHistoryCapacity], THistoryEntry{});
    EXPECT_EQ(GamesPerMode[0] + GamesPerMode[1] + GamesPerMode[2], kHistoryCapacity + 2);
    EXPECT_TRUE(DebugLogContains("2 later games not listed"));
  }
}

// A load counts a record by its bytes alone: the level it finds must be the
// one decoding and the plausibility test give, for every value of every byte
// of a record and for random records.
TEST_F(HistoryFileTest, PossibleRecordModeAgreesWithTheDecodedEntry) {
  const auto decodedMode = [](const uint8_t* r) {
    const THistoryEntry e = DecodeHistoryFields(r);
    return IsPossibleHistoryEntry(e) ? e.Mode : uint8_t{3};
  };
  for (const THistoryEntry& base : {Game(0, 12, 47, 31), Game(2, 999, 99, 5, 31, 0)}) {
    THistoryFileRecord r = EncodeHistoryRecord(base);
    for (size_t pos = 0; pos < 12; ++pos) {
      const uint8_t kept = r[pos];
      for (unsigned v = 0; v < 256; ++v) {
        r[pos] = static_cast<uint8_t>(v);
        ASSERT_EQ(PossibleRecordMode(r.data()), decodedMode(r.data())) << "byte " << pos << " = " << v;
      }
      r[pos] = kept;
    }
  }
  std::mt19937 rng(11);
  std::uniform_int_distribution<unsigned> byte(0, 255);
  THistoryFileRecord r{};
  for (int i = 0; i < 200000; ++i) {
    for (uint8_t& b : r) b = static_cast<uint8_t>(byte(rng));
    ASSERT_EQ(PossibleRecordMode(r.data()), decodedMode(r.data())) << i;
  }
}

// A load checks and counts the file; its games are read in when the list is
// first read, from the version the load checked, even when the file was
// replaced in between. A writer that replaces the whole list first drops
// them; one that adds to it keeps them.
TEST_F(HistoryFileTest, LoadedGamesAreReadInFromTheCheckedFileWhenFirstListed) {
  const std::vector<THistoryEntry> games = {Game(0, 10, 0), Game(1, 50, 5), Game(2, 99, 9)};
  std::vector<uint8_t> loaded = Markers();
  for (const THistoryEntry& e : games) Append(loaded, EncodeHistoryRecord(e));
  std::vector<uint8_t> other;
  Append(other, EncodeHistoryRecord(Game(2, 7, 0)));
  struct Case {
    const char* what;
    std::function<void()> after;
    std::vector<THistoryEntry> first;  // the games the list starts with
    size_t listed;
  };
  const Case cases[] = {
      {"nothing", [] {}, games, 3},
      {"a win listed", [] { AppendHistoryEntry(); }, games, 4},
      {"the list cleared", [] { ClearHistoryEntries(); }, {}, 0},
      {"an import replaced the list", [] { test::SetHistory({Game(1, 5, 0)}); }, {Game(1, 5, 0)}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlantSentinel();
    WriteBytes(Dat(), loaded);
    LoadHistoryFile();
    EXPECT_TRUE(HistoryEntries.Pending());
    EXPECT_EQ(GamesPerMode, (std::array<uint32_t, 3>{1, 1, 1}));
    const fs::path replacement = home.path() / "replacement.dat";
    WriteBytes(replacement, other);
    fs::rename(replacement, Dat());
    c.after();
    ASSERT_EQ(HistoryEndIndex(), c.listed);
    EXPECT_EQ(std::vector<THistoryEntry>(HistoryEntries.begin(), HistoryEntries.begin() + c.first.size()),
              c.first);
    EXPECT_FALSE(HistoryEntries.Pending());
  }
}

// A file changed in place after the load checked it (same inode, so the load's
// open file sees the change) is loaded again when the list is first read,
// whether it had been written long before the load or just before, also
// when the writer puts its modification time back as it was: the list
// shows only checked games, a damaged file is moved aside and named,
// and the counters agree with the list. The first listing comes from the
// statistics window's load, from a read of the list, or from a win (counted,
// then appended to the file and the list: listed once).
TEST_F(HistoryFileTest, AFileChangedInPlaceBeforeTheFirstListingIsLoadedAgain) {
  std::vector<uint8_t> loaded = Markers();
  for (const THistoryEntry& e : {Game(0, 10, 0), Game(1, 50, 5), Game(2, 99, 9)})
    Append(loaded, EncodeHistoryRecord(e));
  const fs::path movedAside = home.path() / "history_corrupt_14h5h9s-3d7m2005y.dat";
  struct Change {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
    std::vector<THistoryEntry> listed;  // the games of the file as changed; none: damaged
  };
  const Change changes[] = {
      {"a byte flipped", [](std::vector<uint8_t>& b) { b[b.size() - 20] ^= 0x10; }, {}},
      {"a game rewritten as another level",
       [](std::vector<uint8_t>& b) {
         const THistoryFileRecord r = EncodeHistoryRecord(Game(2, 10, 0));
         std::copy(r.begin(), r.end(), b.end() - 42);
       },
       {Game(2, 10, 0), Game(1, 50, 5), Game(2, 99, 9)}},
      {"two games swapped",
       [](std::vector<uint8_t>& b) { std::swap_ranges(b.end() - 28, b.end() - 14, b.end() - 14); },
       {Game(0, 10, 0), Game(2, 99, 9), Game(1, 50, 5)}},
  };
  enum class TFirst { StatisticsLoad, ListRead, Win };
  enum class TWritten { LongAgo, LongAgoTimeKept, JustBefore, JustBeforeTimeKept };
  std::vector<std::pair<TFirst, TWritten>> ways;
  for (const TFirst first : {TFirst::StatisticsLoad, TFirst::ListRead, TFirst::Win})
    for (const TWritten written :
         {TWritten::LongAgo, TWritten::LongAgoTimeKept, TWritten::JustBefore, TWritten::JustBeforeTimeKept})
      ways.push_back({first, written});
  for (const Change& c : changes) {
    for (const auto& [first, written] : ways) {
      SCOPED_TRACE(std::string(c.what) + ", first listing " + std::to_string(static_cast<int>(first)) +
                   ", written " + std::to_string(static_cast<int>(written)));
      fs::remove_all(home.path());
      fs::create_directory(home.path());
      view.infos.clear();
      WriteBytes(Dat(), loaded);
      if (written == TWritten::LongAgo || written == TWritten::LongAgoTimeKept) test::WrittenLongAgo(Dat());
      const fs::file_time_type checkedTime = fs::last_write_time(Dat());
      LoadHistoryFile();
      ASSERT_TRUE(HistoryEntries.Pending());
      std::vector<uint8_t> bytes = loaded;
      c.change(bytes);
      std::ofstream(Dat(), std::ios::binary | std::ios::in | std::ios::out)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      if (written == TWritten::LongAgoTimeKept || written == TWritten::JustBeforeTimeKept)
        fs::last_write_time(Dat(), checkedTime);
      std::vector<THistoryEntry> want = c.listed;
      if (first == TFirst::StatisticsLoad) LoadHistoryFile();
      if (first == TFirst::Win) {
        ++GamesPerMode[GameMode];
        EXPECT_TRUE(AppendHistoryRecord());
        AppendHistoryEntry();
        want.push_back(Game(0, 12, 47, 31));
      }
      const uint32_t n = HistoryEndIndex();
      EXPECT_EQ(std::vector<THistoryEntry>(HistoryEntries.begin(), HistoryEntries.begin() + n), want);
      std::array<uint32_t, 3> counts{};
      for (const THistoryEntry& e : want) ++counts[e.Mode];
      EXPECT_EQ(GamesPerMode, counts);
      const bool damaged = c.listed.empty();
      EXPECT_EQ(fs::exists(movedAside), damaged);
      if (damaged) {
        EXPECT_EQ(ReadBytes(movedAside), bytes);
        EXPECT_EQ(view.infos, std::vector<std::string>{"History file corrupted. File has been renamed to "
                                                       "\"history_corrupt_14h5h9s-3d7m2005y.dat\""});
      }
    }
  }
}

TEST_F(HistoryFileTest, LoadOfMissingFileCreatesAnEmptyOneQuietly) {
  PlantSentinel();
  LoadHistoryFile();
  EXPECT_TRUE(SentinelKept());
  ASSERT_TRUE(fs::exists(Dat()));
  EXPECT_EQ(fs::file_size(Dat()), 0u);
  EXPECT_TRUE(view.infos.empty());
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"history.dat", "history.lock"}));
}

TEST_F(HistoryFileTest, LoadMovesACorruptFileAsideWithoutOverwritingEarlierCopies) {
  std::vector<uint8_t> fifteen = kExample;
  fifteen.push_back(7);
  PlantSentinel();
  WriteBytes(Dat(), fifteen);
  LoadHistoryFile();
  EXPECT_TRUE(SentinelKept());
  // The player learns where the file went, also when the statistics window's load finds it.
  EXPECT_EQ(view.infos, (std::vector<std::string>{Caption(kCapHistoryFileManualCorruptionDetected),
                                                  "History file corrupted. File has been renamed to "
                                                  "\"history_corrupt_14h5h9s-3d7m2005y.dat\""}));
  EXPECT_EQ(fs::file_size(Dat()), 0u);
  EXPECT_EQ(ReadBytes(home.path() / "history_corrupt_14h5h9s-3d7m2005y.dat"), fifteen);

  std::vector<uint8_t> badSum = kExample;  // the same second again: a second copy
  badSum[13] ^= 1;
  WriteBytes(Dat(), badSum);
  LoadHistoryFile();
  EXPECT_EQ(ReadBytes(home.path() / "history_corrupt_14h5h9s-3d7m2005y.dat"), fifteen);
  EXPECT_EQ(ReadBytes(home.path() / "history_corrupt_14h5h9s-3d7m2005y_2.dat"), badSum);
  ASSERT_EQ(view.infos.size(), 3u);  // a wrong checksum shows the move alone
  EXPECT_NE(view.infos[2].find("history_corrupt_14h5h9s-3d7m2005y_2.dat"), std::string::npos);
}

// An empty list is filled while the file is checked: games before a bad
// record do not stay listed, whether the list was empty or not.
TEST_F(HistoryFileTest, ACorruptFileListsNothingEvenAfterGoodRecords) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 3; ++i) Append(bytes, EncodeHistoryRecord(Game(1, 30, 0)));
  bytes.back() ^= 1;
  for (const bool emptyList : {true, false}) {
    SCOPED_TRACE(emptyList);
    if (emptyList)
      ClearHistoryEntries();
    else
      PlantSentinel();
    GamesPerMode = {4, 5, 6};
    WriteBytes(Dat(), bytes);
    LoadHistoryFile();
    if (emptyList)
      EXPECT_EQ(HistoryEntries[0], THistoryEntry{});
    else
      EXPECT_TRUE(SentinelKept());
    EXPECT_EQ(GamesPerMode, (std::array<uint32_t, 3>{4, 5, 6}));
  }
}

TEST_F(HistoryFileTest, UnreadableFileIsMovedAsideAndLaterGamesReachTheNewFile) {
  // Each kind of "history.dat" that cannot be read, met by the load and by the append.
  const auto folder = [](const fs::path& p) { fs::create_directory(p); };
  const auto pipe = [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); };
  const auto huge = [](const fs::path& p) { fs::resize_file((WriteBytes(p, {}), p), 2ull << 30); };
  const auto loop = [](const fs::path& p) { fs::create_symlink(p.filename(), p); };
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  } cases[] = {{"folder", folder}, {"named pipe", pipe}, {"2 GB", huge}, {"link loop", loop}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(home.path());
    fs::create_directory(home.path());
    view.infos.clear();
    c.make(Dat());
    PlantSentinel();
    LoadHistoryFile();
    EXPECT_TRUE(SentinelKept());
    const fs::path loadCopy = home.path() / "history_corrupt_14h5h9s-3d7m2005y.dat";
    EXPECT_TRUE(fs::exists(fs::symlink_status(loadCopy)));  // moved by rename, whatever it is
    EXPECT_EQ(fs::file_size(Dat()), 0u);
    ASSERT_EQ(view.infos.size(), 1u);
    EXPECT_NE(view.infos[0].find(loadCopy.string()), std::string::npos) << view.infos[0];
    EXPECT_TRUE(AppendHistoryRecord());
    EXPECT_EQ(ReadBytes(Dat()), kExample);

    // The same met by the append: moved aside, and the game starts a new file.
    fs::remove(Dat());
    c.make(Dat());
    EXPECT_TRUE(AppendHistoryRecord());
    std::vector<uint8_t> want = Markers();
    want.insert(want.end(), kExample.begin(), kExample.end());
    EXPECT_EQ(ReadBytes(Dat()), want);
    EXPECT_TRUE(fs::exists(fs::symlink_status(home.path() / "history_corrupt_14-5-9_3-7-2005.dat")));
    EXPECT_EQ(view.infos.size(), 2u);
  }
}

TEST_F(HistoryFileTest, LoadRecoversAValidLeftoverTemporaryFile) {
  std::vector<uint8_t> saved = Markers();
  Append(saved, EncodeHistoryRecord(Game(1, 40, 0)));
  struct Case {
    const char* name;
    bool datPresent;
  } cases[] = {{"missing", false}, {"corrupt", true}};
  for (const Case& c : cases) {
    fs::remove_all(home.path());
    fs::create_directory(home.path());
    WriteBytes(Tmp(), saved);
    if (c.datPresent) WriteBytes(Dat(), {1, 2, 3});
    LoadHistoryFile();
    EXPECT_EQ(ReadBytes(Dat()), saved) << c.name;
    EXPECT_FALSE(fs::exists(Tmp())) << c.name;
    EXPECT_EQ(HistoryEndIndex(), 1u) << c.name;
    EXPECT_EQ(HistoryEntries[0].Seconds, 40) << c.name;
    if (c.datPresent) {
      EXPECT_EQ(ReadBytes(home.path() / "history_corrupt_14h5h9s-3d7m2005y.dat"),
                (std::vector<uint8_t>{1, 2, 3}));
    }
  }
  // A broken leftover is not used; a stale one beside a valid file is removed.
  WriteBytes(Tmp(), {9});
  fs::remove(Dat());
  LoadHistoryFile();
  EXPECT_EQ(fs::file_size(Dat()), 0u);
  WriteBytes(Tmp(), saved);
  LoadHistoryFile();
  EXPECT_FALSE(fs::exists(Tmp()));
  EXPECT_EQ(fs::file_size(Dat()), 0u);
}

TEST_F(HistoryFileTest, AppendCreatesExtendsAndReplacesTheFile) {
  Options.doHistoryLog = false;
  EXPECT_FALSE(AppendHistoryRecord());
  EXPECT_FALSE(fs::exists(Dat()));

  Options.doHistoryLog = true;
  EXPECT_TRUE(AppendHistoryRecord());
  std::vector<uint8_t> want = Markers();
  want.insert(want.end(), kExample.begin(), kExample.end());
  EXPECT_EQ(ReadBytes(Dat()), want);
  EXPECT_EQ(view.infos, std::vector<std::string>{Caption(kCapHistoryFileRecreated)});

  GameMode = gmExpert;
  RightClicks = 0;
  EXPECT_TRUE(AppendHistoryRecord());
  Append(want, EncodeHistoryRecord(Game(2, 12, 47, 31, 3, 0)));
  EXPECT_EQ(ReadBytes(Dat()), want);
  EXPECT_EQ(view.infos.size(), 1u);
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"history.dat", "history.lock"}));

  // A file without markers (as the load creates it) gets none.
  WriteBytes(Dat(), {});
  EXPECT_TRUE(AppendHistoryRecord());
  EXPECT_EQ(ReadBytes(Dat()).size(), 14u);
}

TEST_F(HistoryFileTest, AppendOverACorruptFileKeepsACopy) {
  const std::vector<uint8_t> corrupt = {1, 2, 3, 4, 5};
  WriteBytes(Dat(), corrupt);
  WriteBytes(home.path() / "history_corrupt_14-5-9_3-7-2005.dat", {42});
  EXPECT_TRUE(AppendHistoryRecord());
  std::vector<uint8_t> want = Markers();
  want.insert(want.end(), kExample.begin(), kExample.end());
  EXPECT_EQ(ReadBytes(Dat()), want);
  EXPECT_EQ(ReadBytes(home.path() / "history_corrupt_14-5-9_3-7-2005.dat"), std::vector<uint8_t>{42});
  EXPECT_EQ(ReadBytes(home.path() / "history_corrupt_14-5-9_3-7-2005_2.dat"), corrupt);
  // The message names the copy that was made.
  EXPECT_EQ(view.infos, (std::vector<std::string>{Caption(kCapHistoryFileManualCorruptionDetected),
                                                  "History file corrupted. File has been renamed to "
                                                  "\"history_corrupt_14-5-9_3-7-2005_2.dat\""}));
}

// A "history.tmp" that is no regular file is moved aside like a corrupt
// history file, the player is told where, and the game is appended.
TEST_F(HistoryFileTest, AStrayHistoryTmpIsMovedAsideAndTheAppendGoesOn) {
  std::vector<uint8_t> saved = Markers();
  Append(saved, EncodeHistoryRecord(Game(1, 40, 0)));
  const fs::path elsewhere = home.path() / "elsewhere.txt";
  const auto folder = [](const fs::path& p) { fs::create_directories(p / "blocker"); };
  const auto pipe = [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); };
  const auto link = [&](const fs::path& p) { fs::create_symlink(elsewhere, p); };
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  } cases[] = {{"folder", folder}, {"named pipe", pipe}, {"link", link}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(home.path());
    fs::create_directory(home.path());
    view.infos.clear();
    WriteBytes(elsewhere, {5});
    WriteBytes(Dat(), saved);
    c.make(Tmp());
    EXPECT_TRUE(AppendHistoryRecord());
    std::vector<uint8_t> want = saved;
    want.insert(want.end(), kExample.begin(), kExample.end());
    EXPECT_EQ(ReadBytes(Dat()), want);
    const fs::path moved = home.path() / "history_corrupt_14-5-9_3-7-2005.dat";
    EXPECT_TRUE(fs::exists(fs::symlink_status(moved)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Tmp())));
    EXPECT_EQ(ReadBytes(elsewhere), std::vector<uint8_t>{5});  // a link's target is not touched
    ASSERT_EQ(view.infos.size(), 1u);
    EXPECT_NE(view.infos[0].find(moved.string()), std::string::npos) << view.infos[0];
  }
}

TEST_F(HistoryFileTest, FailedAppendTellsTheUser) {
  // A file where the program folder should be: nothing can be written.
  WriteBytes(home.path() / "plain", {1});
  Options.LastPath = (home.path() / "plain").string() + "/";
  EXPECT_FALSE(AppendHistoryRecord());
  EXPECT_EQ(view.infos.size(), 1u);
  EXPECT_EQ(ReadBytes(home.path() / "plain"), std::vector<uint8_t>{1});
}

// A game whose append failed (here: a full disk, which fails for the
// superuser too) is kept and written, in order, before the next game that
// can be written, or at shut-down; the player is told which. A shut-down
// that cannot write them either says they are lost.
TEST_F(HistoryFileTest, GamesThatCouldNotBeWrittenAreWrittenWithTheNextGameOrAtShutDown) {
  std::vector<uint8_t> before = Markers();
  Append(before, EncodeHistoryRecord(Game(1, 40, 0)));
  const auto winAt = [](uint16_t seconds) {
    GameClock = {seconds, 0};
    return AppendHistoryRecord();
  };
  const std::string kept = Caption(kCapHistoryFileCouldNotBe0380) + " ";
  for (const bool atShutDown : {false, true}) {
    SCOPED_TRACE(atShutDown ? "at shut-down" : "with the next game");
    WriteBytes(Dat(), before);
    view.infos.clear();
    {
      test::TFileSizeLimit fullDisk(before.size() + 10);
      EXPECT_FALSE(winAt(20));
      EXPECT_FALSE(winAt(21));
    }
    EXPECT_EQ(ReadBytes(Dat()), before);
    ASSERT_EQ(view.infos.size(), 2u);
    EXPECT_TRUE(view.infos[0].starts_with(kept)) << view.infos[0];
    EXPECT_TRUE(view.infos[1].starts_with(kept)) << view.infos[1];
    std::vector<uint8_t> want = before;
    for (const uint16_t seconds : {20, 21}) Append(want, EncodeHistoryRecord(Game(0, seconds, 0, 31)));
    if (atShutDown) {
      EXPECT_TRUE(WriteKeptHistoryRecords());
    } else {
      EXPECT_TRUE(winAt(22));
      Append(want, EncodeHistoryRecord(Game(0, 22, 0, 31)));
    }
    EXPECT_EQ(ReadBytes(Dat()), want);
    EXPECT_TRUE(WriteKeptHistoryRecords());  // nothing is written twice
    EXPECT_EQ(ReadBytes(Dat()), want);
    EXPECT_EQ(view.infos.size(), 2u);
  }
  {
    test::TFileSizeLimit fullDisk(10);
    EXPECT_FALSE(winAt(30));
    EXPECT_FALSE(WriteKeptHistoryRecords());
  }
  EXPECT_TRUE(view.infos.back().starts_with(Caption(kCapHistoryFileCouldNotBe0394) + " "))
      << view.infos.back();
  EXPECT_TRUE(WriteKeptHistoryRecords());                      // forgotten once told
  EXPECT_EQ(ReadBytes(Dat()).size(), before.size() + 2 * 14);  // the lost game is not written later
}

TEST_F(HistoryFileTest, AppendEntryFillsTheEndEntryUntilTheListIsFull) {
  LocalNow = {};  // never refreshed: the entry still gets the date of now
  test::SetHistory({Game(1, 5, 5)});
  AppendHistoryEntry();
  EXPECT_EQ(HistoryEntries[1], Game(0, 12, 47, 31));
  EXPECT_EQ(HistoryEntries[2], THistoryEntry{});

  for (uint32_t i = 0; i < kHistoryCapacity; ++i) HistoryEntries[i] = Game(1, 5, 5);
  AppendHistoryEntry();
  EXPECT_EQ(HistoryEntries[kHistoryCapacity], THistoryEntry{});
  EXPECT_EQ(HistoryEntries[kHistoryCapacity - 1], Game(1, 5, 5));
}

}  // namespace
}  // namespace qv
