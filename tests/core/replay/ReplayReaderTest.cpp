/*
 * Checks reading replay files back: a full load, acceptance for playback, and the verdicts for
 * changed or impossible files. Most tests build the custom golden game in memory and use TLayout
 * to find its marks byte, events and checksum. This lets them change single bytes and, with
 * Reseal, rewrite a matching checksum. DisturbState puts different values into every global a load
 * sets, and TSnapshot captures those globals, so a refused file can be shown to change nothing.
 * LoadReplayFile keeps every record, while AcceptReplayFile keeps only the events up to the last
 * real one.
 */
#include "replay/ReplayReader.h"

#include <gtest/gtest.h>

#include <functional>

#include "ReplayFixtures.h"
#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "replay/ReplayFile.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// Where the parts of the custom golden game's file lie.
struct TLayout {
  // Byte offsets of the marks byte, the first event record and the checksum text, plus the number
  // of checksum digits in the unchanged file.
  size_t marks = 0, events = 0, checksum = 0, checksumLen = 0;
  // Number of 8-byte event records, closing ones included.
  uint32_t records = 0;
};

// Sums all bytes before the events, then adds each record's byte sum weighted by its index modulo
// 256 plus 1, so record 0 counts once, record 255 counts 256 times and record 256 counts once
// again.
uint64_t Checksum(const std::string& f, const TLayout& l) {
  uint64_t c = ByteSum(f.substr(0, l.events));
  for (uint32_t k = 0; k < l.records; ++k)
    c += uint64_t{ByteSum(f.substr(l.events + k * 8, 8))} * (k % 256 + 1);
  return c;
}

TLayout CustomLayout(const std::string& f) {
  TLayout l;
  const std::string info = ReplayInfoText();
  // The marks byte lies two bytes before the info text.
  l.marks = f.find(info) - 2;
  l.events = f.find(info) + info.size() + DigestText(TextDigest(info)).size();
  // For the custom game, 6 + 6 = 12 records, which matches the indices 0 to 11 that a load gives
  // back.
  l.records = ReplayEventCount + 6;
  // The checksum text starts five bytes after the last record.
  l.checksum = l.events + l.records * 8 + 5;
  // The length comes from the unchanged file, so Reseal and checksumPlus replace exactly the old
  // digits.
  l.checksumLen = std::to_string(Checksum(f, l)).size();
  return l;
}

// Writes a fresh checksum over the changed bytes.
void Reseal(std::string& f, const TLayout& l) {
  f.replace(l.checksum, l.checksumLen, std::to_string(Checksum(f, l)));
}

// The default member initializers read the globals when the snapshot is made, so TSnapshot{} taken
// later can be compared with an earlier one to see any change.
struct TSnapshot {
  TGameMode mode = GameMode;
  uint8_t maxX = BoardMaxX, maxY = BoardMaxY;
  uint16_t mines = MineCount, bbbv = Board3BV;
  TBoardGrid solution = SolutionBoard, display = DisplayBoard;
  uint32_t count = ReplayEventCount;
  // Only the first 64 slots and the last one are compared; the test games use far fewer.
  std::vector<TReplayEvent> events{ReplayEventBuffer, ReplayEventBuffer + 64};
  TReplayEvent last = ReplayEventBuffer[kReplayEventSlots - 1];
  uint8_t country = ReplayCountry;
  std::string name = ReplayPlayerName;
  bool marks = Options.doMarks;
  bool operator==(const TSnapshot&) const = default;
};

