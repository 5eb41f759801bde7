/*
 * Tests the options file: ConfigFileText and SaveOptions write the global Options as key=value
 * lines that end with a csO checksum line, and LoadOptions reads them back, checks the checksum,
 * clamps values and reports through the debug log and the view's info messages. The fixture points
 * Options.LastPath at a temporary home folder, so every test reads and writes quorvex.dat there.
 * SignedFile builds a file that the reader accepts by applying the given lines over the defaults
 * and appending that set's checksum. Refused files are moved aside under backup names, and several
 * tests check what survives a refused load and where the old file goes.
 */
#include "shell/ConfigFile.h"

#include <functional>

#include "base/DebugProtocol.h"
#include "base/OptionsTable.h"
#include "base/WindowGeometry.h"
#include "counters/CounterTemplate.h"
#include "engine/GameState.h"
#include "support/Fakes.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class ConfigFileTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // LastPath decides where the options file is read and written; File() returns the same
    // location for the tests to fill and inspect.
    Options.LastPath = home.path().string();
  }
  fs::path File() const { return home.path() / "quorvex.dat"; }
  // A file with a valid checksum line for the given key lines, over the defaults.
  std::string SignedFile(const std::string& keyLines) {
    // The checksum covers a whole options set, so the probe starts from every descriptor's default
    // and then takes the key lines, the same way the reader sees them; the math flag it reports is
    // ignored here.
    tOptionsSet probe;
    for (const TOptionDescriptor& d : OptionDescriptors()) ApplyOptionDefault(probe, d);
    uint8_t math = 0;
    ReadConfigText(keyLines, probe, math);
    return keyLines + "csO=" + OptionsChecksum(probe) + "\r\n";
  }
};

TEST_F(ConfigFileTest, DefaultsProduceTheGoldenFile) {
  ApplyDefaultOptions();
  Options.LastPath = "/home/player/qv";
  const fs::path golden = test::SourceDir() / "tests/core/shell/golden/quorvex_defaults.dat";
  // A fixed time text is passed so that the output can be compared byte for byte with the golden
  // file.
  EXPECT_EQ(ConfigFileText(Options, 0, "Fri, 15 Mar 2024 at 14_30_15"), test::FileBytes(golden));
}

TEST_F(ConfigFileTest, Checksums) {
  ApplyDefaultOptions();
  EXPECT_EQ(OptionsChecksum(Options), "33474393");
  // Emptying every text field must change the checksum, which shows that texts take part in it and
  // not just numbers.
  for (const TOptionDescriptor& d : OptionDescriptors())
    if (std::string* text = OptionText(Options, d)) text->clear();
  EXPECT_EQ(OptionsChecksum(Options), "17393");
}

TEST_F(ConfigFileTest, LineBreakEscapes) {
  // A text that contains a line break also gets an escaped break after its last line, so a round
  // trip ends with a CRLF; a single line or an empty text passes through unchanged.
  EXPECT_EQ(EscapeLineBreaks("a\r\nb"), "a\\nb\\n");
  EXPECT_EQ(UnescapeLineBreaks("a\\nb\\n"), "a\r\nb\r\n");
  EXPECT_EQ(EscapeLineBreaks("a"), "a");
  EXPECT_EQ(EscapeLineBreaks(""), "");
}

