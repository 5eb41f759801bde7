/*
 * Tests the caption table and everything fed from it. This covers key lookups, equality with the
 * caption data file, loading language files, "%1"/"%2" substitution, messages built from captions,
 * controls bound per window, upper-casing and menu-bar shortening. Language text is applied with
 * ApplyLanguageBytes, and its effect is read back through Caption, through messages the code
 * builds, or through the texts the bound fake controls receive. Several tests provoke real file
 * failures in per-case folders and check only the start of the message shown. CaptionBindingsTest
 * collects every text sent to a control in one list, so both the texts and the window order can be
 * compared.
 */
#include "base/FCap.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "base/CaptionBindings.h"
#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "core/replay/ReplayFixtures.h"
#include "counters/CounterTemplate.h"
#include "engine/GameState.h"
#include "history/HistoryFile.h"
#include "replay/LastReplays.h"
#include "replay/ReplayFile.h"
#include "shell/ConfigFile.h"
#include "shell/LanguageFile.h"
#include "shell/StartUp.h"
#include "support/Fakes.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

using test::SourceDir;

// A missing file gives an empty string, which the tests use to detect absent data.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Pads the key to four digits, for example 21 becomes "0021", as the language files write it.
std::string KeyText(int key) {
  std::string text = std::to_string(key);
  return std::string(4 - text.size(), '0') + text;
}

// The text a test language gives a key.
std::string Translated(int key) {
  return "Übersetzt " + KeyText(key);
}

class CaptionsTest : public test::CoreTest {};

// Counts every key from 0 to kMaxCaptionKey and collects the gaps. A gap key has an empty caption,
// and -1 and kMaxCaptionKey + 1 are not keys.
TEST_F(CaptionsTest, TableHasItsKeysGapsAndExactTexts) {
  int keyed = 0;
  std::set<int> gaps;
  for (int key = 0; key <= kMaxCaptionKey; ++key) {
    if (IsCaptionKey(key))
      ++keyed;
    else
      gaps.insert(key);
  }
  EXPECT_EQ(keyed, kKeyedCaptionCount);
  EXPECT_EQ(gaps, (std::set<int>{100, 105, 177, 178, 256, 257, 258, 259, 269, 270, 271, 272, 273}));
  EXPECT_FALSE(IsCaptionKey(-1));
  EXPECT_FALSE(IsCaptionKey(kMaxCaptionKey + 1));
  EXPECT_EQ(Caption(100), "");
  EXPECT_EQ(Caption(kCapNFStyle), "NF-style");
  EXPECT_EQ(Caption(kCapAbout0021), "about");
  EXPECT_EQ(Caption(kCapHistoryFileCorruptedFileHas),
            "History file corrupted. File has been renamed to \"history_corrupt_<date>.dat\"");
  EXPECT_EQ(Caption(kCapBestTime), "Best  Time");
  EXPECT_EQ(Caption(kCapAvgTime), "Avg   Time");
  EXPECT_EQ(Caption(kCapAvg3BV), "Avg   3BV");
  EXPECT_EQ(Caption(kCapDoubleClicksColor), "Double Clicks Color");
  EXPECT_EQ(Caption(kCapTheChangesHoldUntilThe), "The changes hold until the program ends.");
  EXPECT_EQ(FormulaQuestion(fqNameLikeMyName), "Counter indicator name is like \"myName\". Fix it?");
  EXPECT_EQ(
      FormulaQuestion(fqNoFormula),
      "No formula used. If you want to add formula as text, check the proper checkbox. Resume editing?");
  EXPECT_EQ(FormulaQuestion(fqUnknownVariables),
            "unknown variables (like \"mySomething\") detected. Resume editing?");
}

// The generated table must equal its source data, entry by entry and in order.
TEST_F(CaptionsTest, BuiltInTableEqualsTheCaptionData) {
  const std::string data = ReadFile(SourceDir() / "tools" / "english_captions.txt");
  ASSERT_FALSE(data.empty()) << "caption data missing under " << SourceDir();
  std::istringstream lines(data);
  std::string line;
  int index = 0;
  while (std::getline(lines, line)) {
    ASSERT_LT(index, kCaptionCount);
    // Each data line is "key|english", and an empty key before the bar stands for an entry with no
    // key.
    const size_t bar = line.find('|');
    const std::string key = line.substr(0, bar);
    EXPECT_EQ(kCaptionTable[index].key, key.empty() ? kNoCaptionKey : std::stoi(key)) << line;
    EXPECT_EQ(std::string(kCaptionTable[index].english), line.substr(bar + 1)) << line;
    ++index;
  }
  EXPECT_EQ(index, kCaptionCount);
}

