/*
 * Tests the custom board logic. ApplyCustomBoard checks width, height and mines, picks a standard
 * level when the size matches one, and resets the game; CancelCustomBoard leaves the size alone.
 * The preset helpers save, list, parse, load and delete .qbp files in the board_presets folder
 * under LastPath. The fixture installs fake dialog, counters and game-flow views and sets up a
 * beginner game in mid-playback, so each test can check both what was reset and which view calls
 * were made, and in what order.
 */
#include "shell/CustomBoard.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "counters/CountersWindow.h"
#include "engine/GameState.h"
#include "engine/GameTimer.h"
#include "engine/Generation.h"
#include "engine/Recording.h"
#include "support/Fakes.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Records what Apply and Cancel ask of the dialog and of the counters window.
class FakeDialog : public ICustomBoardView {
 public:
  // Each call is appended as text, so tests compare both which calls were made and their order.
  std::vector<std::string> calls;
  void SetFields(const TBoardSize& s) override {
    calls.push_back("SetFields " + std::to_string(s.width) + "," + std::to_string(s.height) + "," +
                    std::to_string(s.mines));
  }
  void LeaveDialog() override { calls.push_back("LeaveDialog"); }
};

class FakeCounters : public ICountersView {
 public:
  std::vector<std::string> calls;
  void Show() override { calls.push_back("show"); }
  void Hide() override { calls.push_back("hide"); }
};

class CustomBoardTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Options.LastPath = home.path().string();
    SetCustomBoardView(&dialog);
    SetCountersView(&counters);
    SetGameFlow(&flow);
    // A beginner game in the middle, watched in playback.
    GameMode = gmBeginner;
    BoardMaxX = BoardMaxY = 7;
    MineCount = 10;
    WaitingFirstClick = 0;
    LeftClicks = 9;
    RightClicks = 3;
    Solved3BV = 4;
    RightButtonHeld = 1;
    DisplayBoard(2, 3) = cellFlag;
    PlaybackMode = 1;
    PreviewMode = 1;
    ReplayPlayerName = "Watched";
    GameClock = {17, 40};
    Timer().SetEnabled(true);
  }
  void TearDown() override {
    // The counters view is uninstalled before the base teardown, because it points at this
    // fixture's member, which is destroyed with the fixture.
    SetCountersView(nullptr);
    CoreTest::TearDown();
  }
  fs::path Folder() const { return home.path() / "board_presets"; }
  // Writes a one-byte file into the presets folder; the folder must already exist, or nothing is
  // written.
  void Touch(const std::string& name) { std::ofstream(Folder() / name) << "x"; }

  FakeDialog dialog;
  FakeCounters counters;
};

TEST_F(CustomBoardTest, DensityLabelAndMinesBound) {
  struct Case {
    int w, h, m;
    const char* density;
    int maxMines;
  };
  // Density is mines * 100 / (w * h) with three decimals, a comma and an integer part padded to
  // two digits: 10 of 64 gives 15,625 % and 1 of 900 gives 00,111 %. The bound is w * h * 99 /
  // 100, so 8x8 gives 6336 / 100 = 63. A zero width gives "-" and a bound of 0.
  for (const Case& c :
       {Case{8, 8, 10, "15,625 %", 63}, Case{30, 16, 99, "20,625 %", 475}, Case{30, 30, 1, "00,111 %", 891},
        Case{30, 30, 891, "99,000 %", 891}, Case{16, 16, 40, "15,625 %", 253},
        Case{20, 12, 50, "20,833 %", 237}, Case{8, 8, 64, "10,0000 %", 63}, Case{0, 8, 10, "-", 0}}) {
    EXPECT_EQ(DensityText(c.w, c.h, c.m), c.density) << c.w << "x" << c.h << " " << c.m;
    EXPECT_EQ(CustomMaxMines(c.w, c.h), c.maxMines) << c.w << "x" << c.h;
  }
  // The bound is (W x H x 99) div 100 for every size the fields allow.
  for (int w = 8; w <= 30; ++w)
    for (int h = 8; h <= 30; ++h) ASSERT_EQ(CustomMaxMines(w, h), w * h * 99 / 100);
}

