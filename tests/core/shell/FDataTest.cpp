#include "base/FData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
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
// and facts of the process. Each seam's default object ("...::FallbackObject()
// ::fallback") belongs to its seam and is reached only while the seam is empty.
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
    // Loaded plug-ins keep their files and host tables for the life of the process.
    "qv::(anonymous namespace)::LoadOpened(qv::TOpenedFile&)::loaded",
    "qv::(anonymous namespace)::NewHost(qv::IPluginMenu&)::hosts",
};

bool IsNotState(const std::string& name) {
  return kNotState.count(name) != 0 || name.ends_with("::FallbackObject()::fallback");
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

// A variable of the core as this test program's symbol table names it.
struct TDataSymbol {
  uintptr_t address = 0;
  std::string name;
};

// The last part of a qualified name, without an ABI tag: "g_grid" of
// "qv::(anonymous namespace)::g_grid".
std::string ShortName(std::string name) {
  if (const size_t tag = name.find("[abi:"); tag != std::string::npos) name.erase(tag);
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string WithoutAbiTags(std::string name) {
  for (size_t tag = name.find("[abi:"); tag != std::string::npos; tag = name.find("[abi:", tag))
    name.erase(tag, name.find(']', tag) + 1 - tag);
  return name;
}

// The fields of one line of "nm -f sysv": name|value|class|type|size|line|section.
std::vector<std::string> SysvFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t bar = line.find('|'); bar != std::string::npos; bar = line.find('|', start)) {
    fields.push_back(line.substr(start, bar - start));
    start = bar + 1;
  }
  fields.push_back(line.substr(start));
  for (std::string& f : fields) {
    while (!f.empty() && std::isspace(static_cast<unsigned char>(f.back()))) f.pop_back();
    while (!f.empty() && std::isspace(static_cast<unsigned char>(f.front()))) f.erase(0, 1);
  }
  return fields;
}

// The writable variables of qv (sections .data and .bss): at namespace
// scope, in an anonymous namespace and a function's own statics, whatever
// their names; a constant is not writable, so it is not among them.
std::vector<TDataSymbol> CoreVariables() {
  std::vector<TDataSymbol> found;
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  FILE* nm = popen(("nm -C -f sysv --defined-only '" + program + "'").c_str(), "r");
  if (nm == nullptr) return found;
  char line[4096];
  while (fgets(line, sizeof line, nm) != nullptr) {
    const std::vector<std::string> f = SysvFields(line);
    if (f.size() != 7 || (f[6] != ".data" && f[6] != ".bss")) continue;
    const std::string& name = f[0];
    if (name.rfind("qv::", 0) != 0 || name.rfind("qv::test::", 0) == 0) continue;
    if (ShortName(name).rfind("qvShared_", 0) == 0) continue;  // the registrations themselves
    found.push_back({static_cast<uintptr_t>(std::stoull(f[1], nullptr, 16)), WithoutAbiTags(name)});
  }
  pclose(nm);
  return found;
}

// Whether some registered entry holds the byte at address.
bool Registered(uintptr_t address) {
  for (const TSharedEntry& e : SharedEntries()) {
    const auto start = reinterpret_cast<uintptr_t>(e.address);
    if (e.address != nullptr && address >= start && address < start + e.size) return true;
  }
  return false;
}

// Every variable of the core linked into this program, found by its symbol,
// is registered: nothing a test changes can survive the reset unseen.
TEST_F(FDataTest, EveryVariableOfTheCoreIsRegisteredBySymbol) {
  const std::vector<TDataSymbol> variables = CoreVariables();
  ASSERT_GT(variables.size(), 50u) << "nm could not read this program";
  // The distance between the symbol table's addresses and the loaded ones.
  const auto gameOver = std::find_if(variables.begin(), variables.end(),
                                     [](const TDataSymbol& s) { return s.name == "qv::GameOver"; });
  ASSERT_NE(gameOver, variables.end());
  const uintptr_t bias = reinterpret_cast<uintptr_t>(&GameOver) - gameOver->address;
  std::set<std::string> listedAndFound;
  for (const TDataSymbol& s : variables) {
    if (IsNotState(s.name))
      listedAndFound.insert(s.name);
    else
      EXPECT_TRUE(Registered(s.address + bias)) << s.name;
  }
  // The list names only what exists, so no name on it can cover a new variable.
  for (const std::string& name : kNotState) EXPECT_TRUE(listedAndFound.count(name)) << name << " is gone";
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
