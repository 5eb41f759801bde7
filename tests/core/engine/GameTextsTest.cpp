/*
 * Checks the text helpers that compare, subtract and format times and rates written with a comma
 * as decimal separator, and the test for games that do not count as official. Texts that do not
 * parse make every comparison false, and rates are cut to two decimals instead of rounded.
 */
#include "engine/GameTexts.h"

#include "base/Options.h"
#include "engine/GameState.h"
#include "support/Fakes.h"

namespace qv {
namespace {

class GameTextsTest : public test::CoreTest {};

TEST_F(GameTextsTest, NumberTextComparisons) {
  EXPECT_TRUE(FloatTextLess("12,34", "999,99"));
  // An unparsable side makes both Less and Greater false, so neither order holds.
  EXPECT_FALSE(FloatTextLess("abc", "1,00"));
  EXPECT_FALSE(FloatTextGreater("1,00", "abc"));
  EXPECT_TRUE(FloatTextLess("45,67", "46,00"));
  EXPECT_FALSE(FloatTextLess("46,00", "46,00"));
  EXPECT_TRUE(FloatTextGreater("2,71", "2,70"));
  EXPECT_FALSE(FloatTextLess("", "1"));
  // Two commas, or a point in place of the comma, make the text unparsable.
  EXPECT_FALSE(FloatTextLess("1,2,3", "9"));
  EXPECT_FALSE(FloatTextLess("1.5", "9")) << "the point is no decimal separator here";
}

TEST_F(GameTextsTest, RecordJumpIsTheShortestDifference) {
  struct Case {
    const char *a, *b, *jump;
  } cases[] = {{"12,34", "11,67", "0,67"}, {"10,00", "8,5", "1,5"}, {"999,99", "11,67", "988,32"},
               {"5,00", "5,00", "0"},      {"x", "1,00", "0,00"},   {"3", "1", "2"}};
  // Trailing zeros are dropped in these cases (1,50 shows as 1,5 and a zero difference as 0),
  // while an unparsable side gives 0,00.
  for (const Case& c : cases) EXPECT_EQ(RecordJumpText(c.a, c.b), c.jump) << c.a << " " << c.b;
}

TEST_F(GameTextsTest, RatesAreCutNotRounded) {
  Board3BV = 121;
  GameClock = {45, 67};  // 44,67 seconds elapsed
  // The elapsed time is one second less than the clock: 121 / 44,67 = 2,708..., cut to 2,70, while
  // GameTimeText shows the clock itself.
  EXPECT_EQ(Current3BVPerSecondText(), "2,70");
  EXPECT_EQ(GameTimeText(), "45,67");
  GameClock = {1, 0};
  // A clock of {1, 0} is zero elapsed seconds, and the rate then shows the cap 999,99.
  EXPECT_EQ(Current3BVPerSecondText(), "999,99");
  // With doZeroTimer0 the second is not taken off, so {2, 5} means 2,05 seconds and {0, 0} still
  // hits the cap.
  Options.doZeroTimer0 = true;
  GameClock = {0, 0};
  EXPECT_EQ(Current3BVPerSecondText(), "999,99");
  GameClock = {2, 5};
  Board3BV = 7;
  EXPECT_EQ(Current3BVPerSecondText(), "3,41");  // 7 / 2,05 = 3,414...
  EXPECT_EQ(GameTimeText(), "2,05");
}

TEST_F(GameTextsTest, UnofficialGames) {
  GameMode = gmBeginner;
  BoardMaxX = BoardMaxY = 7;
  MineCount = 10;
  EXPECT_FALSE(IsUnofficialGame());
  MineCount = 11;
  // Beginner geometry with a different mine count is unofficial.
  EXPECT_TRUE(IsUnofficialGame());
  MineCount = 10;
  Options.doAutoFlag = true;
  // Auto-flagging makes even standard geometry unofficial and counts as a cheat option.
  EXPECT_TRUE(IsUnofficialGame());
  EXPECT_FALSE(NoCheatOptions());
  Options.doAutoFlag = false;
  GameMode = gmCustom;
  // Custom mode is unofficial even with no cheat option set.
  EXPECT_TRUE(IsUnofficialGame());
  EXPECT_TRUE(NoCheatOptions());
}

}  // namespace
}  // namespace qv