TEST_F(ConfigFileTest, EveryFieldSurvivesASaveAndALoad) {
  ApplyDefaultOptions();
  for (const TOptionDescriptor& d : OptionDescriptors()) {
    if (d.storage != TOptionStorage::Stored) continue;
    // Record fields (names starting "hs" and not ending "Name") must hold a number such as 12,34,
    // because the reader replaces anything else; every other text gets its own name, so two
    // swapped fields would show.
    const bool recordNumber = d.name.starts_with("hs") && !d.name.ends_with("Name");
    if (std::string* text = OptionText(Options, d))
      *text = recordNumber ? "12,34" : "v_" + std::string(d.name);
    else if (d.kind == TOptionKind::I32)
      SetOptionNumber(Options, d, -321);
    else
      SetOptionNumber(Options, d, d.defaultNumber == d.maxValue ? d.minValue : d.maxValue);
  }
  Options.posHistW = Options.posHistH = 555;
  Options.UserIDText = "Speedy <MOUSE>optical";
  Options.posMainX = 5;  // no window: the record's place is written
  debugShowMathModuleErrors = 1;
  const tOptionsSet saved = Options;
  SaveOptions();
  ASSERT_EQ(NewestDebugLine(), "preferences saved");

  ApplyDefaultOptions();
  // Reset before loading so the check below can tell that the value saved inside a comment line
  // was not read back.
  debugShowMathModuleErrors = 0;
  LoadOptions();
  EXPECT_EQ(NewestDebugLine(), "preferences loaded");
  for (const TOptionDescriptor& d : OptionDescriptors()) {
    if (d.storage != TOptionStorage::Stored) continue;
    if (const std::string* text = OptionText(saved, d))
      EXPECT_EQ(*OptionText(Options, d), *text) << d.name;
    else
      EXPECT_EQ(GetOptionNumber(Options, d), GetOptionNumber(saved, d)) << d.name;
  }
  EXPECT_EQ(debugShowMathModuleErrors, 0) << "written as a comment, so not read back";
  // Loading also sets the current game mode from the start-up mode.
  EXPECT_EQ(GameMode, Options.doStartUpMode);
}

TEST_F(ConfigFileTest, ReaderRules) {
  // Each case writes raw lines with no checksum, loads them over the defaults and checks doMarks
  // and CountryNumber; 300 stored as a byte wraps to 300 - 256 = 44, and the last case's unknown
  // key, semicolon comment and bracketed line all set nothing.
  struct Case {
    const char* lines;
    bool marks;
    uint8_t country;
  } cases[] = {
      {"DoMarks=1\r\n", true, 0},                       // keys in any case
      {"doMarks =1\r\n", false, 0},                     // a blank makes another key
      {"doMarks= 1\r\n", false, 0},                     // a blank makes the value false
      {"doMarks=1\ndoMarks=0\n", false, 0},             // LF ends a line too; the later line wins
      {"doMarks=1\rCountryNumber=300\r", true, 44},     // CR alone; 300 as a byte
      {"CountryNumber=abc\r\ndoMarks=1\r\n", true, 0},  // a malformed value skips only its line
      {"c=1\r\n;doMarks=1\r\n[doMarks=1]\r\n", false, 0},
  };
  for (const Case& c : cases) {
    ApplyDefaultOptions();
    test::PutFileBytes(File(), c.lines);  // no checksum line: accepted without a test
    LoadOptions();
    EXPECT_EQ(Options.doMarks, c.marks) << c.lines;
    EXPECT_EQ(Options.CountryNumber, c.country) << c.lines;
    EXPECT_EQ(Options.ReplayName, "Anonymous") << "missing keys keep their defaults";
  }
}

TEST_F(ConfigFileTest, ReadingTheFileReloadsTheCountersTemplate) {
  // The counter template is read again only when the options file had at least one key line, so a
  // file holding only a comment leaves the list empty even though the template file exists.
  test::PutFileBytes(home.path() / kCounterTemplateFileName, "Time|TIME\r\n");
  test::PutFileBytes(File(), ";only a comment\r\n");
  LoadOptions();
  EXPECT_TRUE(CounterTemplateLines().empty()) << "no key line, no reload";
  test::PutFileBytes(File(), "doMarks=1\r\n");
  LoadOptions();
  EXPECT_EQ(CounterTemplateLines(), std::vector<std::string>{"Time|TIME"});
}

