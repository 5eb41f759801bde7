/*
 * Tests how the language file in the program folder is read and what it changes. The fixture's
 * Load writes bytes to test.lng and calls LoadLanguageFile, which returns a status and counts of
 * applied and unknown lines. The tests cover how lines are parsed and decoded, which file names
 * and files are refused, and the limits on file and line size. Every load starts again from the
 * English captions. The tests also cover copying shipped files, listing language files and reading
 * the language name from a file's header comment.
 */
#include "shell/LanguageFile.h"

#include <sys/stat.h>

#include <fstream>

#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "support/Fakes.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR, LF and every encoded byte exactly as given, so the line-end and decoding
// cases reach the loader unchanged. An existing file is truncated.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

class LanguageFileTest : public test::CoreTest {
 protected:
  // SetUp sets hsBegTime and ReplayName to known values so later checks can prove a load, even a
  // failed one, leaves them alone.
  void SetUp() override {
    CoreTest::SetUp();
    program = home.path() / "program";
    fs::create_directories(program);
    Options.LastPath = program.string();
    Options.langFileName = "test.lng";
    Options.hsBegTime = "12,34";
    Options.ReplayName = "Ann";
  }
  // Rewriting the file before each load means every call reads only these bytes, as long as
  // langFileName is still "test.lng".
  TLanguageLoadResult Load(const std::string& bytes) {
    WriteFile(program / "test.lng", bytes);
    return LoadLanguageFile();
  }
  fs::path program;
};

// The rules these cases pin down: a definition is exactly four digits directly followed by '=',
// and its value is everything after that first '=', kept as is. A space before '=', three or five
// digits, or a key the program lacks is logged as unknown. Comments, section headers, text without
// '=' and blank lines are ignored without a log line. A repeated key takes its last value.
TEST_F(LanguageFileTest, LineRules) {
  const std::string english = Caption(kCapDebugProtocol);
  struct Case {
    std::string file;
    std::string caption46;
    std::string log;  // newest debug line after loading
  } cases[] = {
      {"0046=Protocol", "Protocol", ""},
      {"0046 = Protocol", english, "#unknown language definition 0046 = Protocol"},
      {"0046= Protocol", " Protocol", ""},
      {"0046=", "", ""},
      {"0046=a=b", "a=b", ""},
      {"abc\n;0046=x\n[SECTION]\n//0046=x\n0046x\n\n", english, ""},
      {"046=x", english, "#unknown language definition 046=x"},
      {"00460=x", english, "#unknown language definition 00460=x"},
      {"0100=x", english, "#unknown language definition 0100=x"},  // a gap in the keys
      {"0046=first\n0046=second", "second", ""},
      {"0046=tab\there", "tab\there", ""},
  };
  for (const Case& c : cases) {
    // Clearing the protocol first makes an expected "" mean this load logged nothing.
    ResetDebugProtocol();
    EXPECT_EQ(Load(c.file).status, TLanguageLoadStatus::Loaded) << c.file;
    EXPECT_EQ(Caption(kCapDebugProtocol), c.caption46) << c.file;
    EXPECT_EQ(NewestDebugLine(), c.log) << c.file;
    // No case defines 0047, so its English caption must survive every load; one key never spills
    // into another.
    EXPECT_EQ(Caption(kCapClear0047), "Clear") << c.file;
  }
}

// Key 0021 gets the product name appended when it is loaded. The second load defines neither 0021
// nor 0149, so both fall back to their English text, which for 0021 is "about".
TEST_F(LanguageFileTest, AboutTitleGetsTheProductNameAndEveryLoadStartsFromEnglish) {
  Load("0021=About\n0149=Räumen\n");
  EXPECT_EQ(Caption(kCapAbout0021), "About Gridprowler Quorvex");
  EXPECT_EQ(Caption(kCapBoardClearanceOnFailRecommended), "Räumen");
  Load("0046=Protokoll\n");
  EXPECT_EQ(Caption(kCapBoardClearanceOnFailRecommended), "Board Clearance on Fail (Recommended)");
  EXPECT_EQ(Caption(kCapAbout0021), "about");
  EXPECT_EQ(Caption(kCapDebugProtocol), "Protokoll");
}

