/*
 * Tests the save-rule language, the values a finished game supplies to it, the three automatic
 * save slots and saving by hand. EvaluateSaveRule is called directly on hand-built TRuleValues.
 * The fixture cases finish a game, run RunReplaySaveAutomation and then inspect the files written
 * into the home folder and the debug log. Saving by hand goes through FakeDialogs, which records
 * each request and returns a scripted path or nothing. FakeCountersOps records whether the
 * replay-save menu item is turned off.
 */
#include "replay/SaveRules.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "FinishedGame.h"
#include "base/CountersWindowOps.h"
#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "replay/ManualSave.h"
#include "replay/ReplayReader.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// Builds the five values a rule can test, so each case below states its game in one call.
TRuleValues Values(TGameMode mode, int64_t time, int64_t bv, float rate, int64_t completion) {
  TRuleValues v;
  v.mode = mode;
  v.time = time;
  v.board3BV = bv;
  v.rate = rate;
  v.completion = completion;
  return v;
}

struct TRuleCase {
  const char* rule;
  TRuleValues values;
  TRuleOutcome expected;
};

// The cases show these rules: every MODE test must hold, and text that forms no clause accepts. A
// lone blank before an operator makes the clause hold, while a double blank is reduced. The first
// "AND 3BV" is taken as the 3BV/S clause, and an OR that holds accepts before any later AND is
// reached. A malformed clause yields Malformed only if evaluation reaches it.
TEST(SaveRuleLanguage, EvaluatesModeTestsAndClausesInTheirFixedOrder) {
  using enum TRuleOutcome;
  const TRuleValues wonBeg8 = Values(gmBeginner, 8, 20, 2.5f, 100);
  const TRuleCase cases[] = {
      {"mode=1 and time<10 and completion=100", wonBeg8, Accepted},
      {"mode=1 and time<10 and completion=100", Values(gmBeginner, 10, 20, 2.5f, 100), Rejected},
      {"mode=1 and time<10 and completion=100", Values(gmBeginner, 8, 20, 1.0f, 50), Rejected},
      {"mode=1 and time<10 and completion=100", Values(gmIntermediate, 8, 20, 2.5f, 100), Rejected},
      {"MODE=4", Values(gmCustom, 500, 3, 0.1f, 10), Accepted},
      {"MODE=4", wonBeg8, Rejected},
      {"mode=1 mode=2", wonBeg8, Rejected},  // every mode test must hold
      {"", Values(gmExpert, 999, 300, 0, 0), Accepted},
      {"anything but a clause", wonBeg8, Accepted},
      // A blank before the operator: the operator compares nothing, the clause holds.
      {"mode=1 and time < 10", Values(gmBeginner, 500, 20, 0, 100), Accepted},
      {"mode=1 and  time<10", Values(gmBeginner, 500, 20, 0, 100), Rejected},  // double blank reduced
      // The first "AND 3BV" is the 3BV/S clause: no 3BV limit applies.
      {"and 3bv/s>2,5 and 3bv<30", Values(gmBeginner, 9, 100, 3.0f, 100), Accepted},
      {"and 3bv/s>2,5 and 3bv<30", Values(gmBeginner, 9, 10, 2.0f, 100), Rejected},
      {"and 3bv/s>=2,5", Values(gmBeginner, 9, 10, 2.5f, 100), Accepted},
      // An OR that holds accepts before the failing AND COMPLETION is reached.
      {"mode=3 and time<100 or 3bv>150 and completion=100", Values(gmExpert, 90, 160, 1.0f, 40), Accepted},
      {"mode=3 and time<100 or 3bv>150 and completion=100", Values(gmExpert, 90, 100, 1.0f, 40), Rejected},
      {"and time<>9", Values(gmBeginner, 9, 10, 1.0f, 100), Rejected},
      {"and time<>9", Values(gmBeginner, 8, 10, 1.0f, 100), Accepted},
      {"and time<=9 and 3bv>=10 and completion>99", Values(gmBeginner, 9, 10, 1.0f, 100), Accepted},
      // "=>" compares nothing: holds for AND, does not hold for OR.
      {"and time=>5", Values(gmBeginner, 1, 10, 1.0f, 100), Accepted},
      {"or time=>5 and completion=100", Values(gmBeginner, 1, 10, 1.0f, 50), Rejected},
      // A malformed clause that is never reached does no harm.
      {"or time<5 and completion>", Values(gmBeginner, 3, 10, 1.0f, 50), Accepted},
      {"or time<5 and completion>", Values(gmBeginner, 9, 10, 1.0f, 50), Malformed},
      {"and time<", wonBeg8, Malformed},
      {"and time<99999999999", wonBeg8, Malformed},
      {"and 3bv/s>1,2,3", wonBeg8, Malformed},
      {"and 3bv<<5", wonBeg8, Malformed},
  };
  // Each failing case reports its rule and the time it was evaluated with.
  for (const TRuleCase& c : cases)
    EXPECT_EQ(EvaluateSaveRule(c.rule, c.values), c.expected) << c.rule << " time " << c.values.time;
}