TEST_F(ConfigFileTest, OutOfRangeValuesAreClampedAfterTheChecksum) {
  // The checksum is taken over the out-of-range values as written, so it matches; clamping happens
  // after it, turning 200 attempts into 50, skin 7 into 1 and width 10 into 50, while a
  // non-numeric record becomes 999,99 and an empty one 0,00.
  test::PutFileBytes(File(),
                     SignedFile("seAttemptsValue=200\r\nskinNumber=7\r\nwidthCr1=10\r\ndoStartUpMode=9\r\n"
                                "CountryNumber=90\r\ndoIRCtype=7\r\n"
                                "hsIntTime=fast\r\nhsInt3bvs=\r\nhsExpTime=45,67\r\n"));
  LoadOptions();
  EXPECT_EQ(NewestDebugLine(), "preferences loaded");
  EXPECT_EQ(Options.seAttemptsValue, 50);
  EXPECT_EQ(Options.skinNumber, 1);
  EXPECT_EQ(Options.widthCr1, 50);
  // Values with a meaning of their own keep it.
  EXPECT_EQ(Options.doStartUpMode, gmExpert) << "any level above custom is expert";
  EXPECT_EQ(GameMode, gmExpert);
  EXPECT_EQ(Options.CountryNumber, 90) << "no country, not the last one";
  EXPECT_EQ(Options.doIRCtype, 7) << "no chat format: empty chat texts";
  EXPECT_EQ(Options.hsIntTime, "999,99") << "a record that is not a number is no record";
  EXPECT_EQ(Options.hsInt3bvs, "0,00");
  EXPECT_EQ(Options.hsExpTime, "45,67");
}

TEST_F(ConfigFileTest, AHandEditedFileIsMovedAsideWithoutOverwritingABackup) {
  // Each round signs a file, changes one letter so the checksum fails, and loads it: window
  // positions read before the checksum line stay, other values return to their defaults, and the
  // file is moved aside. The second round gets the _2 name instead of replacing the first backup.
  for (int round = 0; round < 2; ++round) {
    test::PutFileBytes(File(), SignedFile("ReplayName=Alice\r\nposMainX=77\r\n") + "");
    std::string bytes = test::FileBytes(File());
    bytes.replace(bytes.find("Alice"), 5, "Alica");
    test::PutFileBytes(File(), bytes);
    LoadOptions();
    EXPECT_EQ(Options.ReplayName, "Anonymous");
    EXPECT_EQ(Options.posMainX, 77) << "positions read before the checksum stay";
    EXPECT_FALSE(fs::exists(File()));
  }
  EXPECT_TRUE(fs::exists(home.path() / "quorvex_backup_15.03.24.dat"));
  EXPECT_TRUE(fs::exists(home.path() / "quorvex_backup_15.03.24_2.dat"));
  EXPECT_TRUE(DebugLogContains("#old configuration file saved as /quorvex_backup_15.03.24_2.dat"));
}

// Covers three kinds of refused file: one that is too large, a folder in the file's place, and a
// bad checksum. Each load resets the options ("Bob" becomes "Anonymous"), tells the player once
// why and where the file went, and the next save keeps the refused bytes or folder under the
// backup name.
TEST_F(ConfigFileTest, ARefusedFileIsKeptUnderABackupNameBeforeTheNextSave) {
  struct Case {
    const char* what;
    std::function<void()> put;
    const char* why;
  } cases[] = {
      {"padded past 1 MiB",
       [&] { test::PutFileBytes(File(), SignedFile("ReplayName=Alice\r\n") + std::string(1 << 20, ' ')); },
       "larger than 1 MiB"},
      {"not readable as a file",
       [&] {
         fs::remove(File());
         fs::create_directories(File() / "inside");
       },
       "a folder"},
      {"checksum",
       [&] {
         std::string bytes = SignedFile("ReplayName=Alice\r\n");
         bytes.replace(bytes.find("Alice"), 5, "Alica");
         test::PutFileBytes(File(), bytes);
       },
       "its checksum does not match"},
  };
  for (const Case& c : cases) {
    // Clears the previous case's backup, which may be a folder, so each case gets the plain backup
    // name and not a numbered one.
    fs::remove_all(home.path() / "quorvex_backup_15.03.24.dat");
    c.put();
    // A folder has no bytes, so an empty string marks the folder case for the check after saving.
    const std::string bytes = fs::is_regular_file(File()) ? test::FileBytes(File()) : "";
    ApplyDefaultOptions();
    Options.ReplayName = "Bob";
    // Cleared so that the single info message counted below comes from this load.
    view.infos.clear();
    LoadOptions();
    EXPECT_EQ(Options.ReplayName, "Anonymous") << c.what;
    EXPECT_TRUE(DebugLogContains("#old configuration file saved as /quorvex_backup_15.03.24.dat")) << c.what;
    // The player is told why, and where the file is kept.
    const fs::path kept = home.path() / "quorvex_backup_15.03.24.dat";
    EXPECT_EQ(RefusedConfigBackup(), kept) << c.what;
    ASSERT_EQ(view.infos.size(), 1u) << c.what;
    EXPECT_NE(view.infos[0].find("\"" + kept.string() + "\""), std::string::npos) << view.infos[0];
    EXPECT_NE(view.infos[0].find(c.why), std::string::npos) << view.infos[0];
    SaveOptions();
    EXPECT_EQ(NewestDebugLine(), "preferences saved") << c.what;
    const fs::path backup = home.path() / "quorvex_backup_15.03.24.dat";
    if (bytes.empty())
      EXPECT_TRUE(fs::is_directory(backup / "inside")) << c.what;
    else
      EXPECT_EQ(test::FileBytes(backup), bytes) << c.what;
  }
}