TEST_F(LanguageFileTest, AnyLineEndAndAnEndWithoutOne) {
  // The file mixes CRLF, a lone CR, LF and blank lines, and ends without a line end; applied
  // counts the four definitions and no blank line.
  const TLanguageLoadResult r = Load("0046=a\r\n0047=b\r0048=c\n\n\r\n0049=d");
  EXPECT_EQ(r.applied, 4);
  EXPECT_EQ(Caption(kCapDebugProtocol) + Caption(kCapClear0047) + Caption(kCapSave0048) + Caption(kCapFont),
            "abcd");
}

// Decoding is chosen per file. A byte-order mark decides first. Without one, text that is valid
// UTF-8 is read as UTF-8, and anything else as Windows-1252 unless a comment names another code
// page. That comment may have spaces around '=' and any letter case. Bytes the chosen encoding
// leaves undefined, or broken UTF-8 after a mark, become U+FFFD.
TEST_F(LanguageFileTest, Decoding) {
  struct Case {
    std::string bytes, caption46;
  } cases[] = {
      {"\xEF\xBB\xBF"
       "0046=Gr\xC3\xB6\xC3\x9F"
       "e",
       "Größe"},  // UTF-8 with a byte-order mark
      {"0046=Gr\xC3\xB6\xC3\x9F"
       "e",
       "Größe"},  // valid UTF-8
      {"0046=Gr\xF6\xDF"
       "e \x80",
       "Größe €"},  // Windows-1252
      {";codepage=1251\r\n0046=\xCF\xF0\xEE\xF2\xEE\xEA\xEE\xEB", "Протокол"},
      {"; CodePage = 1250\n0046=\x9A\xE8", "šč"},
      {"0046=a\x81z", "a\xEF\xBF\xBDz"},  // undefined in 1252
      {std::string{'\xFF', '\xFE', '0', 0, '0', 0, '4', 0, '6', 0, '=', 0, '\x16', '\x04', '\n', 0},
       "Ж"},  // UTF-16LE
      {"\xEF\xBB\xBF"
       "0046=a\xFFz",
       "a\xEF\xBF\xBDz"},  // broken UTF-8 after a mark
  };
  for (const Case& c : cases) {
    Load(c.bytes);
    EXPECT_EQ(Caption(kCapDebugProtocol), c.caption46) << c.bytes;
  }
  // Clearing the protocol here lets DebugLogContains see only the line from the unknown code page
  // load.
  ResetDebugProtocol();
  // An unknown code page number is logged, yet the value is still decoded, as the expected é
  // shows.
  Load(";codepage=99999\n0046=\xE9");
  EXPECT_EQ(Caption(kCapDebugProtocol), "é");
  EXPECT_TRUE(DebugLogContains("code page 99999"));
}

