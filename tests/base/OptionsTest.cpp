/*
 * Tests of the option record and of the descriptor table that reaches its fields. The tests work
 * on the global Options through the descriptor helpers (OptionText, GetOptionNumber,
 * SetOptionNumber), so one loop over OptionDescriptors() can cover every field whatever its type.
 * They cover the defaults and the start-up values those defaults leave alone, the byte sum of the
 * default texts, and the history window size, which depends on the screen. They also check the
 * table's order, keys and sections, how lookup works and how stored numbers are cut to the field's
 * width, and the forbidden-word filter on player IDs.
 */
#include "base/Options.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/DebugProtocol.h"
#include "base/OptionsTable.h"
#include "base/Screen.h"
#include "support/Fakes.h"

namespace qv {
namespace {

class OptionsTest : public test::CoreTest {};

// The record as the defaults must leave it, written out field by field.
tOptionsSet ExpectedDefaults() {
  // The same name template goes into ReplayFileName and into fName1 to fName3.
  const std::string name = "<mode>_<time>_3BV=<3bv>_3BVs=<3bv/s>_<name>";
  // Any field not set below keeps the value a newly built tOptionsSet gives it.
  tOptionsSet o;
  o.doIRCtype = 2;
  o.cbFinishedCopyTemplate = true;
  o.mCntExcludeList = "debug\\nleft\\nright\\ndouble\\n";
  o.ShowIDText = true;
  o.UserIDText = "Anonymous! Press F5 for Setup";
  o.doHistoryLog = true;
  o.ReplayName = "Anonymous";
  o.BegName = "Beg";
  o.IntName = "Int";
  o.ExpName = "Exp";
  o.ReplayFileName = name;
  o.doTimer = o.doShowCounters = o.doFillFlags = o.doShowEquals = true;
  o.doShowCountersTitle = o.doShowCntGreenBorder = true;
  o.seClearanceCompl = 10;
  o.se3BVValue = 200;
  o.se3BVValue2 = 1;
  o.seAttemptsValue = 1;
  o.doHighPriority = o.doEnableBossKey = o.doBitBlt = o.doProhibitMultInstances = true;
  o.langFileName = "_english.lng";
  o.doCond1 = o.doCond2 = o.doCond3 = true;
  o.Rule1 = "mode=1 and time<10 and completion=100";
  o.Rule2 = "mode=2 and time<50 and completion=100";
  o.Rule3 = "mode=3 and time<150 and completion=100";
  o.fName1 = o.fName2 = o.fName3 = name;
  o.hsBegTime = o.hsIntTime = o.hsExpTime = "999,99";
  o.hsBeg3bvs = o.hsInt3bvs = o.hsExp3bvs = "0,00";
  o.hsBegJump = o.hsIntJump = o.hsExpJump = "0,00";
  o.hsBegName = o.hsIntName = o.hsExpName = "Anonymous";
  o.posCountersX = 158;
  o.posCountersY = 52;
  o.posHistW = 800;
  o.posHistH = 600;
  o.widthCr1 = o.widthCr2 = 60;
  o.ShowMousePath = o.ShowDownState = o.ShowLeftCl = o.ShowRightCl = o.ShowDoubleCl = true;
  o.DarkenBoard = o.mpShowCells = true;
  o.mpLColor = 3;
  o.mpRColor = 8;
  o.mpDColor = 7;
  return o;
}

// Puts a non-default value into every field.
void FillWithJunk(tOptionsSet& o) {
  // A text field gets "junk", a Bool gets the opposite of its default (1 - 0 = 1, 1 - 1 = 0), and
  // any other number gets 77.
  for (const TOptionDescriptor& d : OptionDescriptors()) {
    if (std::string* text = OptionText(o, d))
      *text = "junk";
    else
      SetOptionNumber(o, d, d.kind == TOptionKind::Bool ? 1 - d.defaultNumber : 77);
  }
}

// The fields set by hand here stand for values found at start-up; the test expects
// ApplyDefaultOptions to keep them and to leave debugShowMathModuleErrors alone.
TEST_F(OptionsTest, DefaultsSetEveryFieldAndKeepStartUpValues) {
  FillWithJunk(Options);
  Options.posMainX = -40;
  Options.posMainY = 1200;
  Options.LastPath = "/home/player/quorvex/";
  Options.ExeName = "QUORVEX";
  Options.TimeDecimalSeparator = ',';
  Options.DateOrder = 1;
  debugShowMathModuleErrors = 1;

  ApplyDefaultOptions();

  tOptionsSet expected = ExpectedDefaults();
  expected.posMainX = -40;
  expected.posMainY = 1200;
  expected.LastPath = "/home/player/quorvex/";
  expected.ExeName = "QUORVEX";
  expected.TimeDecimalSeparator = ',';
  expected.DateOrder = 1;
  // Comparing field by field first makes a failure name the field; the operator== check after it
  // covers the whole record at once.
  for (const TOptionDescriptor& d : OptionDescriptors()) {
    if (const std::string* text = OptionText(Options, d))
      EXPECT_EQ(*text, *OptionText(expected, d)) << d.name;
    else
      EXPECT_EQ(GetOptionNumber(Options, d), GetOptionNumber(expected, d)) << d.name;
  }
  EXPECT_TRUE(Options == expected);
  EXPECT_EQ(debugShowMathModuleErrors, 1);
  EXPECT_EQ(NewestDebugLine(), "default preferences applied");
}

TEST_F(OptionsTest, DefaultTextsGiveTheKnownChecksumSum) {
  // The configuration file's checksum adds the bytes of these texts; for the
  // defaults the sum is 33474.
  ApplyDefaultOptions();
  const tOptionsSet& o = Options;
  // Bytes are read as unsigned char, so a byte above 127 adds a positive amount to the sum.
  unsigned sum = 0;
  for (const std::string* s :
       {&o.UserIDText, &o.ReplayName, &o.BegName, &o.IntName, &o.ExpName, &o.ReplayFileName, &o.langFileName,
        &o.Rule1, &o.Rule2, &o.Rule3, &o.fName1, &o.fName2, &o.fName3, &o.hsBegTime, &o.hsBegName,
        &o.hsIntTime, &o.hsIntName, &o.hsExpTime, &o.hsExpName})
    for (unsigned char c : *s) sum += c;
  EXPECT_EQ(sum, 33474u);
  EXPECT_EQ(o.mCntExcludeList.size(), 28u);
}

// Each side of the history window is the screen's side, capped at 800x600: 1024x768 gives 800x600,
// 640x480 gives 640x480, and 1920x599 gives 800x599.
TEST_F(OptionsTest, StatisticsWindowDefaultFollowsTheScreen) {
  struct Case {
    TScreenSize screen;
    int32_t w, h;
  };
  for (const Case& c : {Case{{1024, 768}, 800, 600}, Case{{640, 480}, 640, 480}, Case{{800, 1280}, 800, 600},
                        Case{{1920, 599}, 800, 599}}) {
    SetPrimaryScreenSize(c.screen);
    ApplyDefaultOptions();
    EXPECT_EQ(Options.posHistW, c.w) << c.screen.width;
    EXPECT_EQ(Options.posHistH, c.h) << c.screen.height;
  }
}

TEST_F(OptionsTest, TableFollowsTheRecordInDeclarationOrder) {
  const auto table = OptionDescriptors();
  // The table holds 104 descriptors, one for each field in the record.
  ASSERT_EQ(table.size(), 104u);
  tOptionsSet o;
  const auto* base = reinterpret_cast<const char*>(&o);
  std::ptrdiff_t previous = -1;
  std::set<std::string_view> names;
  for (const TOptionDescriptor& d : table) {
    // The member pointer in the variant is turned into a byte offset inside a real record. Offsets
    // that rise strictly prove the table follows the record's declaration order, and the set
    // catches a name that appears twice.
    const std::ptrdiff_t offset =
        std::visit([&](auto m) { return reinterpret_cast<const char*>(&(o.*m)) - base; }, d.member);
    EXPECT_GT(offset, previous) << d.name;
    previous = offset;
    EXPECT_TRUE(names.insert(d.name).second) << d.name;
  }
  EXPECT_EQ(table.front().name, "cbIRCColor1");
  EXPECT_EQ(table.back().name, "mpDColor");
}

TEST_F(OptionsTest, KeysAndSections) {
  // std::map sorts sections by name, so the order of sections does not matter; inside each
  // section, though, keys must appear in table order.
  const std::map<std::string_view, std::vector<std::string_view>> sections = {
      {"IRC_SCRIPT",
       {"cbIRCColor1", "cbIRCColor2", "doIRCtype", "cbBlastedCopyTemplate", "cbFinishedCopyTemplate",
        "cbCountersExcludeList", "mCntExcludeList"}},
      {"PLAYER",
       {"ShowIDText", "UserIDText", "doHistoryLog", "ReplayName", "BegName", "IntName", "ExpName",
        "ReplayFileName", "CountryNumber"}},
      {"GAME STYLE",
       {"doStartUpMode", "skinNumber", "skinTimerNumber", "doMarks", "doShowTenths", "doTimer",
        "doShowCounters", "doBoardClearance", "doClearanceOnMiddleBtn", "doClearanceOnLeftBtn", "doFillFlags",
        "doShowEquals", "doShowCountersTitle", "doShowCntGreenBorder", "seClearanceCompl"}},
      {"CHEAT MODE",
       {"doDisableTimer", "doZeroTimer0", "doAutoFlag", "doDisableGroupOpen", "doDisableRightClicks",
        "doInfiniteLives", "doShowProbabilities", "doShowMinesPos", "doShow3BVAfterGameStart", "doMustHave7",
        "doMustHave8", "doApprox3BV", "doApprox3BV2", "se3BVValue", "se3BVValue2", "seAttemptsValue"}},
      {"SYSTEM",
       {"doHighPriority", "doEnableBossKey", "doClipCursor", "doBitBlt", "doAlwaysOnTop",
        "doProhibitMultInstances", "doSeekPlugins"}},
      {"LANGUAGE", {"langFileName"}},
      {"AUTOMATION",
       {"doCond1", "Rule1", "fName1", "doCond2", "Rule2", "fName2", "doCond3", "Rule3", "fName3"}},
      {"MULTIPLAYER", {"doBlockChat"}},
      {"OTHER PARAMS",
       {"LastPath",        "hsBegTime", "hsBeg3bvs", "hsBegName",    "hsBegJump",    "hsIntTime",
        "hsInt3bvs",       "hsIntName", "hsIntJump", "hsExpTime",    "hsExp3bvs",    "hsExpName",
        "hsExpJump",       "posMainX",  "posMainY",  "posCountersX", "posCountersY", "posProgressBarX",
        "posProgressBarY", "posHistX",  "posHistY",  "posHistW",     "posHistH"}},
      {"COUNTER", {"widthCr1", "widthCr2"}},
      {"MOUSE_CHART",
       {"ShowMousePath", "ShowDownState", "ShowLeftCl", "ShowRightCl", "ShowDoubleCl", "DarkenBoard",
        "mpShowCells", "mPathColor", "mpLColor", "mpRColor", "mpDColor"}},
  };
  std::map<std::string_view, std::vector<std::string_view>> actual;
  std::vector<std::string_view> notStored, writtenOnly;
  for (const TOptionDescriptor& d : OptionDescriptors()) {
    // NotStored fields have neither key nor section and are left out of the map; WrittenOnly
    // fields still have both, so LastPath is listed under OTHER PARAMS.
    if (d.storage == TOptionStorage::NotStored) {
      notStored.push_back(d.name);
      EXPECT_TRUE(d.key.empty() && d.section.empty()) << d.name;
      continue;
    }
    if (d.storage == TOptionStorage::WrittenOnly) writtenOnly.push_back(d.name);
    EXPECT_EQ(d.key, d.name);
    actual[d.section].push_back(d.key);
  }
  EXPECT_EQ(actual, sections);
  EXPECT_EQ(notStored, (std::vector<std::string_view>{"TimeDecimalSeparator", "DateOrder", "ExeName"}));
  EXPECT_EQ(writtenOnly, std::vector<std::string_view>{"LastPath"});
}

TEST_F(OptionsTest, LookupAndNumberAccess) {
  // Key lookup ignores case but does not trim, so "doMarks " fails. A field that is not stored has
  // no key to find, and the empty string matches nothing. Lookup by name, on the other hand, is
  // case-sensitive.
  ASSERT_NE(FindOptionByKey("DOMARKS"), nullptr);
  EXPECT_EQ(FindOptionByKey("domarks")->name, "doMarks");
  EXPECT_EQ(FindOptionByKey("LASTPATH")->name, "LastPath");
  EXPECT_EQ(FindOptionByKey("doMarks "), nullptr);
  EXPECT_EQ(FindOptionByKey("TimeDecimalSeparator"), nullptr);
  EXPECT_EQ(FindOptionByKey(""), nullptr);
  EXPECT_EQ(FindOptionByName("ExeName")->kind, TOptionKind::Text);
  EXPECT_EQ(FindOptionByName("exename"), nullptr);

  // Values are reduced to the field's width, as the configuration reader needs.
  struct Case {
    const char* field;
    int64_t stored, readBack;
  };
  // These numbers show each field's width. CountryNumber turns 300 into 44 (300-256), an 8-bit
  // field. se3BVValue turns 70000 into 4464 (70000-65536), 16 bits. posHistW keeps the low 32
  // bits. A Bool reads 1 for both 2 and 256, so it is tested for non-zero rather than cut to a
  // byte. widthCr1 turns -1 into 255, so it is unsigned, and the separator keeps 0xE9 unchanged.
  for (const Case& c : {Case{"CountryNumber", 300, 44}, Case{"se3BVValue", 70000, 4464},
                        Case{"posMainX", -5, -5}, Case{"posHistW", 0x1'0000'0007, 7}, Case{"doMarks", 2, 1},
                        Case{"doMarks", 256, 1}, Case{"TimeDecimalSeparator", '.', '.'},
                        Case{"TimeDecimalSeparator", 0xE9, 0xE9}, Case{"widthCr1", -1, 255}}) {
    const TOptionDescriptor& d = *FindOptionByName(c.field);
    SetOptionNumber(Options, d, c.stored);
    EXPECT_EQ(GetOptionNumber(Options, d), c.readBack) << c.field << " " << c.stored;
  }
  EXPECT_EQ(Options.CountryNumber, 44);
  // A numeric field has no text pointer. A text field's pointer points into the record itself, so
  // writing through it changes Options.
  EXPECT_EQ(OptionText(Options, *FindOptionByName("doMarks")), nullptr);
  *OptionText(Options, *FindOptionByName("Rule2")) = "x";
  EXPECT_EQ(Options.Rule2, "x");
}

// InitTextDefaults sets the time decimal separator to ',' and the date order to 0, whatever they
// were before. Every forbidden word must be non-empty, contain no lowercase ASCII letter, and be
// distinct, so the distinct count equals ForbiddenWordCount.
TEST_F(OptionsTest, InitTextDefaultsSetsConventionsAndUpperCasesWords) {
  Options.TimeDecimalSeparator = '.';
  Options.DateOrder = 1;
  InitTextDefaults();
  EXPECT_EQ(Options.TimeDecimalSeparator, ',');
  EXPECT_EQ(Options.DateOrder, 0);
  std::set<std::string> distinct;
  for (const std::string& word : ForbiddenWords) {
    EXPECT_FALSE(word.empty());
    for (char c : word) EXPECT_FALSE(c >= 'a' && c <= 'z') << word;
    distinct.insert(word);
  }
  EXPECT_EQ(distinct.size(), ForbiddenWordCount);
}

TEST_F(OptionsTest, PlayerIdFilter) {
  struct Case {
    const char* text;
    bool allowed;
  };
  // The refused cases show that a match is found inside longer text, in mixed case, and between
  // non-ASCII bytes; the accepted ordinary names check that the filter does not refuse harmless
  // words.
  for (const Case& c :
       {Case{"", true}, Case{"Anonymous! Press F5 for Setup", true}, Case{"xXfUcKXx", false},
        Case{"my ShItTy name", false},
        Case{"\xC3\xA4"
             "Bitch"
             "\xC3\xB6",
             false},
        Case{"Saturday", true}, Case{"Cassandra", true}, Case{"Therapist", true}, Case{"Cuckoo", true},
        Case{"Fukuoka", true}, Case{"Arsenal", true}, Case{"Peacock", true}, Case{"Torpedo", true},
        Case{"Petits Fours", true}, Case{"Analyst", true}, Case{"Dickens", true}}) {
    EXPECT_EQ(IsPlayerIdAllowed(c.text), c.allowed) << c.text;
  }
}

TEST_F(OptionsTest, EveryWordIsRefusedInAnyCaseBeforeAndAfterStartUp) {
  // This lowercases the letters at even positions, so "ABCD" becomes "aBcD".
  auto mixed = [](std::string w) {
    for (size_t i = 0; i < w.size(); i += 2)
      if (w[i] >= 'A' && w[i] <= 'Z') w[i] = static_cast<char>(w[i] - 'A' + 'a');
    return w;
  };
  // Pass 0 runs before InitTextDefaults and pass 1 after it, so every word must be refused in
  // either state; the call after pass 1 has no further effect on the test.
  for (int pass = 0; pass < 2; ++pass) {
    for (const std::string& word : ForbiddenWords) {
      std::string upper = word;
      for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      EXPECT_FALSE(IsPlayerIdAllowed("Player " + mixed(upper) + "!")) << word;
      EXPECT_FALSE(IsPlayerIdAllowed(upper)) << word;
    }
    InitTextDefaults();
  }
}

}  // namespace
}  // namespace qv
