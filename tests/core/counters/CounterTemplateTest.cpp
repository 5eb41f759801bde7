#include "counters/CounterTemplate.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "counters/CountersWindow.h"
#include "counters/FMath.h"
#include "engine/GameState.h"
#include "support/Fakes.h"
#include "support/HostileFiles.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

class CounterTemplateTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Options.LastPath = home.path().string();
    Options.widthCr1 = 150;
    Options.widthCr2 = 150;
  }
  std::string ReadFile() { return test::FileBytes(CounterTemplatePath()); }
  void WriteFile(const std::string& bytes) { test::PutFileBytes(CounterTemplatePath(), bytes); }
};

TEST_F(CounterTemplateTest, LineKinds) {
  using K = TTemplateLineKind;
  const std::pair<const char*, K> cases[] = {
      {"", K::Invalid},
      {"Time TIME", K::Invalid},
      {"Time|TIME|x", K::Invalid},
      {";note|x", K::Comment},
      {";", K::Invalid},
      {"#|s", K::TextContinuation},
      {"@ of|BBBV", K::FormulaContinuation},
      {"Time|TIME", K::Counter},
      {"|TIME", K::Counter},
      {" ;x|1", K::Counter},
  };
  for (const auto& [line, kind] : cases) EXPECT_EQ(TemplateLineKind(line), kind) << line;
  EXPECT_EQ(CounterCaption("  Time  |TIME"), "Time");
  EXPECT_EQ(CounterCaption("   |TIME"), "");
}

TEST_F(CounterTemplateTest, RenderingFollowsTheLineKinds) {
  GameClock = {12, 34};
  Board3BV = Solved3BV = 20;
  GameOver = 1;
  SetCounterTemplateLines({"#ignored|x", "Time|TIME", "#|s", "3BV|BBBVDONE", "@ of|BBBV", ";note|1",
                           "Time TIME", "  Cap  |1+1", "|7"});
  RenderCounters();
  const TCountersGrid& g = CountersGrid();
  ASSERT_EQ(g.shownRows, 4);
  EXPECT_EQ(g.rows[0], (TCounterRow{"Time", "12,34s"}));
  EXPECT_EQ(g.rows[1], (TCounterRow{"3BV of", "2020"}));
  EXPECT_EQ(g.rows[2], (TCounterRow{"Cap", "2"}));
  EXPECT_EQ(g.rows[3], (TCounterRow{"", "7"}));
  EXPECT_EQ(g.gridWidth, 302);
  EXPECT_EQ(g.clientWidth, 306);
  EXPECT_EQ(g.clientHeight, 17 * 4 + 4);
}

TEST_F(CounterTemplateTest, FortyValidLinesAtMost) {
  std::vector<std::string> lines = {"#early|x", "@early|1"};  // no effect, but they count
  for (int i = 0; i < 45; ++i) {
    lines.push_back("C" + std::to_string(i) + "|" + std::to_string(i));
    lines.push_back(";comment|" + std::to_string(i));
    lines.push_back("two|bars|here");
  }
  SetCounterTemplateLines(lines);
  RenderCounters();
  EXPECT_EQ(CountersGrid().shownRows, 38);
  EXPECT_EQ(CountersGrid().rows.back().caption, "C37");
}

TEST_F(CounterTemplateTest, EmptyTemplateGivesTheMarginOnly) {
  RenderCounters();
  const TCountersGrid& g = CountersGrid();
  EXPECT_EQ(g.shownRows, 0);
  ASSERT_EQ(g.rows.size(), 1u);  // the grid keeps one empty row
  EXPECT_EQ(g.rows[0], TCounterRow{});
  EXPECT_EQ(g.clientHeight, 4);
  EXPECT_EQ(g.clientWidth, 306);
}

TEST_F(CounterTemplateTest, LoadReadsAnyLineEnd) {
  WriteFile("A|1\r\nB|2\nC|3\rD|4\r\n\r\nE|5");
  EXPECT_TRUE(LoadCountersTemplate());
  EXPECT_EQ(CounterTemplateLines(), (std::vector<std::string>{"A|1", "B|2", "C|3", "D|4", "", "E|5"}));
}

