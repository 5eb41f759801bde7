/*
 * Checks DialogFilter's conversion of caption and pattern pairs into Qt file-dialog filters, and
 * that InstallReplaySaving wires the replay and board commands of a TMain: saving a replay or a
 * board stays disabled until EnableSaveCommands is called, while loading a board and saving it as
 * a picture or as text are enabled at once.
 */
#include "replay/ui/ReplaySaving.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include <memory>

#include "shell/ui/FMain.h"
#include "support/Fakes.h"

namespace qv {
namespace {

// Creates one QApplication before any test and destroys it after all; argc and argv are members
// because QApplication needs them valid for its whole life.
class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { app_ = std::make_unique<QApplication>(argc_, argv_); }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  // Four letters and the terminating zero fill the five chars; argv ends with nullptr as main's
  // does.
  char arg0_[5] = "test";
  char* argv_[2] = {arg0_, nullptr};
  std::unique_ptr<QApplication> app_;
};
// Google Test takes ownership of the environment and runs its SetUp before the first test.
[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

TEST(DialogFilterText, PairsBecomeToolkitFiltersWithLowerCasePatterns) {
  EXPECT_EQ(DialogFilter("Text File (TXT)|*.TXT|Any File|*.*").toStdString(),
            "Text File (TXT) (*.TXT *.txt);;Any File (*.*)");
  EXPECT_EQ(DialogFilter("Gridprowler Board Files (QBF, GBF)|*.QBF;*.GBF").toStdString(),
            "Gridprowler Board Files (QBF, GBF) (*.QBF *.qbf *.GBF *.gbf)");
}

class ReplaySavingTest : public test::CoreTest {};

TEST_F(ReplaySavingTest, CommandsAreWiredAndTheSaveCommandsWaitForTheGameEnd) {
  TMain main;
  InstallReplaySaving(main);
  EXPECT_FALSE(main.Command("sbSavereplay")->isEnabled());
  EXPECT_FALSE(main.Command("btnSaveBoard")->isEnabled());
  EXPECT_TRUE(main.Command("btnLoadBoard")->isEnabled());
  EXPECT_TRUE(main.Command("saveboarsbmpBtn")->isEnabled());
  EXPECT_TRUE(main.Command("saveboarstxtBtn")->isEnabled());
  EXPECT_FALSE(main.Command("replayBtn")->isEnabled());
  main.EnableSaveCommands();
  EXPECT_TRUE(main.Command("sbSavereplay")->isEnabled());
}

}  // namespace
}  // namespace qv