// Every caption is first overwritten with "changed", so each restored text proves the file applied
// it. Key 21 is skipped on direct application, which is why one fewer is applied. Loading through
// LoadLanguageFile restores key 21 as well and adds no debug line.
TEST_F(CaptionsTest, ShippedEnglishFileRestoresTheBuiltInTextsWithoutALogLine) {
  for (int key = 0; key <= kMaxCaptionKey; ++key) SetCaption(key, "changed");
  const std::string bytes = ReadFile(SourceDir() / "data" / "_english.lng");
  ASSERT_FALSE(bytes.empty());
  const TLanguageLoadResult result = ApplyLanguageBytes(bytes);
  EXPECT_EQ(result.status, TLanguageLoadStatus::Loaded);
  EXPECT_EQ(result.unknown, 0);
  // Every key but the About title, whose file text would get the product name.
  EXPECT_EQ(result.applied, kKeyedCaptionCount - 1);
  for (const TCaptionDef& def : kCaptionTable)
    if (def.key != kNoCaptionKey && def.key != 21) {
      EXPECT_EQ(Caption(def.key), def.english) << def.key;
    }

  Options.LastPath = (SourceDir() / "data").string();
  Options.langFileName = "_english.lng";
  EXPECT_EQ(LoadLanguageFile().status, TLanguageLoadStatus::Loaded);
  for (const TCaptionDef& def : kCaptionTable)
    if (def.key != kNoCaptionKey) {
      EXPECT_EQ(Caption(def.key), def.english) << def.key;
    }
  EXPECT_EQ(NewestDebugLine(), "");
}

// A folder whose path leaves room for "history.dat" and "quorvex.dat" but
// for no longer name beside them: every move aside in it fails.
fs::path FolderAtThePathLimit(fs::path folder) {
  // Segments of at most 200 'd' characters are appended until the string reaches PATH_MAX - 16.
  // With PATH_MAX at 4096 the path ends at 4080 characters.
  constexpr size_t kLength = PATH_MAX - 16;
  while (folder.string().size() + 1 < kLength)
    folder /= std::string(std::min<size_t>(kLength - folder.string().size() - 1, 200), 'd');
  fs::create_directories(folder);
  return folder;
}

