/*
 * Tests that the shell's desktop commands (program folders, the help page, the feedback mail and
 * the community pages) hand a path or URL to the installed IDesktop. SetUp installs a
 * RecordingDesktop and points Options.LastPath at the fixture's home folder, so every hand-over
 * lands in its list. Failures must show up as view messages or infos and in the debug protocol.
 * The fake flow's call list shows which commands stop the game.
 */
#include "shell/Desktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "shell/StartUp.h"
#include "support/Fakes.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Records every hand-over; refuses them while `refuse` is set.
class RecordingDesktop : public IDesktop {
 public:
  // Each call is appended, refused ones too. After a refusal the list still grows, which is why
  // one refused attempt gives a size of 1.
  std::vector<std::string> opened;
  bool refuse = false;
  bool OpenUrl(const std::string& url) override {
    opened.push_back(url);
    return !refuse;
  }
  bool OpenLocalFile(const fs::path& path) override {
    opened.push_back(path.string());
    return !refuse;
  }
};

class DesktopTest : public test::CoreTest {
 protected:
  // Runs before each test, so every command goes to the recorder and never to the real desktop.
  void SetUp() override {
    CoreTest::SetUp();
    SetDesktop(&desktop);
    // The trailing slash stays in fs::path(Options.LastPath). Appending "screenshots" then gives
    // "home/screenshots" with no doubled separator.
    Options.LastPath = home.path().string() + "/";
  }
  static bool Logged(const std::string& line) { return DebugProtocolText().find(line) != std::string::npos; }
  // Counts the StopGame calls in the fake flow's record, so a test can tell which commands halted
  // the game.
  int Stops() const { return static_cast<int>(std::count(flow.calls.begin(), flow.calls.end(), "StopGame")); }
  RecordingDesktop desktop;
};

// The subfolders are made first because a missing folder is refused, as the next test shows.
TEST_F(DesktopTest, FolderCommandsOpenTheProgramFolderAndItsSubfoldersWithoutStoppingTheGame) {
  for (const char* sub : {"screenshots", "boards", "board_presets", "plugins"})
    fs::create_directory(home.path() / sub);
  for (TProgramFolder folder : {TProgramFolder::Program, TProgramFolder::Screenshots, TProgramFolder::Boards,
                                TProgramFolder::BoardPresets, TProgramFolder::Plugins})
    OpenFolderCommand(folder);
  const fs::path h = fs::path(Options.LastPath);
  EXPECT_EQ(desktop.opened,
            (std::vector<std::string>{h.string(), (h / "screenshots").string(), (h / "boards").string(),
                                      (h / "board_presets").string(), (h / "plugins").string()}));
  EXPECT_TRUE(view.messages.empty());
  // No StopGame call, so folder commands leave the game running.
  EXPECT_TRUE(flow.calls.empty());
}

// Three failures (a missing folder, a file in a folder's place and a refusal) each give the same
// error box. A missing folder is not created to get round the failure.
TEST_F(DesktopTest, AMissingOrRefusedFolderIsReportedAndNotCreated) {
  // A regular file where the folder should be fails for every user, root included.
  std::ofstream(home.path() / "boards") << "not a folder";
  OpenFolderCommand(TProgramFolder::Screenshots);  // missing
  OpenFolderCommand(TProgramFolder::Boards);       // a file
  EXPECT_TRUE(desktop.opened.empty());
  EXPECT_FALSE(fs::exists(home.path() / "screenshots"));
  desktop.refuse = true;
  OpenFolderCommand(TProgramFolder::Program);
  // Only the refused Program call reached the desktop. The missing and file cases fail before any
  // hand-over.
  EXPECT_EQ(desktop.opened.size(), 1u);
  EXPECT_EQ(view.messages, std::vector<std::string>(3, "Error: Cannot load folder"));
  EXPECT_TRUE(Logged("#error: Cannot load folder"));
  // The box follows the caption table.
  SetCaption(kCapCannotLoadFolder, "Ordner nicht lesbar");
  // The next failure shows the new caption after the "Error: " prefix.
  OpenFolderCommand(TProgramFolder::Screenshots);
  EXPECT_EQ(view.messages.back(), "Error: Ordner nicht lesbar");
}

