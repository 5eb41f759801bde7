/*
 * Finds shared libraries in a plugins folder, loads each one and calls its InitPlugin with a host
 * handle. The handle's table lets the plug-in ask for the application and add menu items. Hosts
 * live in a function-local static list for the whole process, while PluginHosts lists only the
 * hosts whose init returned normally, and PluginHost points at the newest host created. Errors are
 * logged and are never passed on to the caller or into plug-in code.
 */
#include "shell/PluginHost.h"

#include <dlfcn.h>

#include <system_error>

#include "base/DateTime.h"
#include "base/DebugProtocol.h"

namespace qv {

TIPluginDemo* PluginHost = nullptr;
std::unique_ptr<std::vector<TIPluginDemo*>> PluginHosts;

namespace {

// The plug-in passes back the QvHost it was given, and the cast recovers the TIPluginDemo built
// around it; a missing host or menu yields null.
void* HostGetApplication(QvHost* host) {
  auto* self = reinterpret_cast<TIPluginDemo*>(host);
  return self != nullptr && self->menu != nullptr ? self->menu->Application() : nullptr;
}

void HostAddPluginMenuItem(QvHost* host, const char* caption, QvPluginClick code, void* data) {
  auto* self = reinterpret_cast<TIPluginDemo*>(host);
  if (self == nullptr || self->menu == nullptr) return;
  try {
    self->menu->AddPluginMenuItem(caption != nullptr ? caption : "", code, data);
  } catch (...) {
    // Nothing may unwind into the plug-in's C code.
    DebugLog("#plugins load error");
  }
}

constexpr QvHostTable kHostTable{HostGetApplication, HostAddPluginMenuItem};

// Every host ever created: plug-ins may keep theirs for the life of the
// process, so none is freed before the process ends.
TIPluginDemo* NewHost(IPluginMenu& menu) {
  static std::vector<std::unique_ptr<TIPluginDemo>> hosts;
  // Each host's table points at the one shared constant table, and the menu reference it stores
  // must outlive every plug-in call.
  hosts.push_back(std::make_unique<TIPluginDemo>(TIPluginDemo{{&kHostTable}, &menu}));
  return hosts.back().get();
}

bool IsPluginFile(const std::filesystem::directory_entry& entry) {
  std::error_code ec;
  // Only entries that are not directories and end exactly in .so qualify; a status error counts as
  // not a directory.
  return !entry.is_directory(ec) && entry.path().extension() == ".so";
}

// Creates the host, runs InitPlugin and lists the host; the library stays
// loaded whatever happens.
void InitOne(QvInitPlugin init, IPluginMenu& menu) {
  try {
    PluginHost = NewHost(menu);
    // PluginHost is set before init runs, and the host is listed only if init returns normally.
    init(&PluginHost->host);
    PluginHosts->push_back(PluginHost);
  } catch (...) {
    DebugLog("#plugins load error");
  }
}

void LoadOne(const std::filesystem::path& file, IPluginMenu& menu) {
  // RTLD_NOW resolves every symbol at load, so a library with unresolved symbols fails here rather
  // than on a later call.
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    DebugLog("#plugins search error " + file.filename().string());
    return;
  }
  auto init = reinterpret_cast<QvInitPlugin>(dlsym(library, "InitPlugin"));
  // A library without InitPlugin is unloaded silently.
  if (init == nullptr) {
    dlclose(library);
    return;
  }
  InitOne(init, menu);
}

}  // namespace

void SeekPlugins(const std::filesystem::path& folder, IPluginMenu& menu) {
  try {
    DebugLog("seeking for plugins...");
    // Each search starts a fresh list, so hosts listed by an earlier search drop out of it while
    // the hosts themselves stay alive.
    PluginHosts = std::make_unique<std::vector<TIPluginDemo*>>();
    const std::filesystem::path plugins = folder / "plugins";
    std::error_code ec;
    if (!std::filesystem::is_directory(plugins, ec)) return;  // no plug-ins: nothing to do
    std::filesystem::directory_iterator it(plugins, ec);
    // Iterator errors are thrown so that the outer handler logs and shows one message; an error
    // while loading one file is caught for that entry and the loop goes on.
    if (ec) throw std::filesystem::filesystem_error("plugins", plugins, ec);
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
      if (ec) throw std::filesystem::filesystem_error("plugins", plugins, ec);
      try {
        if (IsPluginFile(*it)) LoadOne(it->path(), menu);
      } catch (...) {
        DebugLog("#plugins search error " + it->path().filename().string());
      }
    }
    if (ec) throw std::filesystem::filesystem_error("plugins", plugins, ec);
  } catch (...) {
    DebugLog("#plugins search error");
    ShowInfo("#plugins search error");
  }
}

void FreePluginHosts() {
  // Empties the list only; the hosts and the loaded libraries remain.
  PluginHosts.reset();
}

void ResetPluginHost() {
  PluginHost = nullptr;
  PluginHosts.reset();
}

}  // namespace qv