// Whatever is wrong with the file, English stays, a line is logged and no
// option changes.
TEST_F(LanguageFileTest, BadFilesAreLoggedAndLeaveEnglish) {
  // outside.lng lies one folder above the program folder, so the "../" and "..\\" names test that
  // a name cannot reach it. x.lng inside is used after the loop.
  const fs::path outside = home.path() / "outside.lng";
  WriteFile(outside, "0046=outside");
  WriteFile(program / "x.lng", "0046=inside");
  struct Case {
    std::string name;
    // prepare builds the on-disk situation for the case, such as a folder, a named pipe or an
    // oversized file, just before loading.
    std::function<void()> prepare;
    TLanguageLoadStatus status;
    std::string log;
  } cases[] = {
      {"missing.lng", [] {}, TLanguageLoadStatus::Missing, "can not find prefered language file"},
      {"../outside.lng", [] {}, TLanguageLoadStatus::Missing, "can not find prefered language file"},
      {"..\\..\\outside.lng", [] {}, TLanguageLoadStatus::Missing, "can not find prefered language file"},
      {"c:outside.lng", [] {}, TLanguageLoadStatus::Missing, "can not find prefered language file"},
      {"", [] {}, TLanguageLoadStatus::Missing, "can not find prefered language file"},
      {"sub\\..", [] {}, TLanguageLoadStatus::Refused, "#language file name refused: sub\\.."},
      {"dir.lng", [&] { fs::create_directory(program / "dir.lng"); }, TLanguageLoadStatus::Refused,
       "#language file is not a regular file"},
      {"fifo.lng", [&] { mkfifo((program / "fifo.lng").c_str(), 0600); }, TLanguageLoadStatus::Refused,
       "#language file is not a regular file"},
      {"huge.lng",
       [&] { WriteFile(program / "huge.lng", "0046=x\n" + std::string(kMaxLanguageFileBytes, 'a')); },
       TLanguageLoadStatus::Refused, "#language file too large"},
      {"binary.lng", [&] { WriteFile(program / "binary.lng", std::string("0046=x\n\0\x01\x02", 10)); },
       TLanguageLoadStatus::Refused, "#language file refused"},
  };
  // Loading a valid file that defines 0047 first lets the check on 0047 prove a failed load resets
  // to English instead of keeping the old caption.
  for (const Case& c : cases) {
    Load("0047=before");
    ResetDebugProtocol();
    c.prepare();
    Options.langFileName = c.name;
    const TLanguageLoadResult r = LoadLanguageFile();
    EXPECT_EQ(r.status, c.status) << c.name;
    // Only the prefix is compared, because some refusal lines carry more text after the expected
    // start.
    EXPECT_EQ(NewestDebugLine().substr(0, c.log.size()), c.log) << c.name;
    EXPECT_EQ(Caption(kCapDebugProtocol), "Debug Protocol") << c.name;
    EXPECT_EQ(Caption(kCapClear0047), "Clear") << c.name;
    EXPECT_EQ(Options.hsBegTime, "12,34");
    EXPECT_EQ(Options.ReplayName, "Ann");
    EXPECT_EQ(Options.langFileName, c.name);
    EXPECT_EQ(Options.LastPath, program.string());
  }
  // A name with a folder part is read from the program folder.
  Options.langFileName = "/somewhere/else/x.lng";
  // Only the last part of the name counts and is looked up in the program folder. That is why
  // "../outside.lng" and "c:outside.lng" were Missing, "sub\\.." was refused, and this name reads
  // x.lng.
  LoadLanguageFile();
  EXPECT_EQ(Caption(kCapDebugProtocol), "inside");
}

TEST_F(LanguageFileTest, OverlongLinesAreSkippedAndLoggedLinesCut) {
  // With the "0046=" prefix this line is longer than kMaxLanguageLineBytes, so it is skipped and
  // logged while the next line still applies.
  const std::string longValue(kMaxLanguageLineBytes, 'v');
  ResetDebugProtocol();
  const TLanguageLoadResult r = Load("0046=" + longValue + "\n0047=ok\n9999=" + std::string(5000, 'w'));
  EXPECT_EQ(Caption(kCapDebugProtocol), "Debug Protocol");
  EXPECT_EQ(Caption(kCapClear0047), "ok");
  EXPECT_EQ(r.unknown, 1);
  EXPECT_TRUE(DebugLogContains("#language line too long"));
  // The newest line is the unknown-definition entry for the 9999 line; its quoted text is cut to
  // kMaxLoggedLineBytes.
  EXPECT_EQ(NewestDebugLine().size(),
            std::string("#unknown language definition ").size() + kMaxLoggedLineBytes);
  // A file without any line end is one line: read when it is a definition.
  Load("0046=single");
  EXPECT_EQ(Caption(kCapDebugProtocol), "single");
}