// 8-bit templates are Windows-1252; UTF-8 ones stay as they are.
TEST_F(CounterTemplateTest, LoadDecodesEightBitText) {
  const struct {
    const char* bytes;
    const char* line;
  } cases[] = {
      {"Vitesse moy\xE9nne|TIME", "Vitesse moy\xC3\xA9nne|TIME"},
      {"\x80 \x81|1", "\xE2\x82\xAC \xEF\xBF\xBD|1"},
      {"Vitesse moy\xC3\xA9nne|TIME", "Vitesse moy\xC3\xA9nne|TIME"},
      {"\xEF\xBB\xBFTime|TIME", "Time|TIME"},
  };
  for (const auto& c : cases) {
    WriteFile(c.bytes);
    EXPECT_TRUE(LoadCountersTemplate());
    EXPECT_EQ(CounterTemplateLines(), std::vector<std::string>{c.line}) << c.bytes;
  }
}

TEST_F(CounterTemplateTest, MissingFileEmptiesTheTemplate) {
  SetCounterTemplateLines({"A|1"});
  EXPECT_FALSE(LoadCountersTemplate());
  EXPECT_TRUE(CounterTemplateLines().empty());
  EXPECT_TRUE(DebugLogContains("#error loading counters template. applying default"));
}

TEST_F(CounterTemplateTest, UnreadableFileKeepsTheTemplate) {
  std::filesystem::create_directory(CounterTemplatePath());  // exists, cannot be read as a file
  SetCounterTemplateLines({"A|1"});
  EXPECT_FALSE(LoadCountersTemplate());
  EXPECT_EQ(CounterTemplateLines(), std::vector<std::string>{"A|1"});
}

TEST_F(CounterTemplateTest, ARefusedFileIsLeftOnDiskAndTheLastGoodTemplateStays) {
  for (test::THostile kind : test::AllHostileKinds()) {
    SCOPED_TRACE(test::HostileName(kind));
    std::filesystem::remove_all(CounterTemplatePath());
    ASSERT_TRUE(test::MakeHostile(kind, CounterTemplatePath()));
    const std::string before = test::HostileFingerprint(CounterTemplatePath());
    SetCounterTemplateLines({"Good|1"});
    ResetDebugProtocol();
    EXPECT_FALSE(LoadCountersTemplate());
    EXPECT_TRUE(DebugLogContains("#counters template refused, the last one stays in use: "));
    EXPECT_EQ(CounterTemplateLines(), std::vector<std::string>{"Good|1"});
    // Saved with the configuration at exit: the refused file stays as it is.
    EXPECT_TRUE(SaveCountersTemplate());
    EXPECT_EQ(test::HostileFingerprint(CounterTemplatePath()), before);
  }
  // A template changed after the refusal is the player's: it is written.
  std::filesystem::remove(CounterTemplatePath());
  test::MakeHostile(test::THostile::Sparse2GB, CounterTemplatePath());
  EXPECT_FALSE(LoadCountersTemplate());
  SetCounterTemplateLines({"Edited|2"});
  EXPECT_TRUE(SaveCountersTemplate());
  EXPECT_EQ(ReadFile(), "Edited|2\r\n");
  // The bound itself: one byte over is refused, at the bound is read.
  WriteFile(std::string(kMaxCounterTemplateBytes, ';'));
  EXPECT_TRUE(LoadCountersTemplate());
  WriteFile(std::string(kMaxCounterTemplateBytes + 1, ';'));
  EXPECT_FALSE(LoadCountersTemplate());
}

TEST_F(CounterTemplateTest, TheRefusalIsToldOnceWhileItStands) {
  WriteFile(std::string(kMaxCounterTemplateBytes + 1, ';'));
  EXPECT_FALSE(LoadCountersTemplate());
  ASSERT_EQ(view.infos.size(), 1u);
  EXPECT_EQ(view.infos[0].rfind("The counters template was not loaded: " + CounterTemplatePath().string() +
                                    " is larger than 1048576 bytes.",
                                0),
            0u)
      << view.infos[0];
  // Read again (the preferences window's loading): the same refusal is not told twice.
  EXPECT_FALSE(LoadCountersTemplate());
  EXPECT_EQ(view.infos.size(), 1u);
  // Once the template has changed, a new refusal is told again.
  SetCounterTemplateLines({"A|1"});
  EXPECT_FALSE(LoadCountersTemplate());
  EXPECT_EQ(view.infos.size(), 2u);
}

