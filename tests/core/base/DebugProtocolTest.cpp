/*
 * Checks the in-memory debug protocol: stamping of entries with the fake clock, newest-first
 * order, cleaning of text from outside, recording only once DebugFormCreated is set, the figures
 * in the window title, the automatic clear beyond 3000 lines, and saving to a dated file and to a
 * shut-down file in Options.LastPath. The fixture points LastPath at the fake home folder so that
 * EntryCount and FileBytes can inspect what a save leaves there, and SetTime moves only the clock
 * fields used in stamps.
 */
#include "base/DebugProtocol.h"

#include <gtest/gtest.h>

#include <string>

#include "base/DateTime.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "support/BaseFakes.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class DebugProtocolTest : public test::BaseTest {
 protected:
  void SetUp() override {
    BaseTest::SetUp();
    Options.LastPath = home.path().string();
  }
  void SetTime(uint8_t h, uint8_t m, uint8_t s, uint16_t ms) {
    localTime.now.hour = h;
    localTime.now.minute = m;
    localTime.now.second = s;
    localTime.now.millisecond = ms;
  }
  // Builds the expected caption from line count, byte count and free share.
  std::string Title(size_t lines, size_t bytes, int percent) {
    return Caption(kCapDebugProtocol) + " * [" + std::to_string(lines) + " lines / " + std::to_string(bytes) +
           " bytes / " + std::to_string(percent) + "% free]";
  }
};

TEST_F(DebugProtocolTest, StampsEachLineAndPutsTheNewestOnTop) {
  struct Case {
    uint8_t h, m, s;
    uint16_t ms;
    const char* stamp;
  };
  // A stamp is hours, minutes, seconds and three-digit milliseconds followed by a space, 13 bytes
  // in all.
  const Case cases[] = {{9, 5, 7, 42, "09:05:07:042 "},
                        {23, 59, 59, 999, "23:59:59:999 "},
                        {0, 0, 0, 7, "00:00:00:007 "},
                        {12, 30, 10, 100, "12:30:10:100 "}};
  for (const Case& c : cases) {
    SetTime(c.h, c.m, c.s, c.ms);
    DebugLog("line");
    // front() is the newest entry.
    EXPECT_EQ(DebugProtocolEntries().front(), std::string(c.stamp) + "line");
  }
  DebugLog("newest");
  EXPECT_EQ(NewestDebugLine(), "newest");
  EXPECT_TRUE(DebugLogContains("newest"));
  EXPECT_FALSE(DebugLogContains("12:30"));  // the stamp is not part of the text
  // Entries are joined newest first with CR LF: 13 + 6 bytes for the stamp and "newest", 2 for the
  // break, then 13 + 4 for the older entry, which gives 38 bytes.
  EXPECT_EQ(DebugProtocolText().substr(0, 13 + 6 + 2 + 13 + 4), "12:30:10:100 newest\r\n12:30:10:100 line");
}

// A text from outside is logged cleaned as a shown name is: it breaks no
// line and carries no control character or direction mark; 8-bit text
// reads as Windows-1252. The program's own texts keep their line breaks.
TEST_F(DebugProtocolTest, OutsideTextIsLoggedOnOneLine) {
  const struct {
    const char* outside;
    const char* logged;
  } cases[] = {
      {"G5", "name: G5"},
      {"a\r\n12:00:00:000 forged", "name: a12:00:00:000 forged"},
      {"a\nb\rc", "name: abc"},
      {"a\xe2\x80\xa8"
       "b\xe2\x80\xa9"
       "c\xc2\x85"
       "d",
       "name: abcd"},
      {"\x1b[2Ja\x7f\tb", "name: [2Jab"},
      {"\xe2\x80\xae"
       "evil",
       "name: evil"},
      {"caf\xe9", "name: caf\xc3\xa9"},
  };
  for (const auto& c : cases) {
    DebugLogOutside("name: ", c.outside);
    EXPECT_EQ(NewestDebugLine(), c.logged) << c.outside;
  }
  // Each outside text made exactly one line, whatever breaks it held, while the program's own text
  // with one CR LF adds two lines.
  EXPECT_EQ(DebugProtocolLineCount(), std::size(cases));
  DebugLog("own\r\ntwo lines");
  EXPECT_EQ(DebugProtocolLineCount(), std::size(cases) + 2);
}

TEST_F(DebugProtocolTest, RecordsNothingBeforeTheWindowExists) {
  // With the flag at 0, DebugLog drops the entry and SaveDebugProtocol writes no file.
  DebugFormCreated = 0;
  DebugLog("lost");
  SaveDebugProtocol();
  EXPECT_EQ(DebugProtocolLineCount(), 0u);
  EXPECT_EQ(NewestDebugLine(), "");
  EXPECT_EQ(test::EntryCount(home.path()), 0u);
  DebugFormCreated = 1;
  DebugLog("kept");
  EXPECT_EQ(NewestDebugLine(), "kept");
}

