/*
 * Tests the chat texts built from the counters window: the IRC and CGI colour and bold pieces, the
 * choice of a colour pair, ordinal suffixes and emoticons, and the blasted and information texts
 * copied to a fake clipboard. Each test fills the counters template through Render, which renders
 * the grid the texts read from. It then pushes scripted numbers onto the test random source before
 * calling a text builder, so the picked colours and emoticons are known in advance.
 */
#include "counters/ChatText.h"

#include <string>
#include <vector>

#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "counters/Clipboard.h"
#include "counters/CounterTemplate.h"
#include "counters/CountersWindow.h"
#include "engine/GameState.h"
#include "support/CountersFakes.h"
#include "support/Fakes.h"

namespace qv {
namespace {

using test::FakeClipboard;

// Counts requests to raise the main window, checked after a copy, and gives a fixed player caption
// that playback texts end with.
class FakeHost : public ICountersHost {
 public:
  int fronts = 0;
  void BringMainWindowToFront() override { ++fronts; }
  std::string PlayerCaption() override { return "Anonymous"; }
};

// Separates counters in plain texts, with a space on each side.
const std::string kSep = "\xC2\xAB\xC2\xBB";  // the two guillemets

class ChatTextTest : public test::CoreTest {
 protected:
  // Every test starts from plain markup and expert mode, so the texts read "exp game" unless a
  // test changes this.
  void SetUp() override {
    CoreTest::SetUp();
    SetClipboard(&clipboard);
    SetCountersHost(&host);
    Options.doIRCtype = ircPlain;
    GameMode = gmExpert;
  }
  // Replaces the template and renders it at once, since the texts read the rendered grid and not
  // the template lines.
  void Render(std::vector<std::string> lines) {
    SetCounterTemplateLines(std::move(lines));
    RenderCounters();
  }
  FakeClipboard clipboard;
  FakeHost host;
};

TEST_F(ChatTextTest, MarkupPieces) {
  // The empty bold pair between colour 12 and the text keeps the digit 5 from being read as part
  // of the colour number.
  EXPECT_EQ(IrcColour("5", 12),
            "\x03"
            "12\x02\x02"
            "5");
  // CGI colours always take two digits, so 7 is written as "07".
  EXPECT_EQ(CgiColour("5", 7), "%C07%B%B5");
  EXPECT_EQ(IrcBold("x"), "\x02x\x02");
  EXPECT_EQ(CgiBold("x"), "%Bx%B");
  // Label uses the first colour; Value uses the second and is bold; PlainValue uses the second
  // without bold.
  const TChatPieces irc(ircMirc, {4, 12});
  EXPECT_EQ(irc.Label("a"),
            "\x03"
            "4\x02\x02"
            "a");
  EXPECT_EQ(irc.Value("b"),
            "\x03"
            "12\x02\x02\x02"
            "b\x02");
  EXPECT_EQ(irc.PlainValue("c"),
            "\x03"
            "12\x02\x02"
            "c");
  const TChatPieces cgi(ircCgi, {0, 3});
  EXPECT_EQ(cgi.Label("a") + cgi.Value("b"), "%C00%B%Ba%C03%B%B%Bb%B");
}

TEST_F(ChatTextTest, ColourPair) {
  Options.cbIRCColor1 = 0;
  Options.cbIRCColor2 = 4;
  random.Push({3});  // 1 + 3: equal to the fixed colour, and kept
  TChatColours c = ChatColourPair();
  EXPECT_EQ(c.c1, 4);
  EXPECT_EQ(c.c2, 4);
  Options.cbIRCColor2 = 0;
  random.Push({7, 0, 0, 1});  // 8 and 1 refused, then 2 and 3
  c = ChatColourPair();
  EXPECT_EQ(c.c1, 2);
  EXPECT_EQ(c.c2, 3);
  for (int i = 0; i < 200; ++i) {
    c = ChatColourPair();
    EXPECT_NE(c.c1, c.c2);
    for (uint8_t bad : {8, 9, 11, 12, 13}) EXPECT_TRUE(c.c1 != bad && c.c2 != bad);
  }
  // Colour 16 comes back as 0, while 15 is kept as it is.
  Options.cbIRCColor1 = 16;
  Options.cbIRCColor2 = 15;
  c = ChatColourPair();
  EXPECT_EQ(c.c1, 0);
  EXPECT_EQ(c.c2, 15);
}

TEST_F(ChatTextTest, OrdinalsAndEmoticons) {
  const std::pair<int, const char*> cases[] = {{1, "st"},  {2, "nd"},   {3, "rd"},   {4, "th"},
                                               {11, "th"}, {12, "th"},  {13, "th"},  {21, "st"},
                                               {0, "th"},  {111, "th"}, {112, "th"}, {1003, "rd"}};
  // 11 to 13 take "th" in every hundred, so 111 and 112 do too, while 1003 ends in 3 and takes
  // "rd".
  for (const auto& [n, suffix] : cases) EXPECT_EQ(OrdinalSuffix(n), suffix) << n;
  EXPECT_EQ(EmoticonTable.size(), 49u);
  EXPECT_STREQ(EmoticonTable[13], "KAB00M");
  EXPECT_STREQ(EmoticonTable[39], "@&%&%*");
  EXPECT_STREQ(EmoticonTable[48], "<(O_O)^");
  random.Push({36});
  EXPECT_EQ(RandomEmoticon(), ":'(");
}

TEST_F(ChatTextTest, LostGamePlain) {
  Render({"Time|57.23", "3BV/s|1.92", "RPI|5", "Clicks|9"});
  random.Push({0, 7});
  BlastedGameText();
  ASSERT_EQ(clipboard.texts.size(), 1u);
  // Values show a decimal comma, so 57.23 appears as "57,23". RPI and Clicks are rendered but do
  // not appear in the text.
  EXPECT_EQ(clipboard.texts[0], "/me blasted exp game --> Time: 57,23 " + kSep + " 3BV/s: 1,92 :-)");
  EXPECT_TRUE(DebugLogContains("blasted game information saved to clipboard"));
  EXPECT_EQ(host.fronts, 1);
  // With RPI as its only counter, the beginner text ends after "game ".
  GameMode = gmBeginner;
  Render({"RPI|5"});
  random.Push({1});
  BlastedGameText();
  EXPECT_EQ(clipboard.texts[1], "/me blasted beg game ");
}

TEST_F(ChatTextTest, LostGameColoured) {
  Options.cbIRCColor1 = 4;
  Options.cbIRCColor2 = 12;
  Options.doIRCtype = ircMirc;
  Render({"Time|57.23", "Clicks|9"});
  random.Push({0, 20});
  const std::string L = "\x03"
                        "4\x02\x02",
                    V = "\x03"
                        "12\x02\x02\x02",
                    B = "\x02";
  EXPECT_EQ(BlastedGameTextFor(), "/me " + V + "blasted" + B + " " + L + "last " + V + "exp" + B + " " + L +
                                      "game " + V + "-->" + B + " " + L + "Time=" + V + "57,23" + B + "  " +
                                      V + ":D" + B);
  Options.doIRCtype = ircCgi;
  random.Push({1});
  EXPECT_EQ(BlastedGameTextFor(),
            "/me %C12%B%B%Bblasted%B %C04%B%Blast %C12%B%B%Bexp%B %C04%B%Bgame %C12%B%B%B-->%B "
            "%C04%B%BTime=%C12%B%B%B57,23%B ");
}

TEST_F(ChatTextTest, InformationTextPlain) {
  Board3BV = Solved3BV = 120;
  Render({"Time|65.40", "3BV|120", "3BV/s|1.86", "ESTTIME|65.4", "Rank|3"});
  random.Push({0, 2});
  cntCopyInfoTextClick();
  ASSERT_EQ(clipboard.texts.size(), 1u);
  EXPECT_EQ(clipboard.texts[0], "/me exp game --> Time: 65,40 " + kSep + " 3BV: 120 " + kSep +
                                    " 3BV/s: 1,86 " + kSep + " ESTTIME: 65,40 " + kSep + " Rank: 3 ;)");
  // Copying the information text leaves no debug line, unlike the blasted text.
  EXPECT_TRUE(NewestDebugLine().empty());

  // Playback adds "watched" and ends with "- " and the host caption. With 12 of 40 3BV solved the
  // game counts as blasted, and GlRANKtime is left out.
  PlaybackMode = 1;
  GameMode = gmIntermediate;
  Board3BV = 40;
  Solved3BV = 12;
  Render({"Time|23.11", "GlRANKtime|3", "3BV/s|1.02"});
  random.Push({1});
  EXPECT_EQ(CountersInformationText(),
            "/me watched blasted int game --> Time: 23,11 " + kSep + " 3BV/s: 1,02- Anonymous");
}

TEST_F(ChatTextTest, InformationTextColouredInPlayback) {
  Options.doIRCtype = ircCgi;
  Options.cbIRCColor1 = 1;
  Options.cbIRCColor2 = 2;
  PlaybackMode = 1;
  Render({"T|1"});
  random.Push({1});
  EXPECT_EQ(CountersInformationText(),
            "/me %C02%B%B%Bwatched%B %C01%B%Blast %C02%B%B%Bexp%B %C01%B%Bgame %C02%B%B%B-->%B "
            "%C01%B%BT=%C02%B%B%B1%B %C01%B%B- %C02%B%BAnonymous");
}

TEST_F(ChatTextTest, ExclusionListComparesWholeEntries) {
  Options.cbCountersExcludeList = true;
  // Entries are separated by a literal backslash-n and compared whole, ignoring case, so "TIME"
  // does not exclude "ESTTIME".
  Options.mCntExcludeList = "TIME\\n";
  EXPECT_TRUE(IsExcludedCounter("Time"));
  EXPECT_TRUE(IsExcludedCounter("time"));
  EXPECT_FALSE(IsExcludedCounter("ESTTIME"));
  EXPECT_FALSE(IsExcludedCounter("TIM"));
  Options.mCntExcludeList = "ESTTIME\\nRPI\\n";
  EXPECT_FALSE(IsExcludedCounter("TIME"));
  EXPECT_TRUE(IsExcludedCounter("rpi"));
  Options.cbCountersExcludeList = false;
  EXPECT_FALSE(IsExcludedCounter("RPI"));

  Options.cbCountersExcludeList = true;
  Options.mCntExcludeList = "Time\\n";
  Render({"Time|1", "3BV|2", "ESTTIME|3"});
  random.Push({1});
  // Time is excluded even though the rendered grid still has its row.
  EXPECT_EQ(BlastedGameTextFor(), "/me blasted exp game --> 3BV: 2 " + kSep + " ESTTIME: 3");
}

TEST_F(ChatTextTest, EmptyWindow) {
  Render({});
  random.Push({1, 1});
  EXPECT_EQ(BlastedGameTextFor(), "/me blasted exp game ");
  // The information text keeps "--> : " even with no counters.
  EXPECT_EQ(CountersInformationText(), "/me exp game --> : ");
}

TEST_F(ChatTextTest, UnknownMarkupKeepsTheClipboard) {
  // Markup type 3 is not a known type, so both texts are empty and neither copy writes to the
  // clipboard.
  Options.doIRCtype = 3;
  Render({"Time|1"});
  BlastedGameText();
  cntCopyInfoTextClick();
  EXPECT_TRUE(clipboard.texts.empty());
  EXPECT_EQ(BlastedGameTextFor(), "");
  EXPECT_EQ(CountersInformationText(), "");
}

}  // namespace
}  // namespace qv
