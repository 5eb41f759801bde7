/*
 * Checks that DialogFilter turns caption and pattern pairs split by '|', with patterns split by
 * ';', into Qt file-dialog filters joined by ";;", adding a lower-case copy after each pattern
 * that differs from its lower-case form, so "*.*" gets no copy.
 */
#include "gui/replay/ReplaySaving.h"

#include <gtest/gtest.h>

#include <QApplication>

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

}  // namespace
}  // namespace qv