class ReplayReaderTest : public CoreTest {
 protected:
  // The custom golden game written to a file; its bytes and layout.
  std::string WriteCustom() {
    SetCustomGoldenGame();
    const std::string f = BuildReplayFile(ReplayInfoText());
    // The layout is measured on this file, so the byte-changing tests must start from
    // WriteCustom's result.
    layout = CustomLayout(f);
    return f;
  }
  fs::path Put(const std::string& bytes) {
    const fs::path p = home.path() / "r.qvf";
    WriteBytes(p, bytes);
    return p;
  }
  // Puts other values into the state a refused file must leave alone.
  void DisturbState() {
    // Every value here differs from the custom game, so a partly stored file would show up in the
    // state.
    SetBoard(gmExpert, 29, 15, {{5, 5}});
    DisplayBoard(1, 1) = cellFlag;
    SetEvents({{3, 3, 3, 3, RD}});
    // A mark in the last slot shows whether a load clears the whole buffer.
    ReplayEventBuffer[kReplayEventSlots - 1].Seconds = 9;
    ReplayCountry = 7;
    ReplayPlayerName = "before";
    Options.doMarks = false;
  }
  TLayout layout;
};

TEST_F(ReplayReaderTest, WrittenFileIsReadBackWhole) {
  const std::string f = WriteCustom();
  const TBoardGrid solution = SolutionBoard;
  // Taken after BuildReplayFile has run, so it holds the buffer as written, with the position of
  // event 2 already repaired.
  const std::vector<TReplayEvent> events(ReplayEventBuffer, ReplayEventBuffer + 12);  // after the repair
  const fs::path p = Put(f);
  DisturbState();
  ASSERT_TRUE(LoadReplayFile(p));
  EXPECT_EQ(GameMode, gmCustom);
  EXPECT_EQ(BoardMaxX, 8);
  EXPECT_EQ(BoardMaxY, 7);
  EXPECT_EQ(MineCount, 3);
  EXPECT_EQ(SolutionBoard, solution);
  // A load closes every display cell, so the flag DisturbState set is gone.
  for (int i = 0; i < kGridSize * kGridSize; ++i) EXPECT_EQ(DisplayBoard.cells[i], cellClosed);
  EXPECT_EQ(ReplayEventCount, 11u);  // N: the index of the last record
  EXPECT_EQ(std::vector<TReplayEvent>(ReplayEventBuffer, ReplayEventBuffer + 12), events);
  // The last slot marked by DisturbState has been cleared.
  EXPECT_EQ(ReplayEventBuffer[kReplayEventSlots - 1], TReplayEvent{});
  EXPECT_EQ(ReplayCountry, 31);
  EXPECT_EQ(ReplayPlayerName, "Al ice\xc3\xa9");
  EXPECT_TRUE(Options.doMarks);
  // The version shown is the first byte's value: '+' is 43.
  EXPECT_EQ(NewestDebugLine(), "replay is correct (v.43)");
  EXPECT_TRUE(DebugLogContains("[S 15.03.2024 14:30:15.250|E 15.03.2024 14:30:27.500|B5/7T12,34]"));
}

// A replay's stamps are its own text: logged, they stay one protocol line,
// however the file breaks them (CR LF, a lone LF, the Unicode line and
// paragraph separators) to forge lines of the protocol.
TEST_F(ReplayReaderTest, StampsThatBreakTheirLineForgeNoProtocolLine) {
  SetCustomGoldenGame();
  // Each stamp mixes CR LF, a lone LF, CR, the Unicode line and paragraph separators, and an
  // escape sequence.
  GameStartStamp = "S 1\r\n09:00:00:000 forged\n09:00:00:001 forged\xe2\x80\xa8two\xe2\x80\xa9three";
  GameEndStamp = "E\r2\x1b[2J";
  const fs::path p = Put(BuildReplayFile(ReplayInfoText()));
  ASSERT_TRUE(AcceptReplayFile(p));
  // The break characters and the escape byte are removed, and the remaining text stays on one
  // line.
  EXPECT_TRUE(DebugLogContains("[S 109:00:00:000 forged09:00:00:001 forgedtwothree|E2[2J|B5/7T12,34]"));
  // Each protocol entry occupies exactly one line, so no extra line was forged.
  EXPECT_EQ(DebugProtocolLineCount(), DebugProtocolEntries().size());
}

