/*
 * Checks that DialogFilter turns pipe-separated name and pattern pairs into toolkit filter
 * strings: entries are joined with ";;", and each pattern gets a lower-case copy unless that copy
 * is already listed.
 */
#include "gui/kit/Dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "support/QtApp.h"

namespace qv {
namespace {

// Initialized only for the call's effect of adding the test environment; the pointer itself is
// never read.
[[maybe_unused]] ::testing::Environment* const kQtApp = test::AddQtApp<QApplication>();

TEST(DialogFilterText, PairsBecomeToolkitFiltersWithLowerCasePatterns) {
  const std::pair<const char*, const char*> cases[] = {
      {"Text File (TXT)|*.TXT|Any File|*.*", "Text File (TXT) (*.TXT *.txt);;Any File (*.*)"},
      {"Gridprowler Board Files (QBF, GBF)|*.QBF;*.GBF",
       "Gridprowler Board Files (QBF, GBF) (*.QBF *.qbf *.GBF *.gbf)"},
      // Patterns apart by spaces; a lower case already listed is not added again.
      {"History|*.dat *.DAT|Any File|*", "History (*.dat *.DAT);;Any File (*)"},
      {"Video|*.qvf *.QVF *.Qvf", "Video (*.qvf *.QVF *.Qvf)"},
  };
  // Streaming the input pairs names the failing case in the message.
  for (const auto& [pairs, filter] : cases) EXPECT_EQ(DialogFilter(pairs).toStdString(), filter) << pairs;
}

}  // namespace
}  // namespace qv