// Whatever is written can be read back: a template past the reader's bound
// is not written, and the file already there stays.
TEST_F(CounterTemplateTest, ATemplateTooLongForTheFileIsNotWritten) {
  const std::string atBound(kMaxCounterTemplateBytes - 2, 'x');  // with its CR LF, exactly the bound
  EXPECT_TRUE(TemplateFitsFile({atBound, "", ""}));              // empty lines are not written
  EXPECT_FALSE(TemplateFitsFile({atBound, "y"}));
  EXPECT_FALSE(TemplateFitsFile({atBound + "x"}));
  WriteFile("Old|1\r\n");
  SetCounterTemplateLines({atBound.substr(0, atBound.size() / 2), atBound.substr(atBound.size() / 2)});
  EXPECT_FALSE(SaveCountersTemplate());
  EXPECT_EQ(ReadFile(), "Old|1\r\n");
  EXPECT_TRUE(DebugLogContains("#error savining counters template: longer than 1048576 bytes"));
  SetCounterTemplateLines({"", atBound, ""});
  EXPECT_TRUE(SaveCountersTemplate());
  EXPECT_EQ(ReadFile().size(), kMaxCounterTemplateBytes);
  EXPECT_TRUE(LoadCountersTemplate());
}

TEST_F(CounterTemplateTest, OneRenderingSharesOneStepBudget) {
  GameClock = {12, 34};
  // Each sum alone fits the budget; the two together do not. The line after
  // them still has its share, and the one over budget shows no number.
  const std::string sum =
      "SUM(1," + std::to_string(kRenderingStepBudget * kCheapOperationsPerStep * 3 / 4) + ",1)";
  const std::string value = std::to_string(kRenderingStepBudget * kCheapOperationsPerStep * 3 / 4);
  SetCounterTemplateLines({"A|" + sum, "B|" + sum, "C|TIME", "D|" + sum});
  debugShowMathModuleErrors = 1;
  RenderCounters();
  const TCountersGrid& grid = CountersGrid();
  ASSERT_EQ(grid.rows.size(), 4u);
  EXPECT_EQ(grid.rows[0].value, value);
  EXPECT_EQ(grid.rows[1].value, "#limit");
  EXPECT_EQ(grid.rows[2].value, "12,34");
  EXPECT_EQ(grid.rows[3].value, "#limit");
  EXPECT_TRUE(DebugLogContains("#counters_formula_error: step budget exceeded"));
  // Every rendering has a fresh pool.
  SetCounterTemplateLines({"D|" + sum});
  RenderCounters();
  EXPECT_EQ(CountersGrid().rows[0].value, value);
}

// A rendering reads the processor time as its steps go (here the clock moves
// a tenth of the limit at every reading): the rows it reaches after its
// deadline show "#limit", whatever steps are left, and the next rendering
// has a deadline of its own.
TEST_F(CounterTemplateTest, ARenderingEndsAtItsDeadline) {
  GameClock = {12, 34};
  std::vector<std::string> lines(kMaxTemplateLines, "S|SUM(1,16384,1)");
  lines[1] = "T|TIME";
  SetCounterTemplateLines(lines);
  debugShowMathModuleErrors = 1;
  cpu.perReading = kRenderingTimeLimitNs / 10;
  for (int tick = 0; tick < 2; ++tick) {
    RenderCounters();
    const TCountersGrid& grid = CountersGrid();
    ASSERT_EQ(grid.shownRows, kMaxTemplateLines);
    EXPECT_EQ(grid.rows[0].value, "16384") << tick;
    EXPECT_EQ(grid.rows[1].value, "12,34") << tick;
    EXPECT_EQ(grid.rows.back().value, "#limit") << tick;
    const auto first = std::find_if(grid.rows.begin(), grid.rows.end(),
                                    [](const TCounterRow& row) { return row.value == "#limit"; });
    EXPECT_TRUE(
        std::all_of(first, grid.rows.end(), [](const TCounterRow& row) { return row.value == "#limit"; }));
    EXPECT_TRUE(DebugLogContains("#counters_formula_error: time limit reached"));
  }
  // With the time the steps take, every row has its value.
  cpu.perReading = 0;
  RenderCounters();
  EXPECT_EQ(CountersGrid().rows.back().value, "16384");
}