TEST_F(ReplayReaderTest, AcceptanceDropsTheClosingRecordsAndKeepsTheLastEvent) {
  const fs::path p = Put(WriteCustom());
  ASSERT_TRUE(AcceptReplayFile(p));
  // The six closing records are dropped, and the count names the last real event, index 5.
  EXPECT_EQ(ReplayEventCount, 5u);
  EXPECT_EQ(ReplayEventBuffer[5].RightUp, 1);
  EXPECT_EQ(ReplayEventBuffer[2].X, 40);  // the missing position was repaired
  // The slot after the last event is cleared.
  EXPECT_EQ(ReplayEventBuffer[6], TReplayEvent{});

  // Both golden files are accepted; the beginner one keeps marks off.
  ASSERT_TRUE(AcceptReplayFile(GoldenDir() / "beginner.qvf"));
  EXPECT_EQ(GameMode, gmBeginner);
  EXPECT_EQ(MineCount, 10);
  EXPECT_FALSE(Options.doMarks);
  // The beginner game has two events, so the last index is 1.
  EXPECT_EQ(ReplayEventCount, 1u);
  EXPECT_TRUE(AcceptReplayFile(GoldenDir() / "custom.qvf"));
}

TEST_F(ReplayReaderTest, ChangedFilesGetTheirVerdict) {
  const std::string original = WriteCustom();
  // A checksum mismatch is reported with this step number, which lies four below the end of the
  // checksum text.
  const uint32_t hackedStep = static_cast<uint32_t>(layout.checksum + layout.checksumLen - 4);
  const std::string hacked = "replay load: #" + std::to_string(hackedStep) + " file hacked 1(v.43)";
  const std::string global = "replay load: # global load error (v.43)";
  // Moves one byte by a small amount without touching the checksum.
  const auto bump = [&](std::string& f, size_t at, int by) { f[at] = static_cast<char>(f[at] + by); };
  const auto checksumPlus = [&](std::string& f, uint64_t by) {
    f.replace(layout.checksum, layout.checksumLen, std::to_string(Checksum(f, layout) + by));
  };
  struct Case {
    const char* what;
    std::function<void(std::string&)> change;
    std::string line;  // "" when accepted
  };
  // A case with an empty line must load; any other case must fail with exactly that last log line.
  const Case cases[] = {
      {"unchanged", [](std::string&) {}, ""},
      {"mine moved", [&](std::string& f) { bump(f, 10, 1); }, global},
      {"flags of event 0", [&](std::string& f) { bump(f, layout.events, 1); }, hacked},
      {"flags of event 3", [&](std::string& f) { bump(f, layout.events + 24, 2); }, hacked},
      {"checksum + 1", [&](std::string& f) { checksumPlus(f, 1); }, hacked},
      {"checksum + 256", [&](std::string& f) { checksumPlus(f, 256); }, ""},
      {"checksum not digits", [&](std::string& f) { f[layout.checksum] = 'x'; }, hacked},
      {"marks byte", [&](std::string& f) { f[layout.marks] = 0x12; }, global},
      {"noise byte", [&](std::string& f) { bump(f, 2, 1); }, hacked},
      {"noise digits are free", [&](std::string& f) { f[layout.checksum - 1] = '0'; }, ""},
      {"version",
       [&](std::string& f) {
         // Changing the version byte alone is allowed as long as the checksum is made to match
         // again.
         f[0] = 'x';
         Reseal(f, layout);
       },
       ""},
      {"cut in the noise", [&](std::string& f) { f.resize(3); }, "#4 replay load unknown error (v.43)"},
      {"cut in the custom size", [&](std::string& f) { f.resize(7); }, "#6 replay load unknown error (v.43)"},
      {"cut in event 3", [&](std::string& f) { f.resize(layout.events + 26); },
       "#" + std::to_string(layout.events + 27 - 4) + " replay load unknown error (v.43)"},
      {"cut in the checksum", [&](std::string& f) { f.resize(layout.checksum + 2); },
       "#" + std::to_string(layout.checksum + 3 - 4) + " replay load unknown error (v.43)"},
      {"empty file", [&](std::string& f) { f.clear(); }, "#1 replay load unknown error (v.0)"},
  };
  for (const Case& c : cases) {
    std::string f = original;
    c.change(f);
    // Cleared for each case so NewestDebugLine belongs to this case alone.
    ResetDebugProtocol();
    const bool ok = LoadReplayFile(Put(f));
    EXPECT_EQ(ok, c.line.empty()) << c.what;
    if (!c.line.empty()) {
      EXPECT_EQ(NewestDebugLine(), c.line) << c.what;
    }
  }
  ResetDebugProtocol();
  std::string v = original;
  v[0] = 'x';
  Reseal(v, layout);
  ASSERT_TRUE(LoadReplayFile(Put(v)));
  // 'x' is 120, so the changed first byte shows up as the version.
  EXPECT_EQ(NewestDebugLine(), "replay is correct (v.120)");
  // A file that does not exist is refused.
  EXPECT_FALSE(LoadReplayFile(home.path() / "none.qvf"));
}