// The page is looked for under ShippedDataFolder/help. A missing page gives an info line and
// returns false.
TEST_F(DesktopTest, IndexStopsTheGameAndHandsOverTheShippedHelpPage) {
  ShippedDataFolder = home.path() / "shipped";
  EXPECT_FALSE(IndexBtnClick());
  EXPECT_EQ(view.infos, std::vector<std::string>{"File \"index.html\" not found"});
  EXPECT_TRUE(desktop.opened.empty());
  fs::create_directories(ShippedDataFolder / "help");
  std::ofstream(ShippedDataFolder / "help" / "index.html") << "<html></html>";
  EXPECT_TRUE(IndexBtnClick());
  EXPECT_EQ(desktop.opened, std::vector<std::string>{(ShippedDataFolder / "help" / "index.html").string()});
  // Both the failed first click and the successful second one stopped the game.
  EXPECT_EQ(Stops(), 2);
  desktop.refuse = true;
  EXPECT_FALSE(IndexBtnClick());  // a refusal is not reported, and the window stays
  // The refused click added no info, so only the first missing-page notice is there.
  EXPECT_EQ(view.infos.size(), 1u);
}

TEST_F(DesktopTest, TheShippedHelpPageExists) {
  const fs::path page = test::SourceDir() / "data" / "help" / "index.html";
  ASSERT_TRUE(fs::is_regular_file(page));
  std::ifstream in(page);
  // Reads the whole file through stream iterators. The extra parentheses keep the first argument
  // from being parsed as a function declaration.
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* part : {"id=\"rules\"", "id=\"mouse\"", "id=\"counters\"", "id=\"files\"", "TIMEEST",
                           "SUM(a,b,x)", "history.dat", "quorvex.dat"})
    EXPECT_NE(html.find(part), std::string::npos) << part;
}

// The name's spaces, &, # and ? must be percent-encoded. In a mailto URL a raw & would start a new
// header field and a # would cut the subject off as a fragment.
TEST_F(DesktopTest, FeedbackMailKeepsTheWholePlayerNameInItsSubject) {
  Options.ReplayName = "Ann & Bob #1?";
  feedbackBtnClick();
  ASSERT_EQ(desktop.opened.size(), 1u);
  EXPECT_EQ(desktop.opened[0],
            "mailto:feedback@quorvex.example.org?subject=Gridprowler%20Quorvex%20version%200.43%20demo%"
            "20feedback%20by%"
            "20Ann%20%26%20Bob%20%231%3F");
  EXPECT_TRUE(flow.calls.empty());  // the game goes on
}

TEST_F(DesktopTest, CommunityCommandsStopTheGameAndOpenTheProjectsOwnPages) {
  // The casts walk the six page values 0 to 5.
  for (int page = 0; page < 6; ++page) CommunityCommand(static_cast<TCommunityPage>(page));
  ASSERT_EQ(desktop.opened.size(), 6u);
  for (size_t i = 0; i < desktop.opened.size(); ++i) {
    // An rfind from position 0 that returns 0 is a starts-with test on the site prefix.
    EXPECT_EQ(desktop.opened[i].rfind("https://quorvex.example.org/", 0), 0u) << desktop.opened[i];
    // The pages must be pairwise different, so no two enum values share a URL.
    for (size_t j = 0; j < i; ++j) EXPECT_NE(desktop.opened[i], desktop.opened[j]);
  }
  EXPECT_EQ(Stops(), 6);
  desktop.refuse = true;
  // A refused community page produces neither an info nor an error box.
  CommunityCommand(TCommunityPage::CommunitySite);  // ignored
  EXPECT_TRUE(view.infos.empty());
  EXPECT_TRUE(view.messages.empty());
}

}  // namespace
}  // namespace qv
