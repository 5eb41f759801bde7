/*
 * Tests the helpers that find and describe the desktop's mouse settings tool. Exec values of
 * desktop entries are split into arguments, the pointer acceleration is put into words and a check
 * mark, and the applications folders are searched for the first usable entry of the known
 * desktops.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/MouseSettings.h"
#include "support/Fakes.h"

namespace qv {
namespace {
namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Field codes such as %U and %f are dropped and %% becomes %. Double quotes group words, and a
// backslash keeps a quote inside them. An empty value gives no arguments.
TEST(MouseSettings, DesktopExecValuesSplitIntoArguments) {
  const std::pair<const char*, Args> cases[] = {
      {"gnome-control-center mouse", {"gnome-control-center", "mouse"}},
      {"kcmshell5 kcm_mouse %U", {"kcmshell5", "kcm_mouse"}},
      {"\"/opt/my tools/settings\"  --page=\"a \\\"b\\\"\" %f", {"/opt/my tools/settings", "--page=a \"b\""}},
      {"run 100%%", {"run", "100%"}},
      {"", {}}};
  for (const auto& [exec, args] : cases) EXPECT_EQ(SplitDesktopExec(exec), args) << exec;
}

// Acceleration is numerator/denominator plus a threshold in pixels. It is checked only above 1
// (2/1 yes, 1/1 no). A zero denominator reads as "unknown", like no value at all.
TEST(MouseSettings, SpeedTextAndCheckMark) {
  EXPECT_EQ(MouseSpeedText(std::pair<uint16_t, uint16_t>{2, 1}, 4), "acceleration 2/1 from 4 pixels");
  EXPECT_TRUE(MouseSpeedChecked(std::pair<uint16_t, uint16_t>{2, 1}));
  EXPECT_FALSE(MouseSpeedChecked(std::pair<uint16_t, uint16_t>{1, 1}));
  EXPECT_EQ(MouseSpeedText(std::nullopt, 0), "unknown");
  EXPECT_FALSE(MouseSpeedChecked(std::nullopt));
  EXPECT_EQ(MouseSpeedText(std::pair<uint16_t, uint16_t>{3, 0}, 2), "unknown");
}

class MouseSettingsEntries : public ::testing::Test {
 protected:
  // Entries go under folder/applications, where the search looks for desktop files.
  void Entry(const fs::path& folder, const std::string& name, const std::string& text) {
    fs::create_directories(folder / "applications");
    std::ofstream(folder / "applications" / name) << text;
  }
  test::TempDir user, system;
};

// Folders are searched in the order given. Only the Exec of the [Desktop Entry] group counts, not
// that of an action group, and CRLF lines are accepted. A same-named entry in an earlier folder
// with Hidden=true removes the entry for good.
TEST_F(MouseSettingsEntries, FirstUsableEntryOfTheKnownDesktopsWins) {
  EXPECT_FALSE(FindMouseSettingsCommand({user.path(), system.path()}));
  // A program that does not exist is passed over.
  Entry(system.path(), "gnome-mouse-panel.desktop", "[Desktop Entry]\nExec=/no/such/program mouse\n");
  EXPECT_FALSE(FindMouseSettingsCommand({user.path(), system.path()}));
  Entry(system.path(), "kcm_mouse.desktop",
        "[Desktop Entry]\r\nName=Mouse\r\nExec=/bin/sh -c true %U\r\n[Desktop Action "
        "other]\r\nExec=/bin/false\r\n");
  EXPECT_EQ(FindMouseSettingsCommand({user.path(), system.path()}), (Args{"/bin/sh", "-c", "true"}));
  // An entry hidden in the user's folder hides the system's.
  Entry(user.path(), "kcm_mouse.desktop", "[Desktop Entry]\nHidden=true\n");
  EXPECT_FALSE(FindMouseSettingsCommand({user.path(), system.path()}));
}

}  // namespace
}  // namespace qv