TEST_F(ReplayReaderTest, TimeGoingBackIsRefusedBeforeAnythingIsStored) {
  SetCustomGoldenGame();
  // Event 3 at 2.09 comes after event 2 at 2.10, so time goes back.
  SetEvents({{1, 0, 40, 20, LD}, {1, 0, 40, 20, LU}, {2, 10, 41, 22, 0}, {2, 9, 41, 22, 0}});
  const fs::path p = Put(BuildReplayFile(ReplayInfoText()));
  DisturbState();
  const TSnapshot before;
  EXPECT_FALSE(AcceptReplayFile(p));
  EXPECT_EQ(NewestDebugLine(), "# file time hacked");
  // The refusal happens before any global is written.
  EXPECT_TRUE(TSnapshot{} == before);
  // The message uses the name as given and points to the debug protocol.
  ReportRefusedReplay("r.qvf");
  ASSERT_EQ(view.infos.size(), 1u);
  EXPECT_EQ(view.infos[0],
            "File \"r.qvf\"\r\n\r\nIS NOT CORRECT Gridprowler Quorvex replay file. Please, resweep :)"
            "\r\n\r\n(see debug protocol for additional information)");
}

TEST_F(ReplayReaderTest, CheckReplayTimesMovesTheLeadingTimesToTheStart) {
  // With ReplayEventCount 4 as the last index, events 0 to 4 are checked: the two before 1.00 are
  // raised to 1.00, and event 4 keeps its 1.05.
  SetEvents({{0, 50, 1, 1, LD}, {0, 90, 1, 1, LU}, {1, 0, 1, 1, 0}, {1, 0, 1, 1, 0}, {1, 5, 1, 1, 0}});
  ReplayEventCount = 4;
  EXPECT_TRUE(CheckReplayTimes());
  EXPECT_EQ(ReplayEventBuffer[0].Seconds, 1);
  EXPECT_EQ(ReplayEventBuffer[1].Hundredths, 0);
  EXPECT_EQ(ReplayEventBuffer[4].Hundredths, 5);
  SetEvents({{1, 0, 1, 1, LD}, {3, 0, 1, 1, LU}, {2, 99, 1, 1, 0}});
  // The times 1.00, 3.00 and 2.99 go back, so the check fails.
  ReplayEventCount = 2;
  EXPECT_FALSE(CheckReplayTimes());
}

