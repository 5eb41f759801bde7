// Every reader of the program against entries that are no readable file: a
// named pipe (which would block a plain open for ever), a folder, a link to
// an endless device, a link loop and a 2 GB sparse file. Each reader answers
// at once, refuses, and changes nothing: its state stays as it was and the
// entry is left as it is (the history and configuration files are moved
// aside by rename, which keeps the entry itself untouched).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "core/history/HistoryTestSupport.h"
#include "counters/CounterTemplate.h"
#include "engine/GameState.h"
#include "flows/LoadBoard.h"
#include "history/HistoryFile.h"
#include "history/HistoryImport.h"
#include "replay/ReplayReader.h"
#include "shell/ConfigFile.h"
#include "shell/CustomBoard.h"
#include "shell/LanguageFile.h"
#include "shell/PluginHost.h"
#include "support/Fakes.h"
#include "support/HostileFiles.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

struct FakeMenu : IPluginMenu {
  int items = 0;
  void* Application() override { return nullptr; }
  void AddPluginMenuItem(const std::string&, QvPluginClick, void*) override { ++items; }
};

class HostileFilesTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Options.LastPath = home.path().string() + "/";
  }
  fs::path At(const std::string& name) const { return home.path() / name; }
  // The history list holds one game, to see that no reader replaced it.
  void PlantHistory() { test::SetHistory({test::Game(2, 77, 7)}); }
  bool HistoryKept() const { return HistoryEntries[0].Seconds == 77 && HistoryEntries[1].Day == 0; }
  // Whether an entry with this fingerprint is somewhere in the folder.
  bool FingerprintInFolder(const std::string& fingerprint, const fs::path& folder) const {
    for (const auto& e : fs::directory_iterator(folder))
      if (test::HostileFingerprint(e.path()) == fingerprint) return true;
    return false;
  }
};

struct TReader {
  const char* name;
  std::string entry;                     // where the hostile entry goes, below the program folder
  std::function<bool()> refusedAndKept;  // runs the reader; true when it refused and kept its state
};

TEST_F(HostileFilesTest, EveryReaderRefusesAtOnceAndChangesNothing) {
  FakeMenu menu;
  const std::vector<TReader> readers = {
      {"history", "history.dat",
       [&] {
         PlantHistory();
         LoadHistoryFile();
         return HistoryKept();
       }},
      {"history.tmp", "history.tmp",
       [&] {
         PlantHistory();
         LoadHistoryFile();  // no history.dat: the leftover is looked at
         return HistoryKept() && !DebugLogContains("history file recovered");
       }},
      {"configuration", "quorvex.dat",
       [&] {
         Options.ReplayName = "kept";
         LoadOptions();
         return DebugLogContains("#configuration file refused");
       }},
      {"counters template", "_counter_template.txt",
       [&] {
         SetCounterTemplateLines({"Good|1"});
         return !LoadCountersTemplate() && CounterTemplateLines() == std::vector<std::string>{"Good|1"};
       }},
      {"language file", "hostile.lng",
       [&] {
         SetEnglishCaptions();
         const std::string english = Caption(kCapHistoryFileManualCorruptionDetected);
         Options.langFileName = "hostile.lng";
         return LoadLanguageFile().status != TLanguageLoadStatus::Loaded &&
                Caption(kCapHistoryFileManualCorruptionDetected) == english;
       }},
      {"board file", "board.qbf",
       [&] {
         BoardMaxX = 9;
         const bool loaded = LoadBoardFile(At("board.qbf"));
         return !loaded && BoardMaxX == 9 && !view.infos.empty();
       }},
      {"replay", "game.qvf",
       [&] {
         ReplayEventCount = 5;
         return !AcceptReplayFile(At("game.qvf")) && ReplayEventCount == 5;
       }},
      {"DAT import", "other.dat",
       [&] {
         PlantHistory();
         ImportExternalHistoryFile(At("other.dat"));
         return HistoryKept() && !view.infos.empty();
       }},
      {"INF import", "other.inf",
       [&] {
         PlantHistory();
         ImportExternalHistoryFile(At("other.inf"));
         return HistoryKept() && !view.infos.empty();
       }},
      {"presets", "board_presets/10x10-10mines_(10,00).qbp",
       [&] {
         const auto names = ListPresetFiles();
         return names && names->empty();
       }},
      {"plug-ins", "plugins/hostile.so",
       [&] {
         SeekPlugins(home.path(), menu);
         return menu.items == 0 && PluginHosts->empty() && DebugLogContains("#plugins skipped hostile.so");
       }},
  };
  for (const TReader& reader : readers) {
    for (test::THostile kind : test::AllHostileKinds()) {
      SCOPED_TRACE(std::string(reader.name) + " / " + test::HostileName(kind));
      fs::remove_all(home.path());
      fs::create_directories(home.path());
      const fs::path entry = At(reader.entry);
      fs::create_directories(entry.parent_path());
      ASSERT_TRUE(test::MakeHostile(kind, entry));
      const std::string fingerprint = test::HostileFingerprint(entry);
      ResetDebugProtocol();
      view.infos.clear();
      const auto start = std::chrono::steady_clock::now();
      EXPECT_TRUE(reader.refusedAndKept());
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
      // The entry is untouched: in its place, or moved aside whole.
      EXPECT_TRUE(FingerprintInFolder(fingerprint, entry.parent_path()));
    }
  }
}

}  // namespace
}  // namespace qv