// A record whose file the reader would refuse is not written: the old file
// stays, and the reason names the field.
TEST_F(ConfigFileTest, AFileTheReaderWouldRefuseIsNeverWritten) {
  // Saving the defaults first gives a known file to compare against after the refused save.
  ApplyDefaultOptions();
  ASSERT_TRUE(SaveOptions());
  const std::string before = test::FileBytes(File());
  EXPECT_EQ(ConfigFieldTooLong(Options), nullptr);
  // A field 4096 bytes under the limit leaves room for all other fields; a field of the full limit
  // on its own makes the file too large and is the one named.
  Options.mCntExcludeList = std::string(kMaxConfigBytes - 4096, 'x');  // fits with the rest
  EXPECT_EQ(ConfigFieldTooLong(Options), nullptr);
  Options.mCntExcludeList = std::string(kMaxConfigBytes, 'x');
  ASSERT_NE(ConfigFieldTooLong(Options), nullptr);
  EXPECT_EQ(ConfigFieldTooLong(Options)->name, "mCntExcludeList");
  TError error;
  EXPECT_FALSE(SaveOptions(&error));
  // rfind starting at position 0 checks that the message begins with the field's quoted name.
  EXPECT_EQ(error.message.rfind("\"mCntExcludeList\" is too long", 0), 0u) << error.message;
  EXPECT_EQ(test::FileBytes(File()), before);
  EXPECT_EQ(NewestDebugLine(), "#configuration file not written: larger than 1 MiB");
}

