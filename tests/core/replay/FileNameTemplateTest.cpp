/*
 * Tests the expansion of replay file name templates. Placeholders are filled from the game state,
 * the options and a fake local time; the rate has its own text rule; a sub-folder is created under
 * a base folder and refused when it leads out of it. UniqueFileName then builds a file name that
 * does not exist yet. The fixture moves the process into an empty scratch folder and checks on
 * teardown that it is still empty, so any path resolved against the current folder instead of the
 * base shows up.
 */
#include "replay/FileNameTemplate.h"

#include <fstream>

#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "engine/GameState.h"
#include "support/Fakes.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Decimal parts are written with a comma, as in "95,37" and "1,90".
constexpr const char* kDefaultTemplate = "<mode>_<time>_3BV=<3bv>_3BVs=<3bv/s>_<name>";

// An expert game won in 95,37 with 3BV 180; the process's current folder is
// a scratch folder that must stay empty.
class FileNameTemplateTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    base = home.path() / "program";
    cwd = home.path() / "cwd";
    fs::create_directories(base);
    fs::create_directories(cwd);
    // The current folder belongs to the whole process, so it is saved here and restored in
    // TearDown before the emptiness check.
    oldCwd = fs::current_path();
    fs::current_path(cwd);
    Options.LastPath = base.string();
    Options.ReplayName = "Anonymous";
    Options.BegName = "Beg";
    Options.IntName = "Int";
    Options.ExpName = "Exp";
    GameMode = gmExpert;
    // These are the highest cell indexes, so the board is 30x16; a custom board with 19 and 14 is
    // named 20x15.
    BoardMaxX = 29;
    BoardMaxY = 15;
    MineCount = 99;
    Board3BV = 180;
    Solved3BV = 180;
    GameClock = {95, 37};
    localTime.now = TSystemTime{2007, 3, 5, 1, 14, 5, 9, 0};
  }
  void TearDown() override {
    fs::current_path(oldCwd);
    EXPECT_TRUE(fs::is_empty(cwd)) << "something was created in the current folder";
    CoreTest::TearDown();
  }
  fs::path base, cwd, oldCwd;
};