// 1.1f is stored as about 1.10000002, so "=" against the rule's 1,1 fails and ">" holds.
TEST(SaveRuleLanguage, RateIsSinglePrecision) {
  // 1,1 as a single is above 1,1 as read from the rule.
  EXPECT_EQ(EvaluateSaveRule("and 3bv/s=1,1", Values(gmBeginner, 9, 10, 1.1f, 100)), TRuleOutcome::Rejected);
  EXPECT_EQ(EvaluateSaveRule("and 3bv/s>1,1", Values(gmBeginner, 9, 10, 1.1f, 100)), TRuleOutcome::Accepted);
}

class SaveRulesTest : public SavingTest {
 protected:
  void SetUp() override {
    SavingTest::SetUp();
    // Time values in file names and rules use a comma, as in "Int_40,00".
    Options.TimeDecimalSeparator = ',';
  }
  // Only regular files are listed and the names are sorted, so the "boards" subfolder never shows
  // up and the comparisons do not depend on directory order.
  std::vector<std::string> Files(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.is_regular_file()) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// With time 9 and 50 hundredths the rate is 17 / 8.5 = 2.0, so the elapsed time used for the rate
// is not 9.50. Completion is 17 of 34 = 50 percent. A board 3BV of 0 is reported as 1, with rate
// and completion 0.
TEST_F(SaveRulesTest, ValuesOfTheGameJustEnded) {
  FinishIntermediate(false, 9);
  GameClock.Hundredths = 50;
  Solved3BV = 17;
  Board3BV = 34;
  const TRuleValues v = CurrentRuleValues();
  EXPECT_EQ(v.time, 9);
  EXPECT_EQ(v.board3BV, 34);
  EXPECT_FLOAT_EQ(v.rate, 2.0f);  // 17 / 8,5
  EXPECT_EQ(v.completion, 50);
  Board3BV = 0;
  Solved3BV = 0;
  GameClock = {1, 0};
  const TRuleValues zero = CurrentRuleValues();
  EXPECT_EQ(zero.board3BV, 1);
  EXPECT_EQ(zero.rate, 0.0f);
  EXPECT_EQ(zero.completion, 0);
}

// Under the default options only condition 2 saves a won intermediate game. The name starts with
// mode, time and 3BV and ends with the player name, and the written file reads back.
TEST_F(SaveRulesTest, DefaultRulesSaveAWonIntermediateGameOnce) {
  FinishIntermediate(true, 40);
  RunReplaySaveAutomation();
  const auto files = Files(home.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].rfind("Int_40,00_3BV=", 0), 0u) << files[0];
  EXPECT_TRUE(files[0].ends_with("_Ann.qvf"));
  EXPECT_TRUE(AcceptReplayFile(home.path() / files[0]));
  EXPECT_TRUE(DebugLogContains("replay save automation done for condition 2"));
  EXPECT_FALSE(DebugLogContains("condition 1"));
  EXPECT_FALSE(DebugLogContains("condition 3"));
}

// A lost game's name gets a leading "#". The "<board>" mark also writes the board text into the
// "boards" subfolder, and a second save of the same name gets "_(001)".
TEST_F(SaveRulesTest, LostGameGetsAHashAndBoardTemplateSavesTheBoard) {
  Options.doCond2 = Options.doCond3 = false;
  Options.Rule1 = "or time<999";
  Options.fName1 = "<board>lost";
  FinishIntermediate(false, 30);
  RunReplaySaveAutomation();
  EXPECT_EQ(Files(home.path()), std::vector<std::string>{"#lost.qvf"});
  const auto boards = Files(home.path() / "boards");
  ASSERT_EQ(boards.size(), 1u);
  EXPECT_EQ(ReadBytes(home.path() / "boards" / boards[0]), BoardFileText);
  // A second game of the same name takes the next free number.
  RunReplaySaveAutomation();
  EXPECT_EQ(Files(home.path()), (std::vector<std::string>{"#lost.qvf", "#lost_(001).qvf"}));
}

// Evaluation stops at the malformed Rule1, so even the empty Rule2, which accepts every game,
// saves nothing until condition 1 is switched off.
TEST_F(SaveRulesTest, MalformedRuleStopsTheLaterRulesAndIsLogged) {
  Options.Rule1 = "and time<";
  Options.Rule2 = "";  // would save every game
  FinishIntermediate(true, 40);
  RunReplaySaveAutomation();
  EXPECT_TRUE(Files(home.path()).empty());
  EXPECT_TRUE(DebugLogContains("#replay save automation stopped: condition 1"));
  // An inactive malformed rule is not evaluated.
  Options.doCond1 = false;
  RunReplaySaveAutomation();
  EXPECT_EQ(Files(home.path()).size(), 1u);
}