TEST_F(ConfigFileTest, AReadOnlyFileIsLeftAsItIs) {
  test::PutFileBytes(File(), SignedFile("ReplayName=Alice\r\n"));
  const std::string bytes = test::FileBytes(File());
  // With write permission removed, the save fails with error #1 and leaves both the bytes and the
  // permissions as they were; a reload still gives "Alice".
  fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  LoadOptions();
  EXPECT_EQ(Options.ReplayName, "Alice");
  Options.ReplayName = "Bob";
  SaveOptions();
  EXPECT_EQ(test::FileBytes(File()), bytes);
  EXPECT_TRUE(DebugLogContains("error #1 saving options"));
  EXPECT_EQ(NewestDebugLine(), "error #1: can not rewrite file (file is read-only)");
  EXPECT_EQ(fs::status(File()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  LoadOptions();
  EXPECT_EQ(Options.ReplayName, "Alice");
}

TEST_F(ConfigFileTest, TextsThatAreNotUtf8AreReadAsWindows1252) {
  // The checksum is taken on the bytes as the file holds them.
  test::PutFileBytes(File(),
                     SignedFile("UserIDText=J\xFCrgen\r\nReplayName=Ren\xC3\xA9\r\nBegName=\x80\r\n"));
  LoadOptions();
  EXPECT_EQ(NewestDebugLine(), "preferences loaded");
  // A byte that is not valid UTF-8 is read as a Windows-1252 character and stored as UTF-8, while
  // valid UTF-8 is kept. After a save and a load the value is unchanged, so the writer's output is
  // read back as it was stored.
  EXPECT_EQ(Options.UserIDText, "J\xC3\xBCrgen");
  EXPECT_EQ(Options.ReplayName, "Ren\xC3\xA9") << "valid UTF-8 stays";
  EXPECT_EQ(Options.BegName, "\xE2\x82\xAC");
  SaveOptions();
  LoadOptions();
  EXPECT_EQ(NewestDebugLine(), "preferences loaded");
  EXPECT_EQ(Options.UserIDText, "J\xC3\xBCrgen");
}

TEST_F(ConfigFileTest, ARefusedPlayerNameIsReplacedAndThenFailsTheChecksum) {
  // Without a checksum the forbidden name is replaced by a fixed prompt text. With a checksum
  // computed over the forbidden name, the replacement no longer matches that checksum, so the file
  // is moved aside.
  const std::string refused = "UserIDText=x" + std::string(ForbiddenWords[0]) + "x\r\n";
  test::PutFileBytes(File(), refused);
  LoadOptions();
  EXPECT_EQ(Options.UserIDText, "Player ID Text was not correct. Press F5 for setup");

  tOptionsSet probe;
  for (const TOptionDescriptor& d : OptionDescriptors()) ApplyOptionDefault(probe, d);
  probe.UserIDText = "x" + std::string(ForbiddenWords[0]) + "x";
  test::PutFileBytes(File(), refused + "csO=" + OptionsChecksum(probe) + "\r\n");
  LoadOptions();
  EXPECT_TRUE(DebugLogContains("#old configuration file saved as"));
}

TEST_F(ConfigFileTest, ControlCharactersNeverEnterAValue) {
  ApplyDefaultOptions();
  // The line breaks and the control byte are dropped on the way through, so nothing after them can
  // become a line of its own in the file.
  Options.ReplayName = "Bob\r\n[PLAYER]\x01";
  SaveOptions();
  LoadOptions();
  EXPECT_EQ(NewestDebugLine(), "preferences loaded");
  EXPECT_EQ(Options.ReplayName, "Bob[PLAYER]");
}

TEST_F(ConfigFileTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
  ApplyDefaultOptions();
  SaveOptions();
  const std::string before = test::FileBytes(File());
  // A LastPath inside a folder that does not exist makes the write fail; the log uses the same
  // read-only wording as for a read-only file, and the old file is kept.
  Options.LastPath = (home.path() / "missing" / "folder").string();
  SaveOptions();
  EXPECT_TRUE(DebugLogContains("error #1 saving options"));
  EXPECT_TRUE(DebugLogContains("error #1: can not rewrite file (file is read-only)"));
  EXPECT_EQ(test::FileBytes(File()), before);
}

// Reports only the main window as created, 300 wide and 400 high at 0,0, and records each move as
// window id, x and y; every other window is "not created" and must not be moved.
class FakeWindows : public IWindowGeometry {
 public:
  std::optional<TWindowRect> CreatedSize(TWindowId id) override {
    if (id == TWindowId::Main) return TWindowRect{0, 0, 300, 400};
    return std::nullopt;
  }
  void Move(TWindowId id, int32_t x, int32_t y) override { moves.push_back({int(id), x, y}); }
  std::vector<std::array<int, 3>> moves;
};

TEST_F(ConfigFileTest, WindowsAreKeptOnTheScreen) {
  FakeWindows windows;
  // Installs the fake window geometry for this test.
  TScopedInstall installedWindows(SetWindowGeometry, &windows);
  struct Case {
    int32_t x, y, ex, ey;
  } cases[] = {{-5000, 10, 0, 10}, {900, 500, 724, 368}, {20, -3, 20, 0}};
  for (const Case& c : cases) {
    windows.moves.clear();
    Options.posMainX = c.x;
    Options.posMainY = c.y;
    RestoreWindowPositions();
    ASSERT_EQ(windows.moves.size(), 1u) << "only created windows are placed";
    EXPECT_EQ(windows.moves[0][1], c.ex);
    EXPECT_EQ(windows.moves[0][2], c.ey);
  }
}

}  // namespace
}  // namespace qv
