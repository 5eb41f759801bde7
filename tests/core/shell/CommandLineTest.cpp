/*
 * Tests the command-line front end: CommandLineAnswer looks at the argument list and either
 * returns an answer to print before exiting or returns nothing so the game starts, and
 * WriteCommandLineAnswer prints that answer to the streams it is given. The first test runs a
 * table of argument lists and compares the status and how each stream begins. The second writes
 * answers to a full device and to temporary files, and checks that a write failure replaces a
 * success status but does not replace a refusal's status.
 */
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qv {
namespace {

TEST(CommandLineTest, HelpVersionAndUnknownOptionsAreAnsweredTheRestStartsTheGame) {
  struct Case {
    std::vector<std::string> args;
    int status;  // -1: the game starts
    // Only prefixes are compared, so the help text after "Usage: " can change without breaking the
    // table; an empty expectation means that stream must stay empty.
    std::string outStart, err;
  };
  // One refusal text is shared by the plain "--halp" case and the case that follows toolkit
  // options, so the options before it do not change the message.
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
    // Labels failure messages with the first argument, or "(none)" for an empty list.
    const std::string name = c.args.empty() ? "(none)" : c.args[0];
    const auto answer = CommandLineAnswer(c.args);
    if (c.status < 0) {
      EXPECT_FALSE(answer.has_value()) << name;
      continue;
    }
    ASSERT_TRUE(answer.has_value()) << name;
    EXPECT_EQ(answer->status, c.status) << name;
    // An empty expected prefix always passes this check, so the emptiness check on the next line
    // is what forces an unexpected stream to stay empty.
    EXPECT_EQ(answer->out.substr(0, c.outStart.size()), c.outStart) << name;
    EXPECT_EQ(answer->out.empty(), c.outStart.empty()) << name;
    EXPECT_EQ(answer->err.substr(0, c.err.size()), c.err) << name;
    EXPECT_EQ(answer->err.empty(), c.err.empty()) << name;
  }
}

// An answer that cannot be written whole ends with a failure, never with the
// answer's own success; a refusal keeps its status.
TEST(CommandLineTest, AnAnswerThatCannotBeWrittenEndsWithAFailure) {
  using TFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
  // Opening /dev/full succeeds, but every write to it fails with "No space left on device", which
  // is the reason text expected below.
  const auto full = [] { return TFile(std::fopen("/dev/full", "w"), std::fclose); };
  const auto memory = [] { return TFile(std::tmpfile(), std::fclose); };
  const auto errText = [](std::FILE* err) {
    // Reads back at most 256 bytes from the start of the error file, which is enough for the
    // single expected message.
    std::string text(256, '\0');
    std::rewind(err);
    text.resize(std::fread(text.data(), 1, text.size(), err));
    return text;
  };
  const TCommandLineAnswer version = *CommandLineAnswer({"--version"});
  const TCommandLineAnswer help = *CommandLineAnswer({"--help"});
  const TCommandLineAnswer refused = *CommandLineAnswer({"--halp"});
  // Help and version are first written to the full device, which must give kCommandLineUnwritten
  // and an error line; written to working files, they must give 0 and leave err empty.
  for (const TCommandLineAnswer* answer : {&version, &help}) {
    TFile out = full(), err = memory();
    ASSERT_TRUE(out && err);
    EXPECT_EQ(WriteCommandLineAnswer(*answer, out.get(), err.get()), kCommandLineUnwritten);
    EXPECT_EQ(errText(err.get()),
              "gridprowler-quorvex: cannot write to the standard output: No space left on device\n");
    TFile fine = memory(), quiet = memory();
    EXPECT_EQ(WriteCommandLineAnswer(*answer, fine.get(), quiet.get()), 0);
    EXPECT_EQ(errText(quiet.get()), "");
  }
  // The refusal is written to err, which here is the full device, yet the returned status stays
  // kCommandLineRefused instead of the unwritten status.
  TFile out = memory(), err = full();
  EXPECT_EQ(WriteCommandLineAnswer(refused, out.get(), err.get()), kCommandLineRefused);
}

}  // namespace
}  // namespace qv
