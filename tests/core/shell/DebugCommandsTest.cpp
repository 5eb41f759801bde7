/*
 * Checks the debug command console: completing a typed prefix into a command box state,
 * backspacing over a proposal, placing the command dialog, dispatching through the handler table,
 * the distribution-table command and the CPU speed figures. Each case builds its input directly
 * and compares the result with an expected TCommandBoxState, TDialogPlace, protocol line or
 * number. The test::CoreTest fixture supplies the debug protocol that NewestDebugLine,
 * DebugLogContains and DebugProtocolLineCount read.
 */
#include "shell/DebugCommands.h"

#include <gtest/gtest.h>

#include <string>

#include "base/DebugProtocol.h"
#include "support/Fakes.h"

namespace qv {
namespace {

using DebugCommandsTest = test::CoreTest;

// A box state is the text, the selection start (the typed length) and the selection length (the
// rest of the proposal). For "b" that is 1 + 30 = 31 characters of the proposed name. Matching
// ignores case, so "GE" proposes the same command. No match leaves the typed text with the caret
// at its end and nothing selected, and a full match selects nothing.
TEST_F(DebugCommandsTest, CompletionProposesTheFirstSortedMatchWithTheRestSelected) {
  struct Case {
    const char* typed;
    TCommandBoxState box;
  };
  const Case cases[] = {
      {"g", {"get_cpu_speed", 1, 12}},
      {"GE", {"get_cpu_speed", 2, 11}},
      {"b", {"beg_3bv_distribution_table_easy", 1, 30}},
      {"exp_3bv_distribution_table_f", {"exp_3bv_distribution_table_full", 28, 3}},
      {"int_3bv_distribution_table_easy", {"int_3bv_distribution_table_easy", 31, 0}},
      {"", {"", 0, 0}},
      {"x", {"x", 1, 0}},
      {"get_cpu_speedy", {"get_cpu_speedy", 14, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(CompleteDebugCommand(c.typed), c.box) << c.typed;
}

TEST_F(DebugCommandsTest, BackspaceDropsTheLastTypedCharacterWithTheProposal) {
  // "ge" typed: the box holds the proposal with the caret after "ge".
  const TCommandBoxState afterGe = CompleteDebugCommand("ge");
  // Backspace drops one character before the caret and completes what is left, so "ge" falls back
  // to "g" and the same proposal returns with one character typed.
  EXPECT_EQ(DebugCommandBackspace(afterGe.text, afterGe.selStart),
            (TCommandBoxState{"get_cpu_speed", 1, 12}));
  // Dropping the only typed character leaves an empty prefix, which proposes nothing.
  EXPECT_EQ(DebugCommandBackspace("get_cpu_speed", 1), (TCommandBoxState{"", 0, 0}));
  EXPECT_EQ(DebugCommandBackspace("xyz", 3), (TCommandBoxState{"xy", 2, 0}));
  EXPECT_EQ(DebugCommandBackspace("", 0), (TCommandBoxState{"", 0, 0}));
  // A caret beyond the text is taken as its end, so the last character goes.
  EXPECT_EQ(DebugCommandBackspace("ab", 9), (TCommandBoxState{"a", 1, 0}));  // caret past the end
  // The whole two-byte character before the caret goes, not one byte, leaving "g" to complete.
  EXPECT_EQ(DebugCommandBackspace("g\xC3\xA9", 3), (TCommandBoxState{"get_cpu_speed", 1, 12}));  // "gé"
}

TEST_F(DebugCommandsTest, DialogIsCentredOverTheWindowThenKeptOnTheScreen) {
  struct Case {
    int left, top, width, height;
    TDialogPlace place;
  };
  // left = windowLeft + width / 2 - 312 / 2 and top = windowTop + height / 2 - 38 / 2, truncated,
  // then kept between 0 and screen minus dialog. In the fourth row 900 + 320 - 156 = 1064 exceeds
  // 1024 - 312 = 712, so 712 is used.
  const Case cases[] = {
      {100, 50, 640, 480, {100 + 320 - 156, 50 + 240 - 19}},
      {101, 51, 641, 481, {101 + 164, 51 + 221}},  // 101 + 320.5 - 156 = 265.5 -> 265
      {-500, -400, 640, 480, {0, 0}},
      {900, 700, 640, 480, {1024 - 312, 768 - 38}},
      {-3, 10, 0, 0, {0, 0}},  // -159 -> 0; 10 - 19 -> 0
  };
  // After the window rectangle come the dialog's width 312 and height 38, then the screen's 1024
  // by 768.
  for (const Case& c : cases)
    EXPECT_EQ(CommandDialogPlace(c.left, c.top, c.width, c.height, 312, 38, 1024, 768), c.place) << c.left;
  // A screen narrower than the dialog: the right edge wins, as it is checked last.
  EXPECT_EQ(CommandDialogPlace(0, 0, 100, 100, 312, 38, 200, 768).left, -112);
}

// Only an exact name runs a handler. Upper case is not matched, although both log lines show the
// text lower-cased.
TEST_F(DebugCommandsTest, DispatchIsExactAndLogsUnknownTextInLowerCase) {
  LogProcessingDebugCommand("");
  EXPECT_EQ(NewestDebugLine(), "processing debug command \"\"");
  DispatchDebugCommand("");
  EXPECT_EQ(NewestDebugLine(), "unknown debug command \"\"");
  DispatchDebugCommand("GET_CPU_SPEED");
  EXPECT_EQ(NewestDebugLine(), "unknown debug command \"get_cpu_speed\"");
  LogProcessingDebugCommand("Beg_3BV");
  EXPECT_EQ(NewestDebugLine(), "processing debug command \"beg_3bv\"");
}

// A handler set for a name that is not in the table is ignored, so its dispatch still reports an
// unknown command and adds nothing to runs.
TEST_F(DebugCommandsTest, HandlerTableRunsReplacedHandlersOnly) {
  int runs = 0;
  SetDebugCommandHandler("int_3bv_distribution_table_full", [&] { ++runs; });
  SetDebugCommandHandler("no_such_command", [&] { runs += 100; });
  DispatchDebugCommand("int_3bv_distribution_table_full");
  DispatchDebugCommand("no_such_command");
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(NewestDebugLine(), "unknown debug command \"no_such_command\"");
}

TEST_F(DebugCommandsTest, DistributionCommandWritesItsTableAsManyProtocolLines) {
  DispatchDebugCommand("beg_3bv_distribution_table_easy");
  const std::string table = NewestDebugLine();
  // rfind with position 0 checks that the newest line starts with the header.
  EXPECT_EQ(table.rfind("3bv distribution table for beginner board calculated (%)\r\n", 0), 0u);
  size_t breaks = 0;
  // Counts the CRLF pairs, stepping two past each one found.
  for (size_t p = table.find("\r\n"); p != std::string::npos; p = table.find("\r\n", p + 2)) ++breaks;
  EXPECT_TRUE(DebugLogContains("please, wait"));
  // The table counts as one protocol line per CRLF-separated piece (breaks + 1), with one further
  // line logged besides.
  EXPECT_EQ(DebugProtocolLineCount(), 1 + 1 + breaks);
}

TEST_F(DebugCommandsTest, CpuSpeedIsTicksPerMicrosecondWithoutThirtyTwoBitWrap) {
  // The third argument is in nanoseconds: 1.5e9 ticks over 5e8 ns = 5e5 µs gives 3000 ticks per
  // microsecond.
  EXPECT_DOUBLE_EQ(CpuSpeedFromSamples(100, 100 + 1'500'000'000ull, 500'000'000), 3000.0);
  // Six billion ticks in half a second would wrap a 32-bit difference.
  EXPECT_DOUBLE_EQ(CpuSpeedFromSamples(0, 6'000'000'000ull, 500'000'000), 12000.0);
  // A zero interval or an end sample before the start gives 0 instead of a division or a wrapped
  // difference.
  EXPECT_EQ(CpuSpeedFromSamples(0, 10, 0), 0.0);
  EXPECT_EQ(CpuSpeedFromSamples(10, 5, 1000), 0.0);

  // The line uses a comma as decimal separator, drops trailing zeros and shows at most 15
  // significant digits, as the 1000 / 3 case shows.
  EXPECT_EQ(CpuSpeedLine(3000.0), "CPU speed = 3000 MHz");
  EXPECT_EQ(CpuSpeedLine(2893.5), "CPU speed = 2893,5 MHz");
  EXPECT_EQ(CpuSpeedLine(1000.0 / 3.0), "CPU speed = 333,333333333333 MHz");
}

#if defined(__x86_64__) || defined(__i386__)
TEST_F(DebugCommandsTest, GetCpuSpeedMeasuresAPlausibleRate) {
  // Measures over 30 ms. The bounds only check that the rate is plausible.
  const double mhz = MeasureCpuSpeed(std::chrono::milliseconds(30));
  EXPECT_GT(mhz, 100.0);
  EXPECT_LT(mhz, 20000.0);
  // The reset puts the measuring handler back.
  SetDebugCommandHandler("get_cpu_speed", [] { DebugLog("replaced"); });
  // The reset restores the built-in handler that the replacement displaced.
  ResetDebugCommands();
  DispatchDebugCommand("get_cpu_speed");
  EXPECT_EQ(NewestDebugLine().rfind("CPU speed = ", 0), 0u);
  EXPECT_EQ(NewestDebugLine().substr(NewestDebugLine().size() - 4), " MHz");
}
#endif

}  // namespace
}  // namespace qv