TEST_F(CounterTemplateTest, AFullTemplateOfTheDeepestFormulasEvaluates) {
  // 998 levels of brackets or function arguments are what the language
  // allows; forty such lines, counters and continuations, all have a value.
  const auto nested = [](const std::string& open, const std::string& inner) {
    std::string f;
    for (int i = 0; i < 998; ++i) f += open;
    return f + inner + std::string(998, ')');
  };
  std::vector<std::string> lines;
  for (int i = 0; i < kMaxTemplateLines; ++i) {
    const std::string caption = i % 4 == 3 ? "@" : "L" + std::to_string(i);
    lines.push_back(caption + "|" + (i % 2 == 0 ? nested("(", "TIME") : nested("(", "2.5") + "+1"));
  }
  SetCounterTemplateLines(lines);
  GameClock = {12, 34};
  RenderCounters();
  const TCountersGrid& grid = CountersGrid();
  ASSERT_EQ(grid.rows.size(), 30u);
  for (const TCounterRow& row : grid.rows) {
    EXPECT_EQ(row.value.find("#limit"), std::string::npos) << row.caption;
    EXPECT_TRUE(row.value.starts_with("12,34") || row.value.starts_with("3,50")) << row.value;
  }
}

// The same with calls of every kind at every level, the costliest with a
// short decimal beside them.
TEST_F(CounterTemplateTest, AFullTemplateOfTheDeepestCallsEvaluates) {
  const struct {
    const char* open;
    const char* inner;
    const char* close;
    int depth;
    const char* value;
  } cases[] = {
      {"INC(", "1", ")", 998, "999"},
      {"MAX(1,", "1", ")", 998, "1"},
      {"SUM(1,9,", "0", ")", 998, "0"},
      {"POWER(", "1", ",1)", 998, "1"},
      {"LOG(2,POWER(2,", "1", "))", 499, "1"},
      {"ARCTG(", "0", ")", 998, "0"},
      {"-(", "1", ")", 998, "1"},
      {"[", "1", "]", 998, "1"},
      {"(1.5+", "1.5", ")", 997, "1497"},
      {"MAX(1.5,", "1.5", ")", 997, "1,50"},
      {"POWER(", "2", ",0.5)", 997, "1"},
      {"SIN(1.5*", "0", ")", 997, "0"},
      {"COS(0*", "1", ")", 997, "1"},
      {"EXP(0*", "1", ")", 997, "1"},
      {"LN(1+0*", "1", ")", 997, "0"},
      {"LOG(10,10+0*", "1", ")", 997, "1"},
      {"MAX(1E4000,", "1", ")", 997, "1E4000"},
  };
  for (const auto& c : cases) {
    std::string formula;
    for (int i = 0; i < c.depth; ++i) formula += c.open;
    formula += c.inner;
    for (int i = 0; i < c.depth; ++i) formula += c.close;
    SetCounterTemplateLines(std::vector<std::string>(kMaxTemplateLines, "Deep|" + formula));
    RenderCounters();
    ASSERT_EQ(CountersGrid().shownRows, kMaxTemplateLines) << c.open;
    for (const TCounterRow& row : CountersGrid().rows) EXPECT_EQ(row.value, c.value) << c.open;
  }
}

