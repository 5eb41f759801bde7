#include "base/FData.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/CaptionBindings.h"
#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/MainView.h"
#include "base/Options.h"
#include "base/OptionsTable.h"
#include "base/Screen.h"
#include "base/Seams.h"
#include "base/WindowGeometry.h"
#include "counters/Clipboard.h"
#include "counters/CounterTemplate.h"
#include "counters/CountersWindow.h"
#include "counters/FMath.h"
#include "counters/FormulaVariables.h"
#include "engine/GameClock.h"
#include "engine/GameFlow.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "engine/Generation.h"
#include "engine/MouseMoves.h"
#include "engine/Recording.h"
#include "flows/CustomBoardSize.h"
#include "flows/GameEnd.h"
#include "history/HighScores.h"
#include "history/HistoryFile.h"
#include "history/StatisticsQueries.h"
#include "history/TopListIndex.h"
#include "replay/ManualSave.h"
#include "replay/Playback.h"
#include "shell/BossKey.h"
#include "shell/DebugCommands.h"
#include "shell/PluginHost.h"
#include "shell/StartUp.h"
#include "support/BaseSharedStateScan.h"
#include "support/Fakes.h"

// The test's own variables live in qv::test, apart from the core's.
namespace qv::test {
namespace {

// The variables whose type has no generic "other value"; the test below
// changes them by hand.
const std::set<std::string> kDirtiedByHand = {"Options", "g_rankCache", "g_pendingConfirm",
                                              "g_index", "g_grid",      "g_barState"};

// Writable storage of the core that holds no state between calls, by the
// name of its symbol: the register itself, objects without data, tables built
// once from constants, scratch space that every call fills before it reads,
// and facts of the process.
const std::set<std::string> kNotState = {
    "qv::(anonymous namespace)::Entries()::entries",
    "qv::EngineGameFlow()::flow",
    "qv::SaveRulesAutomation()::rules",
    "qv::ConfigurationFile()::file",
    "qv::(anonymous namespace)::g_windowOps",
    "qv::Caption(int)::empty",
    "qv::DebugCommandNames()::names",
    "qv::SortedCountryNames()::sorted",
    "qv::HistoryMarkerRecords()::markers",
    "qv::(anonymous namespace)::WrittenSections()::sections",
    "qv::(anonymous namespace)::FileBuffer()::buffer",
    "qv::(anonymous namespace)::Scratch()::scratch",
    "qv::(anonymous namespace)::g_readChunk",
    "qv::(anonymous namespace)::Builder()::builder",
    "qv::MakeRandomBoard(unsigned short)::builder",
    "qv::Compute3BVDistribution(qv::TGameMode, unsigned int, qv::IRandom&)::builder",
    "qv::(anonymous namespace)::RadixSort(std::vector<qv::(anonymous namespace)::TRankItem, "
    "std::allocator<qv::(anonymous namespace)::TRankItem> >&, int)::buffer",
    "qv::(anonymous namespace)::UnnamedFilesLinkable()::linkable",  // what the file system allows
    "qv::(anonymous namespace)::RandomTempName()::counter",         // only makes names differ
    // The system's random source, the default of its seam: seeded by the
    // system, so no test depends on what it held.
    "qv::TSeam<qv::IRandom, qv::(anonymous namespace)::ProductionRandom>::FallbackObject()::fallback",
    // Loaded plug-ins keep their files and host tables for the life of the process.
    "qv::(anonymous namespace)::LoadOpened(qv::TOpenedFile&)::loaded",
    "qv::(anonymous namespace)::NewHost(qv::IPluginMenu&)::hosts",
};

bool IsNotState(const std::string& name) {
  return kNotState.count(name) != 0;
}

class FDataTest : public test::CoreTest {};

// The names of the entries whose value is (or is not) the start value.
std::vector<std::string> EntriesWhere(bool atStart) {
  std::vector<std::string> names;
  for (const TSharedEntry& e : SharedEntries())
    if (e.atStart && e.atStart() == atStart) names.push_back(e.name);
  return names;
}

TEST_F(FDataTest, EveryRegisteredVariableCanBeDirtied) {
  for (const TSharedEntry& e : SharedEntries()) {
    if (e.kind == TSharedEntry::TKind::Function || e.kind == TSharedEntry::TKind::Part) continue;
    EXPECT_TRUE(e.dirty || kDirtiedByHand.count(e.name)) << e.name << " cannot be dirtied";
  }
}

// Every variable of the core linked into this program, found by its symbol,
// is registered: nothing a test changes can survive the reset unseen.
TEST_F(FDataTest, EveryVariableOfTheCoreIsRegisteredBySymbol) {
  const std::vector<TLibraryVariable> variables = LibraryVariables(QV_CHECKED_LIBRARIES);
  ASSERT_GT(variables.size(), 50u) << "nm could not read this program";
  EXPECT_EQ(StrayVariables(variables, IsNotState), std::vector<std::string>{});
  EXPECT_EQ(NamesGone(variables, kNotState), std::vector<std::string>{});
}

TEST_F(FDataTest, TheResetRestoresEverySeamAndVariable) {
  ResetSharedState();
  // Everything registered starts at its start value ...
  EXPECT_EQ(EntriesWhere(false), std::vector<std::string>{});

  // ... then every piece is changed, first those the generic change misses ...
  for (const TOptionDescriptor& d : OptionDescriptors()) {
    if (std::string* text = OptionText(Options, d))
      *text += "~";
    else
      SetOptionNumber(Options, d, GetOptionNumber(Options, d) == 0 ? 1 : 0);
  }
  SetCounterTemplateLines({"A|1"});
  RenderCounters();
  ASSERT_GT(CountersGrid().shownRows, 0);
  InitTextDefaults();  // the forbidden words are upper-cased
  DebugLog("a line");
  SetProgressLabelText("9,99");
  const int key = kCaptionTable[0].key;
  const std::string english = Caption(key);
  ASSERT_TRUE(SetCaption(key, "changed"));
  // (last: a changed seam holds an object that must not be called)
  for (const TSharedEntry& e : SharedEntries())
    if (e.dirty) e.dirty();
  EXPECT_EQ(EntriesWhere(true), std::vector<std::string>{}) << "not changed";

  // ... and the reset brings all of it back.
  ResetSharedState();
  EXPECT_EQ(EntriesWhere(false), std::vector<std::string>{});
  EXPECT_TRUE(Options == tOptionsSet{});
  EXPECT_EQ(ForbiddenWords[0], "fuck");
  EXPECT_TRUE(DebugProtocolEntries().empty());
  EXPECT_EQ(DebugFormCreated, 1);
  EXPECT_EQ(CountersGrid().shownRows, 0);  // the protocol records from the start
  EXPECT_EQ(Caption(key), english);
}

TEST_F(FDataTest, TheNamedSeamsTheOldResetMissedAreEmptied) {
  test::FakeLocalTime local;
  struct Dialog : INewRecordDialog {
  } dialog;
  struct Geometry : IWindowGeometry {
  } geometry;
  SetNewRecordDialog(&dialog);
  SetWindowGeometry(&geometry);
  LocalNow.year = 1999;
  ForbiddenWords[1] = "CHANGED";
  ResetSharedState();
  EXPECT_NE(&NewRecordDialog(), &dialog);
  EXPECT_NE(&WindowGeometry(), &geometry);
  EXPECT_EQ(LocalNow, TSystemTime{});
  EXPECT_EQ(ForbiddenWords[1], "fucker");
}

TEST_F(FDataTest, AScopedInstallRemovesTheFakeAlsoOnAnEarlyReturn) {
  struct Geometry : IWindowGeometry {
  } geometry;
  auto failingCheck = [&] {
    TScopedInstall installed(SetWindowGeometry, &geometry);
    EXPECT_EQ(&WindowGeometry(), &geometry);
    return;  // what a failed ASSERT does
  };
  failingCheck();
  EXPECT_NE(&WindowGeometry(), &geometry);
}

}  // namespace
}  // namespace qv::test
