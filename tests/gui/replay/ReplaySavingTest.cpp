#include "gui/replay/ReplaySaving.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include "gui/main/FMain.h"
#include "support/Fakes.h"
#include "support/QtApp.h"

namespace qv {
namespace {

[[maybe_unused]] ::testing::Environment* const kQtApp = test::AddQtApp<QApplication>();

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
