// The window layers hold no process-wide state that ResetSharedState()
// misses, the same check as the core's (FDataTest) over the window libraries
// and the composition root.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/BaseSharedStateScan.h"

namespace qv::test {
namespace {

// Writable storage of the windows that holds no state between tests, by the
// name of its symbol: pictures, fonts and tables made once from constants, the
// objects that the installers hand to their seams (a reset empties the seams),
// and facts of the process.
const std::set<std::string> kNotState = {
    "qv::CellPicture(int, int)::cells",
    "qv::DarkenedCellPicture(int, int, bool)::cache",
    "qv::LedGlyph(int, int)::glyphs",
    "qv::FacePicture(qv::TFace)::faces",
    "qv::FlagPicture(int)::flags",
    "qv::FlagPicture(int)::none",
    "qv::ArialFace(int)::family",
    "qv::THistorySearchPage::Filters()::filters",
    "qv::THistorySearchPage::Games() const::none",
    "qv::InstallQtDesktop()::desktop",
    "qv::InstallQtClipboard()::clipboard",
    "qv::InstallThreadedWork()::work",     // one per application object, which owns it
    "qv::InstallPlainTextGuard()::guard",  // an event filter of the application object
    "qv::HotKeyService()::refusing",
    "qv::(anonymous namespace)::Adapter()::adapter",   // the plug-ins' menu, which they keep
    "qv::(anonymous namespace)::g_xcbService",         // the connection to the X server
    "qv::(anonymous namespace)::g_pipe",               // the quit signals' socket pair
    "qv::(anonymous namespace)::NewHotKeyId()::next",  // only makes identifiers differ
};

bool IsNotState(const std::string& name) {
  return kNotState.count(name) != 0;
}

TEST(WindowStateTest, EveryVariableOfTheWindowsIsRegisteredBySymbol) {
  const std::vector<TLibraryVariable> variables = LibraryVariables(QV_CHECKED_LIBRARIES);
  ASSERT_GT(variables.size(), 5u) << "nm could not read this program";
  EXPECT_EQ(StrayVariables(variables, IsNotState), std::vector<std::string>{});
  EXPECT_EQ(NamesGone(variables, kNotState), std::vector<std::string>{});
}

}  // namespace
}  // namespace qv::test