// Files whose checksum is right but whose content cannot be a game.
TEST_F(ReplayReaderTest, ImpossibleContentIsRefusedAndChangesNothing) {
  const std::string global = "replay load: # global load error (v.43)";
  struct Case {
    const char* what;
    // Changes the recorded game before the file is built, so the checksum covers the impossible
    // values.
    std::function<void()> game;              // the game written
    // Changes bytes of the built file afterwards.
    std::function<void(std::string&)> edit;  // then these bytes changed
  };
  const auto none = [](std::string&) {};
  const auto keep = [] {};
  const auto setByte = [](size_t at, int v) { return [=](std::string& f) { f[at] = static_cast<char>(v); }; };
  // Each case breaks one field, and every one must end in the same global load error with the
  // state untouched.
  const Case cases[] = {
      {"mode 7", keep, setByte(5, 7)},
      {"width 7", keep, setByte(6, 6)},
      {"height 31", keep, setByte(7, 30)},
      {"no mine", keep, [](std::string& f) { f[8] = 0, f[9] = 0; }},
      {"every cell a mine", keep, [](std::string& f) { f[8] = 0, f[9] = 72; }},
      {"mine below the board", keep, setByte(10, 9)},
      {"mine right of the board", keep, setByte(11, 10)},
      {"mine in row 0", keep, setByte(10, 0)},
      {"mine twice", keep, [](std::string& f) { f[12] = f[10], f[13] = f[11]; }},
      {"500,001 events", keep,
       [](std::string& f) {
         // Finds the first byte at or after offset 16 that stores 0 and treats it as the top byte
         // of the event count, then writes 0x07, 0xA1 and 0x21 after it: 7 * 65536 + 161 * 256 +
         // 33 = 500,001.
         const size_t n = f.find(static_cast<char>(Shifted(0)), 16);
         f[n + 1] = static_cast<char>(Shifted(7)), f[n + 2] = static_cast<char>(Shifted(0xA1));
         f[n + 3] = static_cast<char>(Shifted(0x21));
       }},
      {"hundredths 100", [] { ReplayEventBuffer[3].Hundredths = 100; }, none},
      {"second 1000", [] { ReplayEventBuffer[3].Seconds = 1000; }, none},
      {"x beyond the image", [] { ReplayEventBuffer[3].X = 145; }, none},
      {"y beyond the image", [] { ReplayEventBuffer[3].Y = 129; }, none},
      {"press at the right edge", [] { ReplayEventBuffer[4].X = 144; }, none},
      {"press at the bottom edge", [] { ReplayEventBuffer[0].Y = 128; }, none},
  };
  for (const Case& c : cases) {
    SetCustomGoldenGame();
    c.game();
    std::string f = BuildReplayFile(ReplayInfoText());
    c.edit(f);
    const fs::path p = Put(f);
    // Disturbing the state after the file is written makes any stored value visible.
    DisturbState();
    const TSnapshot before;
    ResetDebugProtocol();
    EXPECT_FALSE(AcceptReplayFile(p)) << c.what;
    EXPECT_EQ(NewestDebugLine(), global) << c.what;
    EXPECT_TRUE(TSnapshot{} == before) << c.what;
  }
}

TEST_F(ReplayReaderTest, AnyCountryByteIsRead) {
  // Country bytes are stored as read, 255 included.
  for (uint8_t country : {83, 84, 255}) {
    SetCustomGoldenGame();
    Options.CountryNumber = country;
    const fs::path p = Put(BuildReplayFile(ReplayInfoText()));
    // Reset before each load so the check sees the value that was read.
    ReplayCountry = 7;
    ASSERT_TRUE(AcceptReplayFile(p)) << int(country);
    EXPECT_EQ(ReplayCountry, country);
  }
}

TEST_F(ReplayReaderTest, LargestCustomBoardWithOneMineAndALongName) {
  SetBoard(gmCustom, 29, 29, {{29, 29}});
  Options.UserIDText = std::string(254, 'x') + "\xc3\xa9";  // the cut may not split the last character
  // The press lies just inside the 30 by 30 board and the release on its outer edge, the same rule
  // as on the small board.
  SetEvents({{1, 0, 479, 479, LD}, {1, 0, 480, 480, LU}});
  const fs::path p = Put(BuildReplayFile("[x]"));
  // A different board is set first, so all of the largest board's values must come from the file.
  SetBoard(gmBeginner, 7, 7, {});
  ASSERT_TRUE(AcceptReplayFile(p));
  EXPECT_EQ(BoardMaxX, 29);
  EXPECT_EQ(BoardMaxY, 29);
  EXPECT_EQ(MineCount, 1);
  EXPECT_EQ(SolutionBoard(29, 29), cellMine);
  // The numbers are worked out again from the mine positions on load.
  EXPECT_EQ(SolutionBoard(28, 28), cellOpen1);
  EXPECT_EQ(ReplayPlayerName, std::string(254, 'x'));
}

}  // namespace
}  // namespace qv::test