// Lines before it that ask for more than their steps cannot take the steps
// of the last one.
TEST_F(CounterTemplateTest, EachFormulaKeepsTheStepsOfTheDeepestOne) {
  const auto nested = [](const std::string& open, const std::string& inner, const std::string& close) {
    std::string f;
    for (int i = 0; i < 997; ++i) f += open;
    f += inner;
    for (int i = 0; i < 997; ++i) f += close;
    return f;
  };
  std::vector<std::string> lines(kMaxTemplateLines - 1, "Pow|" + nested("POWER(", "1", ",99999)"));
  lines.push_back("Sin|" + nested("SIN(1.5*", "0", ")"));
  SetCounterTemplateLines(lines);
  RenderCounters();
  const TCountersGrid& grid = CountersGrid();
  ASSERT_EQ(grid.shownRows, kMaxTemplateLines);
  for (int i = 0; i + 1 < kMaxTemplateLines; ++i) EXPECT_EQ(grid.rows[i].value, "#limit") << i;
  EXPECT_EQ(grid.rows.back().value, "0");
}

// Short lines after a costly one keep only what they may need: the costly
// one has the rest of the pool.
TEST_F(CounterTemplateTest, ACostlyFormulaBeforeShortOnesHasTheRestOfThePool) {
  GameClock = {12, 34};
  std::vector<std::string> lines(kMaxTemplateLines, "B|TIME");
  lines[0] = "A|SUM(1,4000000,1)";
  SetCounterTemplateLines(lines);
  RenderCounters();
  const TCountersGrid& grid = CountersGrid();
  ASSERT_EQ(grid.shownRows, kMaxTemplateLines);
  EXPECT_EQ(grid.rows[0].value, "4000000");
  for (int i = 1; i < kMaxTemplateLines; ++i) EXPECT_EQ(grid.rows[i].value, "12,34") << i;
}

TEST_F(CounterTemplateTest, SaveDropsEmptyLinesAndWritesCrLf) {
  SetCounterTemplateLines({"", "A|1", "", "  ", "B|2", ""});
  EXPECT_TRUE(SaveCountersTemplate());
  EXPECT_EQ(ReadFile(), "A|1\r\n  \r\nB|2\r\n");
  EXPECT_TRUE(DebugLogContains("3 empty lines in counters template deleted"));
  EXPECT_EQ(CounterTemplateLines().size(), 3u);
  EXPECT_FALSE(std::filesystem::exists(home.path() / "_counter_template.txt.tmp"));
}

TEST_F(CounterTemplateTest, AFileThatHoldsTheTemplateIsNotWrittenAgain) {
  SetCounterTemplateLines({"A|1"});
  ASSERT_TRUE(SaveCountersTemplate());
  struct stat before {};
  ::stat(CounterTemplatePath().c_str(), &before);
  EXPECT_TRUE(SaveCountersTemplate());
  struct stat after {};
  ::stat(CounterTemplatePath().c_str(), &after);
  EXPECT_EQ(before.st_ino, after.st_ino) << "not replaced by a new file";
  SetCounterTemplateLines({"A|1", "B|2"});
  EXPECT_TRUE(SaveCountersTemplate());
  EXPECT_EQ(ReadFile(), "A|1\r\nB|2\r\n");
}

TEST_F(CounterTemplateTest, FailedSaveKeepsFileAndTemplate) {
  WriteFile("Old|1\r\n");
  SetCounterTemplateLines({"New|2"});
  Options.LastPath = (home.path() / "missing-folder").string();
  EXPECT_FALSE(SaveCountersTemplate());
  EXPECT_TRUE(DebugLogContains("#error savining counters template"));
  EXPECT_EQ(CounterTemplateLines(), std::vector<std::string>{"New|2"});
  Options.LastPath = home.path().string();
  EXPECT_EQ(ReadFile(), "Old|1\r\n");
}

TEST_F(CounterTemplateTest, ShippedTemplateEvaluatesCleanly) {
  std::filesystem::copy_file(test::SourceDir() / "data" / kCounterTemplateFileName, CounterTemplatePath());
  ASSERT_TRUE(LoadCountersTemplate());
  GameClock = {1, 0};
  debugShowMathModuleErrors = 1;
  int counters = 0;
  for (const std::string& line : CounterTemplateLines()) {
    const TTemplateLineKind kind = TemplateLineKind(line);
    if (kind != TTemplateLineKind::Counter && kind != TTemplateLineKind::FormulaContinuation) continue;
    ++counters;
    CounterValueText(line);
    EXPECT_EQ(FormulaError, 0) << line;
  }
  EXPECT_GT(counters, 5);
}

}  // namespace
}  // namespace qv
