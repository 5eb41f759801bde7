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
#include "support/Fakes.h"

namespace qv {
namespace {

// Every seam and shared variable of the core, by the name it registers.
const std::set<std::string> kExpected = {
    // seams
    "Random", "MonotonicClock", "LocalClock", "MainView", "WindowGeometry", "DebugProtocolView", "GameFlow",
    "ClockHost", "Timer", "Clipboard", "CountersView", "CountersHost", "FormulaProvider", "ProgressBarView",
    "PlaybackHost", "HighScoresView", "CustomBoardView", "GameEndHooks", "BossKeyWindows",
    // variables
    "Options", "debugShowMathModuleErrors", "ForbiddenWords", "LocalNow", "DebugCommandFormCreated",
    "DebugMode", "DebugWindowShown", "SolutionBoard", "DisplayBoard", "PaintedBoard", "BoardMaxX",
    "BoardMaxY", "MineCount", "GameMode", "WaitingFirstClick", "GameOver", "LeftButtonHeld",
    "RightButtonHeld", "MiddleButtonHeld", "BoardLoaded", "BoardTouched", "LeftClicks", "RightClicks",
    "DoubleClicks", "Solved3BV", "Board3BV", "LeftWasted", "RightWasted", "DoubleWasted", "OpeningCount",
    "ForcedCount", "PathLength", "GameClock", "PlaybackMode", "PlaybackIndex", "PreviewMode",
    "ReplayPlayerName", "ReplayCountry", "BoardFileText", "GameStartStamp", "GameEndStamp", "GameSerial",
    "ApplicationTitle", "RestartClickCount", "RestartClickTime", "PlaybackSpeedSetting", "ReplayEventBuffer",
    "ReplayEventCount", "FormulaError", "FormulaLimitReached", "CountersDragging", "CountersGrabOffset",
    "HistoryEntries", "GamesPerMode", "LocalHighScoresShown", "BossKeyActive", "PluginHost",
    "AboutFormCreated", "OptionsFormCreated", "HistoryFormCreated", "LocalHighScoresFormCreated",
    "LhsGainFormCreated", "CustomBoardFormCreated", "MultFormCreated", "FormulaFormCreated",
    "CommandLineFile", "StartupStep",
    // state reset by a function
    "ResetDebugProtocol", "ResetDebugCommands", "ResetCaptionBindings", "SetEnglishCaptions",
    "FreePluginHosts", "ResetStateOnlyTimer", "NewHistoryRevision", "ClearTopListAvailable"};

// The variables whose type has no generic "other value"; the test below
// changes them by hand.
const std::set<std::string> kDirtiedByHand = {"Options", "g_rankCache", "g_pendingConfirm", "g_index",
                                              "g_grid"};

// Entries register when their file is linked: this names one thing of each
// file that holds shared state, so that all of them are.
const void* const kLinked[] = {&TopListAvailable,
                               &StartupStep,
                               &HistoryEntries,
                               &PluginHost,
                               &BossKeyActive,
                               &LocalHighScoresShown,
                               &FormulaError,
                               reinterpret_cast<const void*>(&CountersGrid),
                               reinterpret_cast<const void*>(&CounterTemplateLines),
                               &ReplayEventCount,
                               &PlaybackSpeedSetting,
                               &ApplicationTitle,
                               &DebugMode,
                               &LocalNow,
                               &Options,
                               &GameOver,
                               reinterpret_cast<const void*>(&ResetDebugCommands),
                               reinterpret_cast<const void*>(&ResetCaptionBindings),
                               reinterpret_cast<const void*>(&SaveReplayByHand),
                               reinterpret_cast<const void*>(&SetPlaybackHost),
                               reinterpret_cast<const void*>(&InstallCustomBoardView),
                               reinterpret_cast<const void*>(&SetGameEndHooks),
                               reinterpret_cast<const void*>(&SetClipboard),
                               reinterpret_cast<const void*>(&SetFormulaProvider),
                               reinterpret_cast<const void*>(&SetClockHost),
                               reinterpret_cast<const void*>(&SetTimer),
                               reinterpret_cast<const void*>(&SetHighScoresView),
                               reinterpret_cast<const void*>(&SetPrimaryScreenSize),
                               reinterpret_cast<const void*>(&SetWindowGeometry),
                               reinterpret_cast<const void*>(&SetDebugProtocolView),
                               reinterpret_cast<const void*>(&IndexedNextDistinctTime)};

class FDataTest : public test::CoreTest {};

// The names of the entries whose value is (or is not) the start value.
std::vector<std::string> EntriesWhere(bool atStart) {
  std::vector<std::string> names;
  for (const TSharedEntry& e : SharedEntries())
    if (e.atStart && e.atStart() == atStart) names.push_back(e.name);
  return names;
}

TEST_F(FDataTest, EverySeamAndSharedVariableIsRegistered) {
  for (const void* linked : kLinked) ASSERT_NE(linked, nullptr);
  std::set<std::string> registered;
  for (const TSharedEntry& e : SharedEntries()) registered.insert(e.name);
  for (const std::string& name : kExpected) EXPECT_TRUE(registered.count(name)) << name;
  for (const TSharedEntry& e : SharedEntries()) {
    if (e.kind == TSharedEntry::TKind::Function) continue;
    EXPECT_TRUE(e.dirty || kDirtiedByHand.count(e.name)) << e.name << " cannot be dirtied";
  }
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
  struct Hooks : IGameEndHooks {
  } hooks;
  struct Geometry : IWindowGeometry {
  } geometry;
  SetGameEndHooks(&hooks);
  SetWindowGeometry(&geometry);
  LocalNow.year = 1999;
  ForbiddenWords[1] = "CHANGED";
  ResetSharedState();
  EXPECT_NE(&GameEndHooks(), &hooks);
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
}  // namespace qv