TEST_F(CustomBoardTest, RefusedApplyChangesNothing) {
  struct Case {
    TBoardSize fields;
    const char* message;
  };
  // 891 mines exceed the 30x8 bound of 237, 0 is below the minimum of 1, and 64 exceeds the 8x8
  // bound of 63.
  for (const Case& c : {Case{{5, 8, 10}, "Board width value must be in interval 8..30"},
                        Case{{31, 8, 10}, "Board width value must be in interval 8..30"},
                        Case{{8, 7, 10}, "Board height value must be in interval 8..30"},
                        Case{{30, 8, 891}, "Board mines value must be in interval 1..99% of board capacity"},
                        Case{{8, 8, 0}, "Board mines value must be in interval 1..99% of board capacity"},
                        Case{{8, 8, 64}, "Board mines value must be in interval 1..99% of board capacity"}}) {
    view.infos.clear();
    EXPECT_FALSE(ApplyCustomBoard(c.fields));
    EXPECT_EQ(view.infos, std::vector<std::string>{c.message});
  }
  // A refused apply reaches neither the game flow nor the dialog, and the fixture's mid-game state
  // is untouched.
  EXPECT_TRUE(flow.calls.empty());
  EXPECT_TRUE(dialog.calls.empty());
  EXPECT_EQ(BoardWidth(), 8);
  EXPECT_EQ(WaitingFirstClick, 0);
  EXPECT_EQ(LeftClicks, 9);
  EXPECT_TRUE(Timer().Enabled());
}

TEST_F(CustomBoardTest, CustomSizeStartsAFreshCustomGame) {
  Options.doShowCounters = true;
  const uint32_t serial = GameSerial;
  // 20x12 with 50 mines matches no standard level, so the mode becomes custom and the game is
  // reset: the timer is stopped with interval 10, the clock is at 1,0, the game waits for a first
  // click, counts and playback are cleared and the flagged cell is closed again.
  ASSERT_TRUE(ApplyCustomBoard({20, 12, 50}));
  EXPECT_EQ(GameMode, gmCustom);
  EXPECT_EQ(BoardWidth(), 20);
  EXPECT_EQ(BoardHeight(), 12);
  EXPECT_EQ(MineCount, 50);
  EXPECT_NE(GameSerial, serial);
  EXPECT_EQ(flow.calls, std::vector<std::string>{"StopGame"});
  EXPECT_FALSE(Timer().Enabled());
  EXPECT_EQ(Timer().Interval(), 10);
  EXPECT_EQ(GameClock, (TGameClock{1, 0}));
  EXPECT_EQ(WaitingFirstClick, 1);
  EXPECT_EQ(GameOver, 0);
  EXPECT_EQ(LeftClicks + RightClicks + DoubleClicks + Solved3BV, 0);
  EXPECT_EQ(RightButtonHeld, 0);
  EXPECT_EQ(PlaybackMode + PreviewMode, 0);
  EXPECT_TRUE(ReplayPlayerName.empty());
  EXPECT_EQ(DisplayBoard(2, 3), cellClosed);
  EXPECT_EQ(ReplayEventCount, 0u);
  EXPECT_EQ(dialog.calls, std::vector<std::string>{"LeaveDialog"});
  EXPECT_EQ(counters.calls, std::vector<std::string>{"show"});
  // The main window: title, then the reset's painting, in this order.
  const std::vector<std::string> expected{"SetCaption " + ApplicationTitleText(),
                                          "HideProgressBar",
                                          "ReloadInterface",
                                          "ClearBoardImage",
                                          "PaintBoard",
                                          "DisableSaveCommands"};
  EXPECT_EQ(view.calls, expected);
  const auto& log = DebugProtocolEntries();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(NewestDebugLine(), "data clearance done for custom board 20x12, 50 mines");
  // The entry at index 1 shows that the mode was selected before the clearance line written last.
  EXPECT_NE(log[1].find("custom mode selected"), std::string::npos);
}