TEST_F(DebugProtocolTest, TitleFiguresFollowLinesBytesAndFreeShare) {
  EXPECT_EQ(DebugProtocolTitle(), Title(0, 0, 100));
  // Each entry takes 13 stamp bytes, 10 text bytes and 2 for CR LF, so 15 of them count 375 bytes.
  for (int i = 0; i < 15; ++i) DebugLog("0123456789");  // 13 + 10 + 2 bytes each
  EXPECT_EQ(DebugProtocolTitle(), Title(15, 15 * 25, 99));
  // An entry with line breaks fills as many lines; its breaks are in its length.
  DebugLog("title\r\n 054  0,01\r\n");
  EXPECT_EQ(DebugProtocolLineCount(), 18u);
  EXPECT_EQ(DebugProtocolByteCount(), DebugProtocolText().size() + 2);
  // The new entry has two inner breaks and so fills three lines, 15 + 3 = 18. It adds 13 + 19 + 2
  // = 34 bytes.
  EXPECT_EQ(DebugProtocolTitle(), Title(18, 15 * 25 + 13 + 19 + 2, 99));
  ClearDebugProtocol();
  EXPECT_EQ(DebugProtocolTitle(), Title(0, 0, 100));
}

TEST_F(DebugProtocolTest, ClearsItselfWhenTheLineAboveThreeThousandArrives) {
  for (int i = 0; i < 2999; ++i) DebugLog("x");
  DebugLog("last kept");
  EXPECT_EQ(DebugProtocolLineCount(), 3000u);
  // Each "x" entry takes 13 + 1 + 2 = 16 bytes and "last kept" 8 more, and the free share falls to
  // 0 at 3000 lines.
  EXPECT_EQ(DebugProtocolTitle(), Title(3000, 3000 * 16 + 8, 0));
  EXPECT_EQ(NewestDebugLine(), "last kept");

  // The 3001st line is not kept: the protocol is emptied and holds only the clearance notice, 13 +
  // 34 + 2 = 49 bytes.
  DebugLog("one too many");
  EXPECT_EQ(DebugProtocolLineCount(), 1u);
  EXPECT_EQ(NewestDebugLine(), "debug log automated clearance done");
  EXPECT_FALSE(DebugLogContains("one too many"));
  EXPECT_EQ(DebugProtocolTitle(), Title(1, 13 + 34 + 2, 99));

  // A many-line entry counts its lines too.
  for (int i = 0; i < 2990; ++i) DebugLog("y");
  std::string table = "table";
  for (int i = 0; i < 20; ++i) table += "\r\n row";
  // 2990 entries after the notice make 2991 lines, and this entry's 21 lines would make 3012, so
  // the clear happens again.
  DebugLog(table);
  EXPECT_EQ(DebugProtocolLineCount(), 1u);
  EXPECT_EQ(NewestDebugLine(), "debug log automated clearance done");
}

TEST_F(DebugProtocolTest, SaveWritesDatedFileNewestFirstAndReplacesWithinTheMinute) {
  localTime.now = TSystemTime{2006, 7, 3, 1, 9, 5, 7, 42};
  DebugLog("first");
  DebugLog("second");
  SaveDebugProtocol();
  // The name holds the hour, minute, day, month and year but no seconds, so another save within
  // the same minute replaces the same file.
  const fs::path dated = home.path() / "_Debug_GP_Quorvex_0.43 demo_09h05m_03d07m2006y.txt";
  ASSERT_TRUE(fs::exists(dated));
  EXPECT_EQ(test::FileBytes(dated), "09:05:07:042 second\r\n09:05:07:042 first\r\n");

  localTime.now.second = 59;
  DebugLog("third");
  SaveDebugProtocol();
  // The save after the first one starts with the newest entry.
  EXPECT_EQ(test::FileBytes(dated).substr(0, 19), "09:05:59:042 third\r");
  EXPECT_EQ(test::EntryCount(home.path()), 1u);  // replaced, and no temporary file left behind

  localTime.now = TSystemTime{2024, 12, 25, 3, 23, 59, 0, 0};
  NowLocalTime();
  EXPECT_EQ(DatedProtocolFileName(), "_Debug_GP_Quorvex_0.43 demo_23h59m_25d12m2024y.txt");
  // The user name lacks the tag that the dated name carries between the prefix and the time.
  EXPECT_EQ(UserProtocolFileName(), "_Debug_GP_Quorvex_23h59m_25d12m2024y.txt");
}

TEST_F(DebugProtocolTest, EmptyProtocolOrMissingFolderWritesNothingAndLogsNothing) {
  SaveDebugProtocol();
  EXPECT_EQ(test::EntryCount(home.path()), 0u);

  DebugLog("something");
  Options.LastPath = (home.path() / "missing").string();
  SaveDebugProtocol();
  EXPECT_EQ(test::EntryCount(home.path()), 0u);
  // The failed save leaves no file and logs no error line, so only the one entry remains.
  EXPECT_EQ(DebugProtocolLineCount(), 1u);
}

TEST_F(DebugProtocolTest, ShutDownFileIsWrittenBeforeItsResultIsLogged) {
  DebugLog("game over");
  EXPECT_TRUE(SaveShutDownProtocol());
  const fs::path last = home.path() / "_debug_protocol_last.txt";
  // The stamp comes from the fake clock as the fixture's base set-up leaves it. The file holds no
  // success line, because the result is logged only after writing.
  EXPECT_EQ(test::FileBytes(last), "14:30:15:250 game over\r\n");
  EXPECT_EQ(NewestDebugLine(), Caption(kCapProtocolSaveOk));

  Options.LastPath = (home.path() / "missing").string();
  EXPECT_FALSE(SaveShutDownProtocol());
  EXPECT_EQ(NewestDebugLine(), Caption(kCapProtocolSaveError));
  // The three lines are the entry, the success line and the error line.
  EXPECT_EQ(DebugProtocolLineCount(), 3u);
}

}  // namespace
}  // namespace qv