TEST_F(FileNameTemplateTest, Placeholders) {
  EXPECT_EQ(ExpandFileNameTemplate(kDefaultTemplate), "Exp_95,37_3BV=180_3BVs=1,90_Anonymous");
  // Placeholder names ignore case, except for the date ones, where the letter count chooses the
  // form (MMM is "mar", MMMM is "March"); <BOARD> expands to nothing, and an unknown placeholder
  // keeps its text with the angle brackets turned into '_'.
  struct Case {
    const char* tmpl;
    const char* expanded;
  } cases[] = {
      {"<Name>.<NAME>.<name>.<nAmE>", "Anonymous.Anonymous.Anonymous.Anonymous"},
      {"<DD>.<MM>.<YY>", "05.03.07"},
      {"<DDD>, <DD> <MMM> <YYYY> at <HH>_<MIN>_<SEC>", "Mon, 05 mar 2007 at 14_05_09"},
      {"<MMMM>-<MMM>-<MM>-<DDD>-<DD>", "March-mar-03-Mon-05"},
      {"<INTTIME>s <COMPLETION>% <BOARD>x<board>", "95s 100% x"},
      {"plain TEXT <unknown>", "plain TEXT _unknown_"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandFileNameTemplate(c.tmpl), c.expanded) << c.tmpl;
}

TEST_F(FileNameTemplateTest, GameStateVariants) {
  Solved3BV = 0;
  GameClock = {12, 0};
  // '|' is not allowed in a name and becomes '_'; with nothing solved, completion and rate both
  // read "0".
  EXPECT_EQ(ExpandFileNameTemplate("<completion>|<3bv/s>"), "0_0");
  Solved3BV = 179;
  // 179 of 180 is 99.44 percent, cut down to 99.
  EXPECT_EQ(ExpandFileNameTemplate("<completion>"), "99");
  Board3BV = 0;
  EXPECT_EQ(ExpandFileNameTemplate("<completion> <3bv/s>"), "0 0,00");
  GameMode = gmCustom;
  BoardMaxX = 19;
  BoardMaxY = 14;
  MineCount = 50;
  EXPECT_EQ(ExpandFileNameTemplate("<mode>"), "Custom_20x15_50mines");
  GameMode = gmBeginner;
  Options.ReplayName = "<name>";
  // A player name that looks like a placeholder is not expanded again; its brackets become
  // underscores.
  EXPECT_EQ(ExpandFileNameTemplate("<mode> <NAME>"), "Beg _name_");
  localTime.now.month = 13;
  // An out-of-range month gives empty month names instead of failing.
  EXPECT_EQ(ExpandFileNameTemplate("[<MMM><MMMM>]"), "[]");
}

// The divisor is the clock less one second: 246 / (3 − 1) = 123 and 1 / (21 − 1) = 0,05; trailing
// zeros are dropped, yet no time or no board gives "0,00".
TEST_F(FileNameTemplateTest, RateIsCutExactlyAfterTwoDecimals) {
  struct Case {
    uint16_t solved, board, seconds;
    uint8_t hundredths;
    const char* text;
  } cases[] = {
      {180, 180, 95, 37, "1,90"},  // 180 / 94,37 = 1,9073...
      {3, 3, 3, 0, "1,5"},         // exact with one decimal
      {2, 2, 3, 0, "1"},           // exact whole number
      {10, 10, 4, 0, "3,33"},     {1, 1, 21, 0, "0,05"},
      {1, 1, 1001, 0, "0,00"},  // 0,001 cut after two decimals
      {246, 246, 3, 0, "123"},  // a whole rate of three digits stays whole
      {2, 2, 1, 1, "200"},        {0, 180, 50, 0, "0"},
      {5, 180, 1, 0, "0,00"},  // no time has passed
      {5, 0, 50, 0, "0,00"},   // no board
      {5, 5, 0, 50, "-10"},    // a zero-started clock before its first second
  };
  for (const Case& c : cases)
    EXPECT_EQ(TemplateRateText(c.solved, c.board, c.seconds, c.hundredths), c.text)
        << c.solved << "/" << c.seconds << "," << int(c.hundredths);
}

// Only the first backslash stays a folder separator; later backslashes and ':' become '_', and a
// leading backslash, "." or ".." part becomes underscores.
TEST_F(FileNameTemplateTest, SubFolderIsMadeSafeAndCreatedUnderTheBaseFolder) {
  GameClock = {95, 37};
  struct Case {
    const char* tmpl;
    const char* expanded;
    const char* folder;  // created under the base folder, "" for none
  } cases[] = {
      {"my replays\\<mode>:<time>", "my_replays\\Exp_95,37", "my_replays"},
      {"a\\b\\c", "a\\b_c", "a"},
      {"\\x", "_x", ""},
      {"..\\x", "__\\x", "__"},
      {".\\x", "_\\x", "_"},
      {"keep\\", "keep\\_", "keep"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandFileNameTemplate(c.tmpl), c.expanded) << c.tmpl;
    if (*c.folder) {
      EXPECT_TRUE(fs::is_directory(base / c.folder)) << c.tmpl;
    }
  }
  EXPECT_EQ(NewestDebugLine(), "");  // an existing folder is no failure
  std::ofstream(base / "taken") << "file";
  // A file in the folder's place leaves the name unchanged but logs that the folder could not be
  // created.
  EXPECT_EQ(ExpandFileNameTemplate("taken\\x"), "taken\\x");
  EXPECT_EQ(NewestDebugLine(), "cannot create directory \"taken\"");
  // With an empty base path the folder cannot be created, which is logged the same way.
  EXPECT_EQ(ExpandFileNameTemplate("nobase\\x", fs::path()), "nobase\\x");
  EXPECT_EQ(NewestDebugLine(), "cannot create directory \"nobase\"");
}

TEST_F(FileNameTemplateTest, ASubFolderIsUsedOnlyWhenItResolvesInsideTheBaseFolder) {
  GameClock = {95, 37};
  const fs::path elsewhere = base.parent_path() / (base.filename().string() + "-elsewhere");
  fs::create_directories(elsewhere);
  fs::create_directory(base / "real");
  fs::create_directory_symlink(elsewhere, base / "away");  // a link out of the folder
  fs::create_directory_symlink("real", base / "alias");    // a link inside it
  fs::create_directory_symlink("../" + elsewhere.filename().string() + "/deeper", base / "dangling");
  // A link that resolves outside the base loses its separator, so the name falls back into the
  // base folder and the refusal is logged.
  EXPECT_EQ(ExpandFileNameTemplate("away\\<time>"), "away_95,37");
  EXPECT_EQ(NewestDebugLine(), "cannot use directory \"away\": it leads out of the program folder");
  EXPECT_EQ(ExpandFileNameTemplate("alias\\<time>"), "alias\\95,37");
  // The dangling link keeps its separator, but nothing is created through it, and the creation
  // failure is logged.
  EXPECT_EQ(ExpandFileNameTemplate("dangling\\<time>"), "dangling\\95,37");
  EXPECT_EQ(NewestDebugLine(), "cannot create directory \"dangling\"");
  EXPECT_FALSE(fs::exists(elsewhere / "deeper"));  // nothing is created through a link
  EXPECT_TRUE(fs::is_empty(elsewhere));
  fs::remove_all(elsewhere);
}

// Whatever the template or the player's name holds, the file lands inside
// the base folder with components of at most 255 bytes.
TEST_F(FileNameTemplateTest, NamesNeverLeaveTheBaseFolder) {
  // Hostile templates and player names go through expansion, and then UniqueFileName, both
  // complete and incomplete, with the "HI-SCORE " prefix lengthening the name.
  const std::string longName(300, 'n');
  std::string accents;
  for (int i = 0; i < 150; ++i) accents += "\xC3\xA9";  // 300 bytes of "é"
  struct Case {
    std::string tmpl, playerName;
  } cases[] = {
      {"..", ""},
      {"..\\..\\x", ""},
      {"../../etc/passwd", ""},
      {"\\\\server\\share\\f", ""},
      {"a\\..", ""},
      {"", ""},
      {"<BOARD>", ""},
      {std::string("a\0b\x01\x1f\x7f\n", 8), ""},
      {"<name>", "../../evil"},
      {"<name>", "..\\..\\evil"},
      {"<name>\\x", ".."},
      {"<name>", "/etc/passwd"},
      {"<name>", longName},
      {"<name>\\<name>", longName},
      {"x<name>", accents},
      {"<name>", std::string("\0", 1)},
  };
  for (const Case& c : cases) {
    Options.ReplayName = c.playerName;
    const std::string name = ExpandFileNameTemplate(c.tmpl);
    SCOPED_TRACE(c.tmpl + " / " + c.playerName + " -> " + name);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find('/'), std::string::npos);
    // One backslash at most, so a name gives a file directly in the base folder or in one
    // sub-folder.
    EXPECT_LE(std::count(name.begin(), name.end(), '\\'), 1);
    for (char ch : name) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F);
    for (const bool incomplete : {false, true}) {
      const std::optional<fs::path> file = UniqueFileName(base, name, ".qvf", incomplete, "HI-SCORE ");
      ASSERT_TRUE(file.has_value());
      const fs::path rel = file->lexically_relative(base);
      ASSERT_FALSE(rel.empty());
      EXPECT_NE(*rel.begin(), "..");
      // The result must already be normal, so no ".", ".." or doubled separator hides inside it.
      EXPECT_EQ(file->lexically_normal(), *file);
      EXPECT_LE(std::distance(rel.begin(), rel.end()), 2);
      for (const fs::path& part : rel) {
        EXPECT_LE(part.string().size(), 255u);
        EXPECT_NE(part, ".");
        EXPECT_NE(part, "..");
      }
      EXPECT_LE(file->filename().string().size(), 255u - 6u);  // room left for "_(NNN)"
      if (c.playerName == accents) {
        // Cutting happens at whole characters: the name ends in the second byte of "é", so no
        // two-byte character is split.
        EXPECT_TRUE(file->filename().string().ends_with("\xA9.qvf"));
      }
    }
  }
}