TEST_F(CustomBoardTest, StandardSizesStartTheirLevel) {
  struct Case {
    TBoardSize fields;
    TGameMode mode;
    const char* log;
  };
  // A level is matched with its orientation, so 16x30 with 99 mines is not expert and 8x8 with 63
  // mines is not beginner. With doZeroTimer0 set the clock ends at 0,0, where the custom test
  // without it expects 1,0.
  for (const Case& c : {Case{{8, 8, 10}, gmBeginner, "beginner mode selected"},
                        Case{{16, 16, 40}, gmIntermediate, "intermediate mode selected"},
                        Case{{30, 16, 99}, gmExpert, "expert mode selected"},
                        Case{{16, 30, 99}, gmCustom, "data clearance done for custom board 16x30, 99 mines"},
                        Case{{8, 8, 63}, gmCustom, "data clearance done for custom board 8x8, 63 mines"}}) {
    GameMode = gmIntermediate;
    Options.doZeroTimer0 = true;
    counters.calls.clear();
    ASSERT_TRUE(ApplyCustomBoard(c.fields));
    EXPECT_EQ(GameMode, c.mode);
    EXPECT_EQ(BoardWidth(), c.fields.width);
    EXPECT_EQ(BoardHeight(), c.fields.height);
    EXPECT_EQ(MineCount, c.fields.mines);
    EXPECT_EQ(NewestDebugLine(), c.log);
    EXPECT_EQ(GameClock, (TGameClock{0, 0}));
    EXPECT_EQ(counters.calls, std::vector<std::string>{"hide"});
  }
}

TEST_F(CustomBoardTest, CancelKeepsTheGameSize) {
  Options.doShowCounters = true;
  CancelCustomBoard();
  EXPECT_EQ(NewestDebugLine(), "custom mode dismissed");
  EXPECT_EQ(flow.calls, std::vector<std::string>{"StopGame"});
  EXPECT_EQ(dialog.calls, std::vector<std::string>{"LeaveDialog"});
  EXPECT_EQ(counters.calls, std::vector<std::string>{"show"});
  EXPECT_EQ(GameMode, gmBeginner);
  EXPECT_EQ(LeftClicks, 9);
}

TEST_F(CustomBoardTest, BoardFileSizesGoThroughTheFields) {
  // Sizes from a board file are forced into the fields' ranges before being applied: width and
  // height into 8..30, and mines into 1 up to the bound, which for 30x8 is 30 * 8 * 99 / 100 =
  // 237. The result is then treated like a typed size, so 16x16 with 40 mines selects
  // intermediate.
  EXPECT_EQ(ApplyBoardFileSize({5, 5, 3}), (TBoardSize{8, 8, 3}));
  EXPECT_EQ(GameMode, gmCustom);
  EXPECT_EQ(ApplyBoardFileSize({16, 16, 40}), (TBoardSize{16, 16, 40}));
  EXPECT_EQ(GameMode, gmIntermediate);
  EXPECT_EQ(ApplyBoardFileSize({40, 8, 1000}), (TBoardSize{30, 8, 237}));
  EXPECT_EQ(ApplyBoardFileSize({20, 12, 0}), (TBoardSize{20, 12, 1}));
  // The dialog receives the clamped fields, not the file's values.
  EXPECT_EQ(dialog.calls[0], "SetFields 8,8,3");
  EXPECT_TRUE(view.infos.empty());
}

