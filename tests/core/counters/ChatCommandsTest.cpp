/*
 * Tests the chat texts built from the game history: the last game, a game picked by number,
 * records, averages and today's games. Each is checked in the plain form and in the two coloured
 * markups. The fixture fills the history through Fill and installs a fake clipboard that collects
 * copied texts. Values are queued on the fixture's random source before each text, so its ending
 * is fixed. Coloured expectations are assembled from TCodes pieces. Values show a comma as decimal
 * mark, except times, which follow the chosen separator.
 */
#include "counters/ChatCommands.h"

#include <string>
#include <vector>

#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "core/history/HistoryTestSupport.h"
#include "counters/ChatText.h"
#include "counters/Clipboard.h"
#include "history/HistoryFile.h"
#include "replay/ManualSave.h"
#include "support/CountersFakes.h"
#include "support/Fakes.h"

namespace qv {
namespace {

using test::FakeClipboard;

// Only InputText is implemented. It checks the caption and prompt, keeps the default text it was
// offered, and returns the preset answer, where nullopt stands for a dialog that returned none.
class FakeInput : public IFileDialogs {
 public:
  std::optional<std::string> answer;
  std::string preset;
  std::optional<std::string> InputText(const std::string& caption, const std::string& prompt,
                                       const std::string& defaultText) override {
    EXPECT_EQ(caption, "Request");
    EXPECT_EQ(prompt, "Please, type in a game number:");
    preset = defaultText;
    return answer;
  }
};

// Plain texts put this between fields; coloured texts separate them with a blank.
const std::string S = " \xC2\xAB\xC2\xBB ";  // plain separator

// Colour pair 4 / 12: the label, value and plain value pieces in both coloured markups.
struct TCodes {
  // l opens a label piece, v opens a value piece, and b wraps the value itself.
  std::string l, v, b;
  std::string Label(const std::string& x) const { return l + x; }
  // A value is wrapped in b on both sides; PlainValue lacks the wrapping and appears where the
  // last-game text ends with its emoticon.
  std::string Value(const std::string& x) const { return v + b + x + b; }
  std::string PlainValue(const std::string& x) const { return v + x; }
};
const TCodes kMirc{
    "\x03"
    "4\x02\x02",
    "\x03"
    "12\x02\x02",
    "\x02"};
const TCodes kCgi{"%C04%B%B", "%C12%B%B", "%B"};

// A game of March 2024 with the 3BV per second given.
THistoryEntry Game(uint8_t mode, uint8_t style, uint16_t s, uint8_t h, uint16_t bbbv, uint8_t rw, uint8_t rh,
                   uint8_t day = 14) {
  // Mode 0, 1 and 2 show as beg, int and exp, and style 1 shows as "Flag", 0 as "no-flagging". s
  // and h are the seconds and hundredths on the clock, rw and rh the whole and hundredths of the
  // 3BV per second.
  return test::Entry().Date(day, 3, 2024).Clock(s, h).Bbbv(bbbv).Rate(rw, rh).Level(mode, style);
}

class ChatCommandsTest : public test::CoreTest {
 protected:
  // Plain markup and the colour pair 4 / 12 that TCodes is written for; intermediate is the mode
  // the last-game text reports.
  void SetUp() override {
    CoreTest::SetUp();
    SetClipboard(&clipboard);
    Options.doIRCtype = ircPlain;
    Options.cbIRCColor1 = 4;
    Options.cbIRCColor2 = 12;
    GameMode = gmIntermediate;
  }
  // The clipboard is a fixture member, so it is unset before the fixture goes rather than left
  // pointing at it.
  void TearDown() override {
    SetClipboard(nullptr);
    CoreTest::TearDown();
  }
  // Games are stored from index 0 in the given order, so the last one listed is the last game, and
  // the per-mode counts are rebuilt from each game's Mode.
  void Fill(const std::vector<THistoryEntry>& games) {
    ClearHistoryEntries();
    GamesPerMode = {0, 0, 0};
    for (size_t i = 0; i < games.size(); ++i) {
      HistoryEntries[i] = games[i];
      ++GamesPerMode[games[i].Mode];
    }
  }
  // Intermediate flagging games around the last one (25,13 on 3BV 61): two are
  // faster, four have a higher rate; the faster non-flagging game and the
  // beginner game are of another kind and do not count.
  void FillRanked() {
    Fill({Game(1, 1, 20, 0, 60, 3, 0), Game(1, 1, 22, 0, 60, 3, 10), Game(1, 0, 10, 0, 40, 4, 0),
          Game(0, 1, 5, 0, 10, 9, 0), Game(1, 1, 30, 0, 80, 2, 60), Game(1, 1, 31, 0, 84, 2, 70),
          Game(1, 1, 25, 13, 61, 2, 52)});
    // The per-mode count is set apart from the stored games, so the last intermediate game reads
    // as the 57th.
    GamesPerMode[1] = 57;
  }
  FakeClipboard clipboard;
};

TEST_F(ChatCommandsTest, LastGameInThreeMarkups) {
  FillRanked();
  // The queued value ends the text with ":D". In the records tests below, {1} gives no emoticon
  // and {0, 20} gives ":D".
  random.Push({20});
  IRCLastGameInfoBtnClick();
  ASSERT_EQ(clipboard.texts.size(), 1u);
  // Among intermediate flagging games, 20 and 22 seconds beat 25,13, giving 3rd. Rates 3,00, 3,10,
  // 2,60 and 2,70 beat 2,52, giving 5th.
  EXPECT_EQ(clipboard.texts[0],
            "/me last 57th int game: Time: 25,13" + S + "3BV: 61" + S + "3BV/s: 2,52" + S +
                "\"Flag\" Rank: 3rd time 5th 3BV/s ( RPI: 94,73 IOS: 1,29 RQP: 9,94 ) :D");
  // The same last game in each coloured markup: every label and value becomes its own piece.
  for (auto [markup, c] : {std::pair{ircMirc, kMirc}, std::pair{ircCgi, kCgi}}) {
    Options.doIRCtype = markup;
    random.Push({20});
    EXPECT_EQ(LastGameInfoText(),
              "/me " + c.Label("last") + " " + c.Value("57") + c.Label("th") + " " + c.Value("int") + " " +
                  c.Label("game:") + " " + c.Label("Time: ") + c.Value("25,13") + " " + c.Label("3BV: ") +
                  c.Value("61") + " " + c.Label("3BV/s: ") + c.Value("2,52") + " " + c.Label("\"") +
                  c.Value("Flag") + c.Label("\"") + " " + c.Label("Rank:") + " " + c.Label("") +
                  c.Value("3") + c.Label("rd") + " " + c.Label("time") + " " + c.Value("5") + c.Label("th") +
                  " " + c.Label("3BV/s") + " ( " + c.Label("RPI: ") + c.Value("94,73") + " " +
                  c.Label("IOS: ") + c.Value("1,29") + " " + c.Label("RQP: ") + c.Value("9,94") + " " +
                  c.Label(") ") + c.PlainValue(":D"));
  }
  // A markup number none of the three branches takes gives an empty text.
  Options.doIRCtype = 7;
  EXPECT_EQ(LastGameInfoText(), "");
}

TEST_F(ChatCommandsTest, GameValueEdgeCases) {
  // A custom board: no count of its own, so 0th and RPI 0; a beginner game has
  // no IOS; a game without 3BV has neither IOS nor RQP; one of nine seconds no IOS.
  Fill({Game(0, 0, 12, 50, 0, 0, 0)});
  GameMode = gmCustom;
  random.Push({20});
  // Custom mode has no per-mode count, so the game is the 0th and its RPI is 0.
  EXPECT_EQ(LastGameInfoText(),
            "/me last 0th beg game: Time: 12,50" + S + "3BV: 0" + S + "3BV/s: 0,00" + S +
                "\"no-flagging\" Rank: among NF games 1st time 1st 3BV/s ( RPI: 0 IOS: n/a "
                "RQP: n/a ) :D");
  // RPI 50 x (2 + 2 - 1 - 1) / 1 = 100; 9,99 on the clock: no IOS.
  Fill({Game(2, 1, 9, 99, 30, 3, 33)});
  GameMode = gmExpert;
  random.Push({20});
  EXPECT_EQ(LastGameInfoText(), "/me last 1st exp game: Time: 9,99" + S + "3BV: 30" + S + "3BV/s: 3,33" + S +
                                    "\"Flag\" Rank: 1st time 1st 3BV/s ( RPI: 100 IOS: n/a RQP: 2,99 ) :D");
  // 50 x (2 x 2 + 2 - 1 - 2) / 2 = 75; the rate rank of a game is at least 1.
  Fill({Game(2, 1, 40, 0, 100, 2, 50), Game(2, 1, 30, 0, 100, 1, 0)});
  random.Push({0});
  // With the queued 0 only the rank part is checked: the 30-second game is slower but has the
  // higher rate, 1,00 against 2,50.
  EXPECT_NE(LastGameInfoText().find("Rank: 1st time 2nd 3BV/s ( RPI: 75 "), std::string::npos);
}

TEST_F(ChatCommandsTest, GameByNumber) {
  FillRanked();
  struct Case {
    std::optional<std::string> answer;
    std::optional<uint32_t> n;
    std::string digits;
  };
  // Digits are taken from the answer and the rest dropped: "#3" and "a0b3" both pick game 3.
  // nullopt uses the preset 7, while "0", "8", no digits or a number past the history are not
  // found and are reported as the digits read.
  const Case cases[] = {{"#3", 3, "3"},  {"a0b3", 3, "03"}, {std::nullopt, 7, "7"},
                        {"7", 7, "7"},   {"0", {}, "0"},    {"", {}, ""},
                        {"abc", {}, ""}, {"8", {}, "8"},    {"99999999999", {}, "99999999999"}};
  for (const Case& c : cases) {
    FakeInput input;
    input.answer = c.answer;
    clipboard.texts.clear();
    if (c.n) random.Push({0});  // the emoticon of a reported game
    IRCNGameInfoBtnClick(input);
    // The preset offered is 7 whatever is answered: the count of games stored here.
    EXPECT_EQ(input.preset, "7");
    if (c.n) {
      ASSERT_EQ(clipboard.texts.size(), 1u) << c.digits;
      EXPECT_NE(clipboard.texts[0].find("/me my Quorvex " + std::to_string(*c.n)), std::string::npos);
    } else {
      EXPECT_TRUE(clipboard.texts.empty()) << c.digits;
      // A failure is written to the debug log and shown to the user, both quoting the digits.
      EXPECT_TRUE(DebugLogContains("stats game #\"" + c.digits + "\" not found"));
      ASSERT_FALSE(view.infos.empty());
      EXPECT_EQ(view.infos.back(), "Error: Game #\"" + c.digits + "\" not found");
    }
  }
  // The plain text: a flagging game has two blanks after "Rank:".
  random.Push({20});
  // A game by number also names its mode, and a flagging game has two blanks after "Rank:".
  EXPECT_EQ(GameInfoText(7), "/me my Quorvex 7th int game: Mode: int" + S + "Time: 25,13" + S + "3BV: 61" +
                                 S + "3BV/s: 2,52" + S +
                                 "\"Flag\" Rank:  3rd time 5th 3BV/s ( RPI: 94,73 IOS: 1,29 RQP: 9,94 ) :D");
  // The coloured text of a non-flagging game names its level only after "Mode=".
  Options.doIRCtype = ircCgi;
  random.Push({20});
  const TCodes& c = kCgi;
  // Game 3 is the non-flagging intermediate game, 10,00 seconds on 40 3BV; it is the only
  // non-flagging game of its level, so it ranks 1st both ways.
  EXPECT_EQ(GameInfoText(3),
            "/me " + c.Label("my Quorvex") + " " + c.Value("3") + c.Label("rd") + " " + c.Label("game:") +
                " " + c.Label("Mode=") + c.Value("int") + " " + c.Label("Time=") + c.Value("10,00") + " " +
                c.Label("3BV=") + c.Value("40") + " " + c.Label("3BV/s=") + c.Value("4,00") + " " +
                c.Label("\"") + c.Value("no-flagging") + c.Label("\"") + " " + c.Label("Rank:") + " " +
                c.Label("among NF games") + " " + c.Value("1") + c.Label("st") + " " + c.Label("time") + " " +
                c.Value("1") + c.Label("st") + " " + c.Label("3BV/s") + " ( " + c.Label("RPI=") +
                c.Value("100") + " " + c.Label("IOS=") + c.Value("1,67") + " " + c.Label("RQP=") +
                c.Value("2,25") + " " + c.Label(") ") + c.PlainValue(":D"));
}

// The preset is 1, but the all-zero end entry is no game to report.
TEST_F(ChatCommandsTest, EmptyHistoryHasNoGameByNumber) {
  // With no games stored, nothing reaches the clipboard and the error names the preset "1".
  Fill({});
  FakeInput input;
  IRCNGameInfoBtnClick(input);
  EXPECT_EQ(input.preset, "1");
  EXPECT_TRUE(clipboard.texts.empty());
  ASSERT_FALSE(view.infos.empty());
  EXPECT_EQ(view.infos.back(), "Error: Game #\"1\" not found");
}

TEST_F(ChatCommandsTest, RecordsAndAverages) {
  // Three games on the 2nd, 3rd and 4th of March: two intermediate, one expert, none beginner.
  Fill({Game(1, 1, 30, 5, 100, 3, 31, 2), Game(1, 0, 25, 50, 90, 3, 50, 3), Game(2, 1, 99, 0, 200, 2, 2, 4)});
  random.Push({1});
  // A level without games shows a time of 999,99 and a date of 00.00.0. The intermediate record is
  // the 25,50 game, faster than 30,05.
  EXPECT_EQ(TimeRecordsInfoText(),
            "/me My Time records on Quorvex are: [BEG Time: 999,99" + S + "3BV: 0" + S + "3BV/s: 0,00" + S +
                "\"no-flagging\" Date: 00.00.0] [INT Time: 25,50" + S + "3BV: 90" + S + "3BV/s: 3,50" + S +
                "\"no-flagging\" Date: 03.03.2024] [EXP Time: 99,00" + S + "3BV: 200" + S + "3BV/s: 2,02" +
                S + "\"Flag\" Date: 04.03.2024] ");
  random.Push({0, 20});
  EXPECT_EQ(BbbvsRecordsInfoText(),
            "/me My 3BV/s records on Quorvex are: [BEG 3BV/s: 0,00" + S + "Time: 0,00" + S + "3BV: 0" + S +
                "\"no-flagging\" Date: 00.00.0] [INT 3BV/s: 3,50" + S + "Time: 25,50" + S + "3BV: 90" + S +
                "\"no-flagging\" Date: 03.03.2024] [EXP 3BV/s: 2,02" + S + "Time: 99,00" + S + "3BV: 200" +
                S + "\"Flag\" Date: 04.03.2024]  :D");
  random.Push({1});
  // Intermediate averages are cut, not rounded: time (30,05 + 25,50) / 2 = 27,775 gives 27,77, and
  // rate (3,31 + 3,50) / 2 = 3,405 gives 3,40.
  EXPECT_EQ(
      AveragesInfoText(),
      "/me My history.dat file contains 3 games: 0 beg, 2 int, 1 exp. Averages: [INT Time=27,77 3BV=95,00 "
      "3BV/s=3,40] [EXP Time=99,00 3BV=200,00 3BV/s=2,02] ");
  // Coloured: INT and EXP only, the emoticon a value piece.
  Options.doIRCtype = ircMirc;
  const TCodes& c = kMirc;
  random.Push({0, 20});
  EXPECT_EQ(TimeRecordsInfoText(),
            "/me " + c.Label("My Time records on") + " " + c.Value("Quorvex") + " " + c.Label("are:") + " " +
                c.Label("[") + c.Value("INT") + " " + c.Label("Time=") + c.Value("25,50") + " " +
                c.Label("3BV=") + c.Value("90") + " " + c.Label("3BV/s=") + c.Value("3,50") + " " +
                c.Label("\"") + c.Value("no-flagging") + c.Label("\"") + " " + c.Label("Date=") +
                c.Value("03.03.2024") + c.Label("]") + " " + c.Label("[") + c.Value("EXP") + " " +
                c.Label("Time=") + c.Value("99,00") + " " + c.Label("3BV=") + c.Value("200") + " " +
                c.Label("3BV/s=") + c.Value("2,02") + " " + c.Label("\"") + c.Value("Flag") + c.Label("\"") +
                " " + c.Label("Date=") + c.Value("04.03.2024") + c.Label("]") + " " + " " + c.Value(":D"));
  // The coloured averages text also leaves out the level without games.
  random.Push({1});
  EXPECT_EQ(AveragesInfoText(),
            "/me " + c.Label("My history.dat file contains") + " " + c.Value("3") + " " + c.Label("games:") +
                " " + c.Value("0") + " " + c.Label("beg,") + " " + c.Value("2") + " " + c.Label("int,") +
                " " + c.Value("1") + " " + c.Label("exp.") + " " + c.Label("Averages:") + " " + c.Label("[") +
                c.Value("INT") + " " + c.Label("Time=") + c.Value("27,77") + " " + c.Label("3BV=") +
                c.Value("95,00") + " " + c.Label("3BV/s=") + c.Value("3,40") + c.Label("]") + " " +
                c.Label("[") + c.Value("EXP") + " " + c.Label("Time=") + c.Value("99,00") + " " +
                c.Label("3BV=") + c.Value("200,00") + " " + c.Label("3BV/s=") + c.Value("2,02") +
                c.Label("]") + " ");
}

TEST_F(ChatCommandsTest, Today) {
  // Local date 15.03.2024; the game of the day before and the intermediate game do not count.
  Fill({Game(0, 1, 4, 21, 7, 1, 66, 15), Game(0, 1, 5, 80, 12, 2, 50, 15), Game(0, 0, 9, 1, 12, 1, 99, 15),
        Game(0, 0, 2, 0, 7, 3, 50, 14), Game(1, 0, 20, 0, 50, 2, 50, 15)});
  random.Push({1});
  // Three beginner games of the 15th count. Time (4,21 + 5,80 + 9,01) / 3 = 6,34, rate (1,66 +
  // 2,50 + 1,99) / 3 = 2,05, and 3BV 31 / 3 = 10,333 gives 10,33.
  EXPECT_EQ(TodayInfoText(gmBeginner),
            "/me has finished 3 beg games today: 2 flagging 1 NF. Best were 4,21 sec on 7 3BV board and 2,50 "
            "3BV/s on "
            "12 3BV board. Averages: Time=6,34 3BV/s=2,05 3BV=10,33");
  // With no games of the level today the text ends with ":'(" and gives no averages.
  EXPECT_EQ(TodayInfoText(gmExpert), "/me has finished 0 exp games today. :'(");
  Fill({Game(2, 1, 50, 0, 120, 2, 40, 15)});
  random.Push({0, 20});
  // With no non-flagging game the count after "flagging" is left out but the blank before the full
  // stop stays. A whole average 3BV of 120 shows no decimals.
  EXPECT_EQ(TodayInfoText(gmExpert),
            "/me has finished 1 exp games today: 1 flagging . Best were 50,00 sec on 120 3BV board and 2,40 "
            "3BV/s on "
            "120 3BV board. Averages: Time=50,00 3BV/s=2,40 3BV=120 :D");
  Options.doIRCtype = ircCgi;
  const TCodes& c = kCgi;
  random.Push({1});
  EXPECT_EQ(TodayInfoText(gmExpert),
            "/me " + c.Label("has finished") + " " + c.Value("1") + " " + c.Value("exp") + " " +
                c.Label("games today:") + " " + c.Value("1") + " " + c.Label("flagging") + " " +
                c.Label(". Best were") + " " + c.Value("50,00") + " " + c.Label("sec") + " " + c.Label("on") +
                " " + c.Value("120") + c.Label(" 3BV board and") + " " + c.Value("2,40") + " " +
                c.Label("3BV/s") + " " + c.Label("on") + " " + c.Value("120") +
                c.Label(" 3BV board. Averages: Time=") + c.Value("50,00") + " " + c.Label("3BV/s=") +
                c.Value("2,40") + " " + c.Label("3BV=") + c.Value("120"));
  random.Push({1});
  // The coloured text of a level without games today keeps its sad ending inside the label piece.
  EXPECT_EQ(TodayInfoText(gmBeginner), "/me " + c.Label("has finished") + " " + c.Value("0") + " " +
                                           c.Value("beg") + " " + c.Label("games today. :'("));
}

TEST_F(ChatCommandsTest, RealNumbersAreCutNotPadded) {
  // An average 3BV of 120,5 keeps its one decimal, whatever the time separator.
  Options.TimeDecimalSeparator = '.';
  Fill({Game(2, 1, 50, 0, 120, 2, 40, 15), Game(2, 1, 60, 0, 121, 2, 1, 15)});
  random.Push({1});
  const std::string text = TodayInfoText(gmExpert);
  // (120 + 121) / 2 = 120,5: one decimal is shown, with a comma although times use '.'.
  EXPECT_EQ(text.substr(text.rfind(' ') + 1), "3BV=120,5") << text;
}

TEST_F(ChatCommandsTest, FormatCommandsAndDecimalSeparator) {
  // Each format command stores its number as the markup, and the loop ends on plain, 0.
  for (uint8_t t : {2, 1, 0}) {
    SetIrcTextFormat(t);
    EXPECT_EQ(Options.doIRCtype, t);
  }
  // Times follow the chosen separator; real numbers always have a comma.
  Options.doIRCtype = ircPlain;
  Options.TimeDecimalSeparator = '.';
  FillRanked();
  random.Push({20});
  // The time is shown with '.', and so are the 3BV/s in the main fields.
  EXPECT_NE(LastGameInfoText().find("Time: 25.13" + S + "3BV: 61" + S + "3BV/s: 2.52"), std::string::npos);
  random.Push({20});
  EXPECT_NE(LastGameInfoText().find("RPI: 94,73 IOS: 1,29 RQP: 9,94"), std::string::npos);
}

}  // namespace
}  // namespace qv
