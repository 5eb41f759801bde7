/*
 * Tests SeekPlugins, which searches the plugins folder of the program folder and loads .so files
 * that pass its checks. Each loaded plug-in adds menu items through an IPluginMenu and becomes a
 * host in PluginHosts, while PluginHost holds the last one and FreePluginHosts releases the list.
 * Refusals and load errors go to the debug protocol, and only an unreadable folder is also shown
 * in view.infos. The tests install built test plug-ins, links and special files, then check
 * captions, hosts and log lines.
 */
#include "shell/PluginHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/DebugProtocol.h"
#include "support/Fakes.h"
#include "support/HostileFiles.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Application hands out the address of clicks, so a plug-in that passes that pointer back as click
// data can count its clicks there.
struct FakeMenu : IPluginMenu {
  struct Item {
    std::string caption;
    QvPluginClick code;
    void* data;
  };
  int clicks = 0;  // the "application" plug-ins hand back as their click data
  std::vector<Item> items;
  void* Application() override { return &clicks; }
  void AddPluginMenuItem(const std::string& caption, QvPluginClick code, void* data) override {
    items.push_back({caption, code, data});
  }
};

class PluginHostTest : public test::CoreTest {
 protected:
  fs::path folder() const { return fs::path(std::getenv("QUORVEX_HOME")); }
  fs::path plugins() const { return folder() / "plugins"; }
  // The same built library can be installed under several names, so one plug-in can stand for
  // files of different kinds.
  void Install(const std::string& name, const std::string& as = "") {
    fs::create_directories(plugins());
    fs::copy_file(fs::path(QV_TEST_PLUGIN_DIR) / (name + ".so"),
                  plugins() / (as.empty() ? name + ".so" : as));
  }
  // Matching the end of each entry lets a refusal be checked whatever the entry puts before it.
  bool Logged(const std::string& text) const {
    const auto& entries = DebugProtocolEntries();
    return std::any_of(entries.begin(), entries.end(), [&](const std::string& e) {
      return e.size() >= text.size() && e.compare(e.size() - text.size(), text.size(), text) == 0;
    });
  }
  // The names of the .so files in the order the folder lists them.
  std::vector<std::string> ListedOrder() const {
    std::vector<std::string> order;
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
  EXPECT_EQ(PluginHost, PluginHosts->back());
  // The click data is what GetApplication gave the plug-in.
  for (const auto& item : menu.items) item.code(item.data, nullptr);
  EXPECT_EQ(menu.clicks, 2);
}

// Only alpha becomes a host. The plug-in without init adds nothing, and "failing" adds its item
// before its init fails, so the item stays but the host does not. broken.so is logged by name,
// folder.so is passed over without an error line, and beta.txt is ignored for its extension.
TEST_F(PluginHostTest, LibrariesThatCannotBeUsedAreSkippedAndTheSearchGoesOn) {
  Install("alpha");
  Install("noinit");
  Install("failing");
  fs::create_directories(plugins());
  std::ofstream(plugins() / "broken.so") << "not a library";
  fs::create_directories(plugins() / "folder.so");
  Install("beta", "beta.txt");  // not a plug-in by its name
  SeekPlugins(folder(), menu);
  // The failing plug-in added its item before failing; it is not listed.
  std::vector<std::string> captions;
  for (const auto& item : menu.items) captions.push_back(item.caption);
  std::sort(captions.begin(), captions.end());
  EXPECT_EQ(captions, (std::vector<std::string>{"alpha", "failing"}));
  ASSERT_NE(PluginHosts, nullptr);
  ASSERT_EQ(PluginHosts->size(), 1u);
  EXPECT_TRUE(Logged("#plugins load error"));
  EXPECT_TRUE(Logged("#plugins search error broken.so"));
  EXPECT_FALSE(Logged("#plugins search error folder.so"));
  EXPECT_TRUE(view.infos.empty());
}

TEST_F(PluginHostTest, OnlyTrustedRegularFilesAreLoadedAndEachSkippedOneIsLoggedOnce) {
  Install("alpha");               // loaded
  Install("beta", ".hidden.so");  // hidden
  Install("beta", "open.so");     // writable by others
  fs::permissions(plugins() / "open.so", fs::perms::others_write, fs::perm_options::add);
  Install("beta", "group.so");  // writable by its group
  fs::permissions(plugins() / "group.so", fs::perms::group_write, fs::perm_options::add);
  fs::create_directories(plugins() / "lib");
  Install("beta", "lib/beta.so.1");
  // The link resolves inside the plugins folder, so this second copy of beta is the one loaded.
  fs::create_symlink("lib/beta.so.1", plugins() / "inside.so");  // a link inside: loaded
  fs::create_symlink(fs::path(QV_TEST_PLUGIN_DIR) / "beta.so", plugins() / "outside.so");
  for (test::THostile kind : test::AllHostileKinds())
    ASSERT_TRUE(
        test::MakeHostile(kind, plugins() / ("hostile" + std::to_string(static_cast<int>(kind)) + ".so")));
  // Only root can give a file to another user, so the foreign-owner case runs only then.
  const bool root = ::geteuid() == 0;
  if (root) {  // a file of another user (only root can make one)
    Install("beta", "foreign.so");
    ASSERT_EQ(::chown((plugins() / "foreign.so").c_str(), 65534, 65534), 0);
  }
  SeekPlugins(folder(), menu);
  std::vector<std::string> captions;
  for (const auto& item : menu.items) captions.push_back(item.caption);
  std::sort(captions.begin(), captions.end());
  EXPECT_EQ(captions, (std::vector<std::string>{"alpha", "beta"}));
  const std::vector<std::pair<std::string, std::string>> skipped = {
      {".hidden.so", "hidden file"},
      {"open.so", "writable by its group or others"},
      {"group.so", "writable by its group or others"},
      {"outside.so", "link leading outside the plugins folder"},
      {"hostile0.so", "not a regular file (a named pipe)"},
      {"hostile1.so", "not a regular file (a folder)"},
      {"hostile2.so", "link leading outside the plugins folder"},
      {"hostile3.so", "Too many levels of symbolic links"},
      {"hostile4.so", "is larger than"},
  };
  const auto& entries = DebugProtocolEntries();
  // Each refused file must appear in exactly one log line that has both its name and its reason.
  for (auto [name, reason] : skipped) {
    const std::string line = "#plugins skipped " + name + ": ";
    const auto count = std::count_if(entries.begin(), entries.end(), [&](const std::string& e) {
      return e.find(line) != std::string::npos && e.find(reason) != std::string::npos;
    });
    EXPECT_EQ(count, 1) << name;
  }
  if (root) {
    EXPECT_TRUE(Logged("#plugins skipped foreign.so: owned by another user"));
  }
  EXPECT_TRUE(view.infos.empty());
}

// The names under which the dynamic loader knows the loaded libraries.
std::vector<std::string> LoadedLibraryNames() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name ? info->dlpi_name : "");
        return 0;
      },
      &names);
  return names;
}