TEST_F(CustomBoardTest, CustomCommandStopsTheGameAndEndsPlayback) {
  Options.doShowCounters = true;
  BoardLoaded = BoardTouched = 1;
  // The custom command stops the game, clears the loaded and touched flags and hides the counters
  // even though they are enabled.
  CustomBtnStopGame();
  EXPECT_EQ(flow.calls, std::vector<std::string>{"StopGame"});
  EXPECT_EQ(BoardLoaded + BoardTouched, 0);
  EXPECT_EQ(counters.calls, std::vector<std::string>{"hide"});

  const TBoardSize current{20, 12, 50};
  // The dialog's fields start at the current level's standard size, or at the current size when
  // the game is custom.
  for (auto [mode, fields] : {std::pair{gmBeginner, TBoardSize{8, 8, 10}},
                              {gmIntermediate, {16, 16, 40}},
                              {gmExpert, {30, 16, 99}},
                              {gmCustom, current}}) {
    GameMode = mode;
    EXPECT_EQ(CustomBtnFields(current), fields);
  }

  // Preparing creates the presets folder and ends playback, hiding the playback cursor and the
  // progress bar once each.
  ASSERT_TRUE(CustomBtnPrepare().has_value());
  EXPECT_TRUE(fs::is_directory(Folder()));
  EXPECT_EQ(PlaybackMode + PreviewMode, 0);
  EXPECT_EQ(view.Count("HidePlaybackCursor"), 1);
  EXPECT_EQ(view.Count("HideProgressBar"), 1);
}

TEST_F(CustomBoardTest, DialogIsCentredOverTheMainWindowAndKeptOnScreen) {
  struct Case {
    TWindowRect main;
    int w, h;
    TWindowRect place;
  };
  // The dialog is centred using integer halves: x = 100 + 153 / 2 - 270 / 2 = 100 + 76 - 135 = 41,
  // and y = 50 + 100 - 135 = 15. Negative places are raised to 0, and places past the right or
  // bottom edge are pulled back to 754, 498 (1024 - 270 and 768 - 270). A dialog larger than that
  // area keeps the negative place 1024 - 1100 = -76.
  for (const Case& c : {Case{{100, 50, 153, 200}, 270, 270, {41, 15, 270, 270}},
                        Case{{-20, -40, 100, 100}, 101, 141, {0, 0, 101, 141}},
                        Case{{-3, 10, 100, 100}, 99, 100, {0, 10, 99, 100}},
                        Case{{1000, 700, 100, 100}, 270, 270, {754, 498, 270, 270}},
                        Case{{0, 0, 100, 100}, 1100, 800, {-76, -32, 1100, 800}}}) {
    EXPECT_EQ(CustomDialogPlace(c.main, c.w, c.h), c.place);
  }
}

TEST_F(CustomBoardTest, PresetsFolderThatCannotBeCreatedIsReported) {
  // A plain file in the folder's place makes creating the folder fail; Prepare and Save each
  // report it with the folder path, which carries a trailing separator.
  std::ofstream(Folder()) << "a file in the folder's place";
  EXPECT_FALSE(CustomBtnPrepare().has_value());
  EXPECT_FALSE(SaveBoardPreset({20, 12, 50}).has_value());
  const std::string box = "Cannot create folder\r\n" + (Folder() / "").string();
  EXPECT_EQ(view.infos, (std::vector<std::string>{box, box}));
  EXPECT_EQ(NewestDebugLine(), "#Cannot create folder");
}

TEST_F(CustomBoardTest, SaveWritesTheNamedPresetAndListsIt) {
  // The name is width x height, the mine count, and the density without the percent sign, all
  // ahead of the .qbp extension.
  const auto names = SaveBoardPreset({20, 12, 50});
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(*names, std::vector<std::string>{"20x12-50mines_(20,833).qbp"});
  std::ifstream in(Folder() / "20x12-50mines_(20,833).qbp", std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "Quorvex Custom Board Preset\r\nversion=0.43 demo\r\n");
  EXPECT_EQ(PresetFileName({30, 30, 891}), "30x30-891mines_(99,000).qbp");
  EXPECT_EQ(PresetFileName({8, 8, 10}), "8x8-10mines_(15,625).qbp");
  // Saving again overwrites; no temporary file is left behind.
  ASSERT_TRUE(SaveBoardPreset({20, 12, 50}).has_value());
  // After a second save of the same size, the folder still holds exactly one entry.
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);
  EXPECT_TRUE(view.infos.empty());
}