// The messages of the history file, the replay saves and the configuration
// file are read from the table when they are shown, so a language file
// reaches them; the path or error detail follows the caption.
TEST_F(CaptionsTest, FileMessagesFollowTheLanguage) {
  // Two helpers: one creates a file with the given bytes, and one creates a folder where the code
  // expects a file.
  const auto put = [](const fs::path& path, std::string_view bytes = {}) { test::PutFileBytes(path, bytes); };
  const auto folder = [](const fs::path& path) { fs::create_directory(path); };
  struct Case {
    int key;
    bool atPathLimit;  // in a folder where nothing can be moved aside
    std::function<void(const fs::path&)> provoke;
  } cases[] = {
      {kCapHistoryFileCouldNotBe0380, true,
       [&](const fs::path& dir) {
         put(dir / "history.dat");
         // A folder named history.tmp takes the place of the temporary file, so the history write
         // cannot go through.
         folder(dir / "history.tmp");  // in the way, and it cannot be moved aside
         AppendHistoryRecord();
       }},
      {kCapHistoryFileCouldNotBe0394, true,
       [&](const fs::path& dir) {
         put(dir / "history.dat");
         folder(dir / "history.tmp");
         AppendHistoryRecord();
         WriteKeptHistoryRecords();  // at shut-down: the game is lost
       }},
      {kCapHistoryFileCouldNotBe0381, true,
       [&](const fs::path& dir) {
         folder(dir / "history.dat");
         LoadHistoryFile();
       }},
      {kCapHistoryFileCouldNotBe0382, false,
       [&](const fs::path& dir) {
         folder(dir / "history.dat");
         LoadHistoryFile();
       }},
      {kCapHistoryTmpInTheProgram, false,
       [&](const fs::path& dir) {
         put(dir / "history.dat");
         folder(dir / "history.tmp");
         AppendHistoryRecord();
       }},
      {kCapAnEntryThatWasNo, false,
       [&](const fs::path& dir) {
         folder(dir / "history.lock");
         AppendHistoryRecord();
       }},
      {kCapThePreferencesCouldNotBe, false,
       [&](const fs::path& dir) {
         folder(dir / "quorvex.dat");  // in the way of the file written at the close
         SaveOptionsAtClose();
       }},
      {kCapHistoryFileIsDamagedAnd, true,
       [&](const fs::path& dir) {
         put(dir / "history.dat", "abc");
         LoadHistoryFile();
       }},
      {kCapTheHighScoreReplayWas, false,
       [&](const fs::path& dir) {
         Options.ReplayFileName = "best";
         put(dir / "HI-SCORE best.qvf");
         // Names _(001) to _(998) plus the plain name are all taken. The number text comes from
         // 1000 + k without its first digit, so k = 7 gives "007".
         for (int k = 1; k <= 998; ++k) {
           const std::string number = std::to_string(1000 + k).substr(1);
           put(dir / ("HI-SCORE best_(" + number + ").qvf"));
         }
         SaveHighScoreReplay();
       }},
      {kCapTheHighScoreReplayCould, false,
       [&](const fs::path& dir) {
         // LastPath names a folder that does not exist, so the high-score replay cannot be
         // written.
         Options.LastPath = (dir / "gone").string();
         SaveHighScoreReplay();
       }},
      {kCapTheReplayCouldNotBe, false, [&](const fs::path& dir) { SaveReplay(dir / "gone" / "x.qvf"); }},
      {kCapTheConfigurationFileWasRefused0388, false,
       [&](const fs::path& dir) {
         folder(dir / "quorvex.dat");
         LoadOptions();
       }},
      {kCapTheConfigurationFileWasRefused0389, true,
       [&](const fs::path& dir) {
         folder(dir / "quorvex.dat");
         LoadOptions();
       }},
  };
  std::string language;
  // One "NNNN=text" line per case key, each ended by CR LF.
  for (const Case& c : cases) language += KeyText(c.key) + "=" + Translated(c.key) + "\r\n";
  for (const Case& c : cases) {
    // Failures name the caption key under test.
    SCOPED_TRACE(KeyText(c.key));
    const fs::path dir =
        c.atPathLimit ? FolderAtThePathLimit(home.path() / KeyText(c.key)) : home.path() / KeyText(c.key);
    fs::create_directories(dir);
    Options.LastPath = dir.string();
    Options.doHistoryLog = true;
    test::SetBeginnerGoldenGame();
    GameClock = {12, 47};
    Board3BV = 31;
    // Loaded for each case: a refused configuration puts back the defaults and English.
    ASSERT_EQ(ApplyLanguageBytes(language).applied, static_cast<int>(std::size(cases)));
    view.infos.clear();
    c.provoke(dir);
    // Only the start of the message is compared, because the path or error detail follows the
    // caption.
    EXPECT_TRUE(std::ranges::any_of(view.infos, [&](const std::string& m) {
      return m.starts_with(Translated(c.key));
    })) << (view.infos.empty() ? "no message" : view.infos.back());
  }
}

// Each "%1" and "%2" is replaced by its value as given, and the inserted text is not scanned
// again, so "a%2" stays. Every other "%" sequence stays literal, and "%%1" keeps the first "%"
// before the value.
TEST_F(CaptionsTest, ValuesGoWhereTheMarksStand) {
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"File \"%1\" exists", "File \"a%2\" exists"},  // a value is put in once, as it is
      {"%2 before %1", "b before a%2"},
      {"%1%1", "a%2a%2"},
      {"%3 stays, 99% too, %0 and %x as well, %", "%3 stays, 99% too, %0 and %x as well, %"},
      {"%%1", "%a%2"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // A known key accepts any text, including the empty one.
    ASSERT_TRUE(SetCaption(kCapFileAlreadyExistsReplaceIt, c.text));
    EXPECT_EQ(Caption(kCapFileAlreadyExistsReplaceIt, {"a%2", "b"}), c.shown) << c.text;
  }
}

