/*
 * Tests SeekPlugins, which loads the .so libraries in the plugins folder below the folder
 * QUORVEX_HOME names, lets each add menu items through an IPluginMenu, keeps those that load in
 * PluginHosts and logs failures to the debug protocol. Test plug-ins are copied from
 * QV_TEST_PLUGIN_DIR into that folder, and FakeMenu records the items and hands out a counter as
 * the application.
 */
#include "shell/PluginHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "base/DebugProtocol.h"
#include "support/Fakes.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

struct FakeMenu : IPluginMenu {
  struct Item {
    std::string caption;
    QvPluginClick code;
    void* data;
  };
  int clicks = 0;  // the "application" plug-ins hand back as their click data
  std::vector<Item> items;
  // A plug-in given this address as its click data can count clicks in it; the first test expects
  // 2 after clicking both items.
  void* Application() override { return &clicks; }
  void AddPluginMenuItem(const std::string& caption, QvPluginClick code, void* data) override {
    items.push_back({caption, code, data});
  }
};

class PluginHostTest : public test::CoreTest {
 protected:
  fs::path folder() const { return fs::path(std::getenv("QUORVEX_HOME")); }
  fs::path plugins() const { return folder() / "plugins"; }
  // as, when given, renames the copy, which lets a test install a library under a name without the
  // .so extension.
  void Install(const std::string& name, const std::string& as = "") {
    fs::create_directories(plugins());
    fs::copy_file(fs::path(QV_TEST_PLUGIN_DIR) / (name + ".so"),
                  plugins() / (as.empty() ? name + ".so" : as));
  }
  // Matches entries that end with the text, so whatever precedes it in a log entry does not
  // matter.
  bool Logged(const std::string& text) const {
    const auto& entries = DebugProtocolEntries();
    return std::any_of(entries.begin(), entries.end(), [&](const std::string& e) {
      return e.size() >= text.size() && e.compare(e.size() - text.size(), text.size(), text) == 0;
    });
  }
  // The names of the .so files in the order the folder lists them.
  std::vector<std::string> ListedOrder() const {
    std::vector<std::string> order;
    // The folder's listing order is not alphabetical in general, so the first test compares menu
    // items with this order rather than a fixed one.
    for (const auto& e : fs::directory_iterator(plugins()))
      if (e.path().extension() == ".so") order.push_back(e.path().stem().string());
    return order;
  }
  FakeMenu menu;
};

TEST_F(PluginHostTest, TwoPluginsAddTheirItemsInListingOrderAndTheirClicksReachThem) {
  Install("alpha");
  Install("beta");
  SeekPlugins(folder(), menu);
  ASSERT_TRUE(Logged("seeking for plugins..."));
  ASSERT_EQ(menu.items.size(), 2u);
  const std::vector<std::string> order = ListedOrder();
  EXPECT_EQ(menu.items[0].caption, order[0]);
  EXPECT_EQ(menu.items[1].caption, order[1]);
  ASSERT_NE(PluginHosts, nullptr);
  EXPECT_EQ(PluginHosts->size(), 2u);
  // PluginHost is the last host in the list.
  EXPECT_EQ(PluginHost, PluginHosts->back());
  // The click data is what GetApplication gave the plug-in.
  for (const auto& item : menu.items) item.code(item.data, nullptr);
  EXPECT_EQ(menu.clicks, 2);
}

TEST_F(PluginHostTest, LibrariesThatCannotBeUsedAreSkippedAndTheSearchGoesOn) {
  Install("alpha");
  Install("noinit");
  Install("failing");
  fs::create_directories(plugins());
  // A file named like a plug-in but not a library must be logged as a search error.
  std::ofstream(plugins() / "broken.so") << "not a library";
  // A directory with a .so name is passed over without an error entry.
  fs::create_directories(plugins() / "folder.so");
  Install("beta", "beta.txt");  // not a plug-in by its name
  SeekPlugins(folder(), menu);
  // The failing plug-in added its item before failing; it is not listed.
  std::vector<std::string> captions;
  for (const auto& item : menu.items) captions.push_back(item.caption);
  // Sorted because the listing order decides the order of the items.
  std::sort(captions.begin(), captions.end());
  EXPECT_EQ(captions, (std::vector<std::string>{"alpha", "failing"}));
  ASSERT_NE(PluginHosts, nullptr);
  ASSERT_EQ(PluginHosts->size(), 1u);
  EXPECT_TRUE(Logged("#plugins load error"));
  EXPECT_TRUE(Logged("#plugins search error broken.so"));
  EXPECT_FALSE(Logged("#plugins search error folder.so"));
  // Failures go only to the debug log; the user's view gets no message.
  EXPECT_TRUE(view.infos.empty());
}

TEST_F(PluginHostTest, WithoutAPluginsFolderTheListIsEmptyAndFreeingIsSafe) {
  SeekPlugins(folder(), menu);
  ASSERT_NE(PluginHosts, nullptr);
  EXPECT_TRUE(PluginHosts->empty());
  EXPECT_EQ(PluginHost, nullptr);
  FreePluginHosts();
  EXPECT_EQ(PluginHosts, nullptr);
  FreePluginHosts();  // a second shut-down, or one without a search
}

TEST_F(PluginHostTest, AnUnreadablePluginsFolderIsReportedOnce) {
  fs::create_directories(plugins());
  // A process running as root may still read the folder, so the test checks and skips in that
  // case.
  fs::permissions(plugins(), fs::perms::none);
  std::error_code ec;
  const bool readable = fs::directory_iterator(plugins(), ec) != fs::directory_iterator() || !ec;
  if (readable) {
    fs::permissions(plugins(), fs::perms::owner_all);
    GTEST_SKIP() << "running with rights that read any folder";
  }
  SeekPlugins(folder(), menu);
  // Rights come back before any check so the temporary home can be removed afterwards.
  fs::permissions(plugins(), fs::perms::owner_all);
  EXPECT_TRUE(Logged("#plugins search error"));
  // The user's view gets exactly one message for the unreadable folder.
  EXPECT_EQ(view.infos, (std::vector<std::string>{"#plugins search error"}));
}

}  // namespace
}  // namespace qv