TEST_F(CustomBoardTest, PresetNamesAreParsedFromTheirPlaces) {
  struct Case {
    const char* name;
    std::optional<TBoardSize> size;
  };
  const std::optional<TBoardSize> refused;
  // Only width, height and mine count are read, each from its place; after "mines_" only the "("
  // must be present. Letters match in any case, a mine count above the board's bound is still
  // returned, and a number too large for its field refuses the name.
  for (const Case& c : {Case{"20x12-50mines_(20,833).qbp", TBoardSize{20, 12, 50}},
                        Case{"9X9-11MINES_(13,580).QBP", TBoardSize{9, 9, 11}},
                        Case{"20x12-1000mines_(1).qbp", TBoardSize{20, 12, 1000}},
                        Case{"8x8-1mines_(.qbp", TBoardSize{8, 8, 1}}, Case{"abc.qbp", refused},
                        Case{"8x8-1mines_.qbp", refused}, Case{"ax8-10mines_(1).qbp", refused},
                        Case{"8xb-10mines_(1).qbp", refused}, Case{"8x8-tenmines_(1).qbp", refused},
                        Case{"x88-10mines_(1).qbp", refused}, Case{"99999999999x8-10mines_(1).qbp", refused},
                        Case{"8x8-10-mines_(1).qbp", refused}}) {
    EXPECT_EQ(ParsePresetName(c.name), c.size) << c.name;
  }
}

TEST_F(CustomBoardTest, LoadReportsMissingSelectionAndBadNames) {
  // Load returns the size parsed from the name; an empty name and an unparsable name each produce
  // an info message and a "#"-marked debug line.
  EXPECT_EQ(LoadBoardPreset("9X9-11MINES_(13,580).QBP"), (TBoardSize{9, 9, 11}));
  EXPECT_FALSE(LoadBoardPreset("").has_value());
  EXPECT_EQ(NewestDebugLine(), "#File not selected");
  EXPECT_FALSE(LoadBoardPreset("abc.qbp").has_value());
  EXPECT_EQ(NewestDebugLine(), "#Cannot load file");
  EXPECT_EQ(view.infos, (std::vector<std::string>{"File not selected", "Cannot load file"}));
}

TEST_F(CustomBoardTest, ListAndDeleteStayInTheFolder) {
  fs::create_directories(Folder() / "sub.qbp");
  Touch("b.QBP");
  Touch("a.qbp.bak");
  Touch("notes.txt");
  Touch(".hidden.qbp");
  std::ofstream(home.path() / "outside.qbp") << "keep";
  fs::create_symlink(home.path() / "outside.qbp", Folder() / "link.qbp");
  // Only regular files whose name contains .qbp in any case are listed, hidden ones included, in
  // the order shown; the sub-folder, the symlink and notes.txt are left out.
  EXPECT_EQ(ListPresetFiles(), (std::vector<std::string>{".hidden.qbp", "a.qbp.bak", "b.QBP"}));

  // Deleting returns the listing as it stands after the removal.
  EXPECT_EQ(DeleteBoardPreset("b.QBP"), (std::vector<std::string>{".hidden.qbp", "a.qbp.bak"}));
  // A path leading out of the folder, the parent name, a sub-folder and a missing file are each
  // ignored without a message, and nothing outside the folder is removed.
  for (const char* name : {"../outside.qbp", "..", "sub.qbp", "gone.qbp"}) DeleteBoardPreset(name);
  EXPECT_TRUE(fs::exists(home.path() / "outside.qbp"));
  EXPECT_TRUE(fs::is_directory(Folder() / "sub.qbp"));
  EXPECT_TRUE(view.infos.empty()) << "a failed deletion is not reported";

  // An empty name is reported to the player, but unlike an empty load name it does not become the
  // newest debug line.
  EXPECT_FALSE(DeleteBoardPreset("").has_value());
  EXPECT_EQ(view.infos, std::vector<std::string>{"File not selected"});
  EXPECT_NE(NewestDebugLine(), "#File not selected");
}

}  // namespace
}  // namespace qv