// The program's own messages are read from the table when they are built:
// in English as they always read, and in the words of a language file, its
// marks standing for the name, number or reason wherever it puts them.
TEST_F(CaptionsTest, OwnMessagesFollowTheLanguage) {
  struct Case {
    std::string language;
    std::function<std::string()> build;
    std::string english;
    std::string translated;
  } cases[] = {
      {test::LanguageLine(kCapTheCountersTemplateWasNot, "[%1] nicht geladen") +
           test::LanguageLine(kCapTheFileIsLeftAs, "Datei bleibt"),
       [] { return RefusedTemplateMessage("why"); },
       "The counters template was not loaded: why.\r\n\r\nThe file is left as it is; the counters keep the "
       "template in use until another one is applied in the preferences.",
       "[why] nicht geladen\r\n\r\nDatei bleibt"},
      {test::LanguageLine(kCapCannotBeOpenedAsA, "nicht als Datei zu öffnen: %1"),
       [] { return NotAFileMessage("/x/y.qvf", "why"); },
       "File \"/x/y.qvf\"\r\n\r\ncannot be opened as a file: why",
       "File \"/x/y.qvf\"\r\n\r\nnicht als Datei zu öffnen: why"},
      {test::LanguageLine(kCapGridprowlerQuorvexCannotStartIts, "Kein Programmordner: %1") +
           test::LanguageLine(kCapSetQuorvexHomeToA, "QUORVEX_HOME setzen"),
       [] { return NoProgramFolderMessage("why"); },
       "Gridprowler Quorvex cannot start: its program folder why.\r\n\r\nSet QUORVEX_HOME to a folder, or "
       "leave it "
       "unset.",
       "Kein Programmordner: why\r\n\r\nQUORVEX_HOME setzen"},
      {test::LanguageLine(kCapIsTooLongTheConfiguration, "Zu lang: \"%1\""),
       [] { return ConfigFieldTooLongText("Rule1"); },
       "\"Rule1\" is too long: the configuration file would be larger than 1 MiB, and the program could not "
       "read it back. Please shorten it; nothing was changed.",
       "Zu lang: \"Rule1\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    // Restores the English table first, so the English expectation holds no matter what the
    // previous case loaded.
    SetEnglishCaptions();
    EXPECT_EQ(c.build(), c.english);
    const TLanguageLoadResult loaded = ApplyLanguageBytes(c.language);
    // Every line of the case's language text must name a known key.
    ASSERT_EQ(loaded.unknown, 0);
    EXPECT_EQ(c.build(), c.translated);
  }
}

// Fake controls: each binding writes "<control>=<text>" into one list, so the
// list shows both the texts and the order of the windows.
class CaptionBindingsTest : public test::CoreTest {
 protected:
  std::vector<std::string> shown;
  // Each control writes "name=text" into the shared list, so the list keeps both the text and the
  // order of the calls.
  TCaptionSetter Control(const std::string& name) {
    return [this, name](const std::string& text) { shown.push_back(name + "=" + text); };
  }
};

// Every key's text is set to its own four digits. The About title still gets the product name
// appended, and the Debug transform appends its status. The unkeyed label falls back to "-" when
// its transform yields nothing, and upper-casing digits changes nothing. The windows come out in a
// fixed order: About, CustomBoard, Debug, History, Main. The unbound Formula window is skipped,
// and Main's "Then" step runs after its controls.
TEST_F(CaptionBindingsTest, IdentityLanguageFileReachesBoundControlsInWindowOrder) {
  std::string file;
  for (int key = 0; key <= kMaxCaptionKey; ++key)
    if (IsCaptionKey(key)) file += KeyText(key) + "=" + KeyText(key) + "\r\n";
  ASSERT_EQ(ApplyLanguageBytes(file).applied, kKeyedCaptionCount);

  // Bound out of order: ApplyCaptions still handles the windows in their fixed order.
  BindCaptions(TCaptionWindow::Main).Add("NewBtn", kCapNew, Control("NewBtn")).Then("shorten", [this] {
    shown.push_back("menu bar");
  });
  BindCaptions(TCaptionWindow::History)
      .Add("title", kCapStatistics0056, Control("History"))
      .Add("searchBtn", kCapSearch, Control("searchBtn"), UpperCaseCaption);
  BindCaptions(TCaptionWindow::About).Add("title", kCapAbout0021, Control("About"));
  BindCaptions(TCaptionWindow::Debug)
      .Add("title", kCapDebugProtocol, Control("Debug"),
           [](const std::string& c) -> std::optional<std::string> {
             return c + " * [3 lines / 40 bytes / 99% free]";
           });
  BindCaptions(TCaptionWindow::CustomBoard)
      .Add(
          "lPercents", kNoCaptionKey, Control("lPercents"),
          [](const std::string&) -> std::optional<std::string> { return std::nullopt; }, "-")
      .Add("bCancel", kCapCancel0035, Control("bCancel"));
  BindCaptions(TCaptionWindow::Formula);
  UnbindCaptions(TCaptionWindow::Formula);

  ApplyCaptions();
  EXPECT_EQ(shown, (std::vector<std::string>{"About=0021 Gridprowler Quorvex", "lPercents=-", "bCancel=0035",
                                             "Debug=0046 * [3 lines / 40 bytes / 99% free]", "History=0056",
                                             "searchBtn=0275", "NewBtn=0227", "menu bar"}));
}

// A transform that throws falls back to the plain caption, and one that returns nothing falls back
// to its default text. Upper-casing turns the English "Search" into "SEARCH". Main was never
// bound, so it does not exist.
TEST_F(CaptionBindingsTest, FailedComputedTextsFallBack) {
  BindCaptions(TCaptionWindow::Debug)
      .Add("title", kCapDebugProtocol, Control("Debug"),
           [](const std::string&) -> std::optional<std::string> {
             throw std::runtime_error("no memory status");
           })
      .Add(
          "lPercents", kNoCaptionKey, Control("lPercents"),
          [](const std::string&) -> std::optional<std::string> { return std::nullopt; }, "-");
  BindCaptions(TCaptionWindow::History).Add("searchBtn", kCapSearch, Control("searchBtn"), UpperCaseCaption);
  ApplyCaptions();
  EXPECT_EQ(shown, (std::vector<std::string>{"Debug=Debug Protocol", "lPercents=-", "searchBtn=SEARCH"}));
  EXPECT_FALSE(CaptionWindowExists(TCaptionWindow::Main));
}

// Latin, accented Latin, Cyrillic (including ё) and Polish letters are upper-cased, while ÿ is
// left as it is.
TEST(CaptionUpperCase, MapsTheLettersOfCommonScripts) {
  EXPECT_EQ(CaptionUpperCase("Search 3bv/s"), "SEARCH 3BV/S");
  EXPECT_EQ(CaptionUpperCase("Löschen ÿ"), "LÖSCHEN ÿ");
  EXPECT_EQ(CaptionUpperCase("поиск ёж"), "ПОИСК ЁЖ");
  EXPECT_EQ(CaptionUpperCase("źródło"), "ŹRÓDŁO");
  EXPECT_EQ(CaptionUpperCase("\xff\xc3"), "\xff\xc3");  // malformed bytes pass through
}

// The callback tells whether the bar wraps, and each wrapping answer costs one shortening round.
// For example, with a limit of 13, "Help" + "Game" + "Options" = 15 wraps once and becomes 4 + 3 +
// 6 = 13, which fits. A board width of 11 leaves the captions untouched without a single wrap.
TEST(MenuBarShortening, ShortensOneStepAtATimeWhileTheBarWraps) {
  struct Case {
    int boardMaxX;
    size_t fitsAtTotal;  // the bar fits once the three captions are this short
    TMenuBarCaptions in, out;
    int rounds;
  } cases[] = {
      {8, 0, {"Help", "Game", "Options"}, {"Help", "Gam", "Opti"}, 3},
      {8, 13, {"Help", "Game", "Options"}, {"Help", "Gam", "Option"}, 1},
      {10, 0, {"Hilfe", "Spiel", "Optionen"}, {"Hilf", "Spi", "Opti"}, 4},
      {11, 0, {"Help", "Game", "Options"}, {"Help", "Game", "Options"}, 0},  // wide board: untouched
      {8, 0, {"Справка", "Игра", "Настройки"}, {"Спра", "Игр", "Наст"}, 5},  // characters, not bytes
      {8, 0, {"H", "G", "O"}, {"H", "G", "O"}, 0},
  };
  for (const Case& c : cases) {
    int rounds = 0;
    auto length = [](const std::string& s) {
      size_t n = 0;
      // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so "Игра" counts as 4.
      for (char ch : s) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
      return n;
    };
    const TMenuBarCaptions out = ShortenMenuBarCaptions(c.in, c.boardMaxX, [&](const TMenuBarCaptions& m) {
      const bool wraps = length(m.help) + length(m.game) + length(m.options) > c.fitsAtTotal;
      rounds += wraps;
      return wraps;
    });
    EXPECT_EQ(out.help, c.out.help) << c.in.help;
    EXPECT_EQ(out.game, c.out.game) << c.in.game;
    EXPECT_EQ(out.options, c.out.options) << c.in.options;
    EXPECT_EQ(rounds, c.rounds) << c.in.help;
  }
}

}  // namespace
}  // namespace qv
