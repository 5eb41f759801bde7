#include "shell/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

TEST(CommandLineTest, HelpVersionAndUnknownOptionsAreAnsweredTheRestStartsTheGame) {
  struct Case {
    std::vector<std::string> args;
    int status;  // -1: the game starts
    std::string outStart, err;
  };
  const std::string refused =
      "gridprowler-quorvex: unknown option \"--halp\"\n"
      "Try \"gridprowler-quorvex --help\" for the options.\n";
  const Case cases[] = {
      {{}, -1, "", ""},
      {{"/home/p/game.QVF"}, -1, "", ""},
      {{"debugmode"}, -1, "", ""},
      {{"notes.txt", "--help"}, -1, "", ""},  // only the first argument counts
      {{"-"}, -1, "", ""},
      {{"--help"}, 0, "Usage: gridprowler-quorvex [REPLAY.qvf | DEBUGMODE]\n", ""},
      {{"-h"}, 0, "Usage: ", ""},
      {{"--version"}, 0, "Gridprowler Quorvex " QV_VERSION "\n", ""},
      {{"--halp"}, 2, "", refused},
      {{"-x", "game.qvf"}, 2, "", "gridprowler-quorvex: unknown option \"-x\"\n"},
      // The toolkit's options and their values are the toolkit's.
      {{"-style", "fusion", "game.qvf"}, -1, "", ""},
      {{"--style=fusion", "-reverse", "--version"}, 0, "Gridprowler Quorvex ", ""},
      {{"-display", ":3", "--halp"}, 2, "", refused},
  };
  for (const Case& c : cases) {
    const std::string name = c.args.empty() ? "(none)" : c.args[0];
    const auto answer = CommandLineAnswer(c.args);
    if (c.status < 0) {
      EXPECT_FALSE(answer.has_value()) << name;
      continue;
    }
    ASSERT_TRUE(answer.has_value()) << name;
    EXPECT_EQ(answer->status, c.status) << name;
    EXPECT_EQ(answer->out.substr(0, c.outStart.size()), c.outStart) << name;
    EXPECT_EQ(answer->out.empty(), c.outStart.empty()) << name;
    EXPECT_EQ(answer->err.substr(0, c.err.size()), c.err) << name;
    EXPECT_EQ(answer->err.empty(), c.err.empty()) << name;
  }
}

}  // namespace
}  // namespace qv