// Each pass enables a single slot. The won intermediate game fails MODE=4, so only the custom game
// saves, under that slot's file name, and the three passes leave three files.
TEST_F(SaveRulesTest, EachSlotSavesCustomGamesByModeFour) {
  for (int slot = 1; slot <= 3; ++slot) {
    ApplyDefaultOptions();
    Options.LastPath = home.path().string();
    Options.doCond1 = slot == 1, Options.doCond2 = slot == 2, Options.doCond3 = slot == 3;
    Options.Rule1 = Options.Rule2 = Options.Rule3 = "MODE=4";
    Options.fName1 = Options.fName2 = Options.fName3 = "slot" + std::to_string(slot);
    FinishIntermediate(true, 40);  // standard: no rule holds
    RunReplaySaveAutomation();
    FinishGame(gmCustom, 20, 12, 50, true, {60, 0});
    RunReplaySaveAutomation();
    EXPECT_TRUE(fs::exists(home.path() / ("slot" + std::to_string(slot) + ".qvf")));
    EXPECT_TRUE(DebugLogContains("replay save automation done for condition " + std::to_string(slot)));
  }
  EXPECT_EQ(Files(home.path()).size(), 3u);
}

// With auto-flag on, the custom game saves nothing even under an empty rule, which would otherwise
// accept it.
TEST_F(SaveRulesTest, AidOptionsOnAnUnofficialGameSaveNothing) {
  Options.Rule1 = "";
  Options.doAutoFlag = true;
  FinishGame(gmCustom, 20, 12, 50, true, {60, 0});
  RunReplaySaveAutomation();
  EXPECT_TRUE(Files(home.path()).empty());
}

// The save dialog as a script: records what it was asked and answers.
class FakeDialogs : public IFileDialogs {
 public:
  // An empty answer stands for a cancelled dialog; asked collects every request in order.
  std::optional<fs::path> answer;
  std::vector<TFileDialogRequest> asked;
  std::optional<fs::path> SaveFileName(const TFileDialogRequest& request) override {
    asked.push_back(request);
    return answer;
  }
};

// Records each enable or disable of the replay-save item as a string.
class FakeCountersOps : public ICountersWindowOps {
 public:
  std::vector<std::string> calls;
  void SetSaveReplayEnabled(bool enabled) override { calls.push_back(enabled ? "replay on" : "replay off"); }
};

// Saving by hand is refused before the first click. The proposed name follows the template with
// "#" for a lost game, and it skips the taken file by adding "_(001)". A cancel leaves the menu
// item alone, while a save turns it off and blocks a second save until GameSerial changes.
TEST_F(SaveRulesTest, SaveByHandProposesTheTemplateNameAndWorksOncePerGame) {
  FakeDialogs dialogs;
  FakeCountersOps counters;
  TScopedInstall installedCounters(SetCountersWindowOps, &counters);
  Options.ReplayFileName = "mine_<name>";
  WaitingFirstClick = 1;
  EXPECT_EQ(SaveReplayByHand(dialogs), TManualSaveResult::NotAllowed);  // not started
  FinishIntermediate(false, 30);
  WriteBytes(home.path() / "#mine_Ann.qvf", "taken");
  EXPECT_EQ(SaveReplayByHand(dialogs), TManualSaveResult::Cancelled);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].fileName, home.path() / "#mine_Ann_(001).qvf");
  EXPECT_EQ(dialogs.asked[0].folder, home.path());
  EXPECT_EQ(dialogs.asked[0].defaultExtension, "qvf");
  EXPECT_EQ(dialogs.asked[0].filter, "Gridprowler Quorvex Video File (QVF)|*.QVF");
  EXPECT_TRUE(counters.calls.empty());  // a cancelled dialog leaves the item on

  dialogs.answer = home.path() / "chosen.qvf";
  EXPECT_EQ(SaveReplayByHand(dialogs), TManualSaveResult::Saved);
  EXPECT_EQ(counters.calls, std::vector<std::string>{"replay off"});  // board save and preview stay
  EXPECT_TRUE(AcceptReplayFile(home.path() / "chosen.qvf"));
  EXPECT_EQ(SaveReplayByHand(dialogs), TManualSaveResult::NotAllowed);  // once per game
  ++GameSerial;                                                         // the next game
  EXPECT_EQ(SaveReplayByHand(dialogs), TManualSaveResult::Saved);
}

// Playback of a file blocks saving by hand. Once PreviewMode is also set, the save goes through
// even though PlaybackMode is still 1.
TEST_F(SaveRulesTest, SaveByHandRefusesPlaybackOfAFileButNotThePreview) {
  FakeDialogs dialogs;
  dialogs.answer = home.path() / "p.qvf";
  FinishIntermediate(true, 30);
  PlaybackMode = 1;
  EXPECT_EQ(SaveReplayByHand(dialogs), TManualSaveResult::NotAllowed);
  PreviewMode = 1;
  EXPECT_EQ(SaveReplayByHand(dialogs), TManualSaveResult::Saved);
}

}  // namespace
}  // namespace qv::test