TEST_F(LanguageFileTest, ShippedFilesAreCopiedOnceAndNeverReplaceTheUsers) {
  const fs::path data = home.path() / "data";
  fs::create_directories(data);
  WriteFile(data / "_english.lng", "0046=shipped");
  WriteFile(data / "deutsch.LNG", "0046=shipped");
  WriteFile(data / "_counter_template.txt", "Time|TIME");
  WriteFile(data / "icon.png", "png");
  WriteFile(program / "deutsch.LNG", "0046=mine");
  // The dangling link still occupies the name, so nothing is copied to it; the check on
  // nowhere.lng shows the link's target was never created.
  fs::create_symlink(home.path() / "nowhere.lng", program / "_english.lng");

  EXPECT_EQ(InstallShippedFiles(program, data), 1);
  EXPECT_TRUE(fs::exists(program / "_counter_template.txt"));
  EXPECT_FALSE(fs::exists(program / "icon.png"));
  EXPECT_FALSE(fs::exists(home.path() / "nowhere.lng"));  // not written through the dangling link
  std::ifstream mine(program / "deutsch.LNG");
  std::string text;
  std::getline(mine, text);
  EXPECT_EQ(text, "0046=mine");
  EXPECT_EQ(InstallShippedFiles(program, data), 0);
  EXPECT_EQ(InstallShippedFiles(program, home.path() / "no-data"), 0);
}

// Only .lng files whose names are valid UTF-8 and free of control characters, ':' and '\\' are
// listed, and folders are not. The expected order puts _english.lng before Deutsch.LNG, which a
// plain byte comparison would not do.
TEST_F(LanguageFileTest, OnlyNamesTheProgramCanStoreAndOpenAgainAreListed) {
  for (const char* name :
       {"_english.lng", "Deutsch.LNG", "français.lng", "notes.txt", "bell\a.lng", "line\nbreak.lng",
        "latin\xE9.lng", "cut\xC3.lng", "drive:x.lng", "back\\slash.lng"})
    WriteFile(program / name, "0046=x");
  fs::create_directories(program / "folder.lng");
  EXPECT_EQ(LanguageFilesIn(program),
            (std::vector<std::string>{"_english.lng", "Deutsch.LNG", "français.lng"}));
  EXPECT_TRUE(LanguageFilesIn(home.path() / "missing").empty());
}

// The Language page shows the language a file's header comment names.
TEST_F(LanguageFileTest, LanguageNameFromTheHeaderComment) {
  // The name comes from a "language file:" comment, matched in any letter case. Only the leading
  // comment lines count, so the search stops at the first definition or section header. The name
  // is trimmed, and format and control characters are dropped from it, as the expected text shows.
  struct Case {
    std::string_view text, name;
  };
  const Case cases[] = {
      {"; Gridprowler Quorvex language file: English\r\n;\r\n0000=x\r\n", "English"},
      {";\n;  LANGUAGE FILE:   Deutsch  \r\n", "Deutsch"},
      {"\xef\xbb\xbf; language file: Fran\xc3\xa7"
       "ais\n",
       "Fran\xc3\xa7"
       "ais"},                                          // after a byte-order mark
      {"0000=x\r\n; language file: too late\r\n", ""},  // only the head of the file counts
      {"[CAPTIONS]\n; language file: too late\n", ""},
      {"; no name here\n", ""},
      {"; language file: \xe2\x80\xaehsilgnE\x07\x1b[0m\n", "hsilgnE[0m"},  // no override, no control
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageNameInText(DecodeLanguageText(c.text)), c.name) << c.text;
  // LanguageNameOf reads the file itself; a missing file gives "".
  test::PutFileBytes(home.path() / "polski.lng", "; Gridprowler Quorvex language file: Polski\r\n");
  EXPECT_EQ(LanguageNameOf(home.path() / "polski.lng"), "Polski");
  EXPECT_EQ(LanguageNameOf(home.path() / "missing.lng"), "");
  EXPECT_EQ(LanguageNameOf(test::SourceDir() / "data" / "_english.lng"), "English");
}

}  // namespace
}  // namespace qv
