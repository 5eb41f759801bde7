// The plug-in host: the start-up search of the "plugins" folder, and one
// host object per plug-in through which it adds items to the Plugins menu.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shell/quorvex_plugin.h"

namespace qv {

// Where the host objects send what plug-ins ask for (the main window).
class IPluginMenu {
 public:
  virtual ~IPluginMenu() = default;
  virtual void* Application() = 0;
  virtual void AddPluginMenuItem(const std::string& caption, QvPluginClick code, void* data) = 0;
};

// The host object handed to a plug-in: its first field is the operations
// table of quorvex_plugin.h. Host objects are never freed.
struct TIPluginDemo {
  QvHost host;
  IPluginMenu* menu;
};

// The host object created for the plug-in being initialised (after the
// search, the last one created); null before any.
extern TIPluginDemo* PluginHost;
// Every host whose plug-in was initialised without error, in search order;
// null until a search starts and after FreePluginHosts.
extern std::unique_ptr<std::vector<TIPluginDemo*>> PluginHosts;

// A larger file in the plugins folder is not loaded.
inline constexpr uint64_t kMaxPluginBytes = uint64_t{256} << 20;

// Searches `folder`/plugins for "*.so" files (in directory order) and
// initialises each exporting "InitPlugin". A plugins folder of another user,
// writable by its group or others, or a link leading out of the program
// folder is not searched (one log line). Only regular files
// (or links that resolve inside the plugins folder) that are not hidden,
// belong to the user or to root and are writable by neither their group nor
// others are loaded, and the file loaded is the very file checked; every
// other file is skipped with one log line. A library without "InitPlugin" is
// unloaded again; a file that cannot be loaded is logged and skipped. A
// failure of the search as a whole is logged and shown.
void SeekPlugins(const std::filesystem::path& folder, IPluginMenu& menu);

// Frees the list at shut-down (the hosts and libraries stay).
void FreePluginHosts();

}  // namespace qv