size_t CountStartingWith(const std::vector<std::string>& names, const std::string& prefix) {
  return static_cast<size_t>(
      std::count_if(names.begin(), names.end(), [&](const std::string& n) { return n.starts_with(prefix); }));
}

TEST_F(PluginHostTest, TheFileLoadedIsTheOpenedFileThatWasChecked) {
  // Loading by name could be raced by whoever swaps the file after the
  // checks; the library is loaded through the checked file's descriptor.
  Install("alpha");
  Install("beta");
  // Counting before the search leaves out libraries that earlier tests already loaded by
  // descriptor.
  const size_t before = CountStartingWith(LoadedLibraryNames(), "/proc/self/fd/");
  SeekPlugins(folder(), menu);
  ASSERT_EQ(menu.items.size(), 2u);
  const std::vector<std::string> names = LoadedLibraryNames();
  EXPECT_EQ(CountStartingWith(names, "/proc/self/fd/"), before + 2);
  EXPECT_EQ(CountStartingWith(names, plugins().string()), 0u);
}

// The folder obeys the rule of the files, and a link out of the program
// folder (say, to a system library folder) is not searched.
TEST_F(PluginHostTest, OnlyATrustedPluginsFolderInsideTheProgramFolderIsSearched) {
  // Every case starts from a plugins folder holding alpha. Only the link that stays inside the
  // program folder is searched; the others log one refusal naming the folder and load nothing.
  const test::TempDir elsewhere;
  const fs::path outside = elsewhere.path() / "plugins";
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string refusal;  // empty: searched
  } cases[] = {
      {"writable by others",
       [&] { fs::permissions(plugins(), fs::perms::others_write, fs::perm_options::add); },
       plugins().string() + ": folder writable by its group or others"},
      {"writable by its group",
       [&] { fs::permissions(plugins(), fs::perms::group_write, fs::perm_options::add); },
       plugins().string() + ": folder writable by its group or others"},
      {"a link out of the program folder",
       [&] {
         fs::rename(plugins(), outside);
         fs::create_directory_symlink(outside, plugins());
       },
       plugins().string() + ": link leading outside the program folder"},
      {"a link to a system library folder",
       [&] {
         fs::remove_all(plugins());
         fs::create_directory_symlink("/usr/lib", plugins());
       },
       plugins().string() + ": link leading outside the program folder"},
      {"a link inside the program folder",
       [&] {
         fs::rename(plugins(), folder() / "mine");
         fs::create_directory_symlink("mine", plugins());
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all on a link removes the link, not its target, so each case starts from a real
    // plugins folder again.
    fs::remove_all(plugins());
    fs::remove_all(outside);
    fs::remove_all(folder() / "mine");
    Install("alpha");
    menu.items.clear();
    ClearDebugProtocol();
    c.make();
    SeekPlugins(folder(), menu);
    if (c.refusal.empty()) {
      EXPECT_EQ(menu.items.size(), 1u);
    } else {
      EXPECT_TRUE(menu.items.empty());
      EXPECT_TRUE(Logged(c.refusal)) << NewestDebugLine();
      // Besides the search's start line, exactly one refusal line is logged.
      EXPECT_EQ(DebugProtocolEntries().size(), 2u) << "one line besides the search's start";
    }
    EXPECT_TRUE(view.infos.empty());
  }
}

// Even without a folder, the host list exists but is empty and PluginHost is null. Freeing sets
// the list to null, and a second free must not fail.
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
  // A link that points at itself: the folder cannot be read, by anyone.
  fs::create_directories(folder());
  // A link to itself cannot be resolved, so reading the folder fails. That error is the one
  // failure also shown once in view.infos.
  fs::create_symlink("plugins", plugins());
  SeekPlugins(folder(), menu);
  EXPECT_TRUE(Logged("#plugins search error"));
  EXPECT_EQ(view.infos, (std::vector<std::string>{"#plugins search error"}));
}

}  // namespace
}  // namespace qv