// An incomplete game puts '#' before the file name, inside a sub-folder too; a taken name gets
// "_(001)" and up; and each extension is numbered on its own.
TEST_F(FileNameTemplateTest, UniqueNamesNeverOverwrite) {
  auto touch = [](const fs::path& p) { std::ofstream(p) << "x"; };
  EXPECT_EQ(UniqueFileName(base, "Exp_1", ".qvf", false), base / "Exp_1.qvf");
  EXPECT_EQ(UniqueFileName(base, "Exp_1", ".qvf", true), base / "#Exp_1.qvf");
  EXPECT_EQ(UniqueFileName(base, "Exp_1", ".qvf", false, "HI-SCORE "), base / "HI-SCORE Exp_1.qvf");
  EXPECT_EQ(UniqueFileName(base, "sub\\Exp_1", ".qvf", true), base / "sub" / "#Exp_1.qvf");
  touch(base / "Exp_1.qvf");
  EXPECT_EQ(UniqueFileName(base, "Exp_1", ".qvf", false), base / "Exp_1_(001).qvf");
  touch(base / "Exp_1_(001).qvf");
  // The link points nowhere, but its name still exists, so numbering skips past it to 003.
  fs::create_symlink(base / "nowhere", base / "Exp_1_(002).qvf");  // a dangling link is taken too
  EXPECT_EQ(UniqueFileName(base, "Exp_1", ".qvf", false), base / "Exp_1_(003).qvf");
  EXPECT_EQ(UniqueFileName(base, "Exp_1", ".bmp", false), base / "Exp_1.bmp");

  std::string accents;
  for (int i = 0; i < 150; ++i) accents += "\xC3\xA9";
  const std::optional<fs::path> cut = UniqueFileName(base, accents, ".qvf", true);
  ASSERT_TRUE(cut.has_value());
  // 1 + 122 × 2 bytes + 4 = 249 bytes, which leaves 6 bytes for a number suffix.
  EXPECT_EQ(cut->filename().string().size(), 249u);  // "#" + 122 characters + ".qvf"
  EXPECT_TRUE(cut->filename().string().ends_with("\xA9.qvf"));

  touch(base / "full.qvf");
  // With the plain name and "_(001)" to "_(998)" all taken, no name is left and the result is
  // empty.
  for (int k = 1; k <= 998; ++k) {
    const std::string number = std::to_string(k);
    touch(base / ("full_(" + std::string(3 - number.size(), '0') + number + ").qvf"));
  }
  EXPECT_EQ(UniqueFileName(base, "full", ".qvf", false), std::nullopt);
}

}  // namespace
}  // namespace qv
