#include "shell/PluginHost.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <system_error>

#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/FData.h"
#include "base/SafeFile.h"

namespace qv {

TIPluginDemo* PluginHost = nullptr;
std::unique_ptr<std::vector<TIPluginDemo*>> PluginHosts;
QV_SHARED(PluginHost);

namespace {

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
  hosts.push_back(std::make_unique<TIPluginDemo>(TIPluginDemo{{&kHostTable}, &menu}));
  return hosts.back().get();
}

bool HasPluginName(const std::filesystem::path& file) {
  return file.extension() == ".so";
}

// Whether inner lies inside folder (both canonical).
bool Inside(const std::filesystem::path& inner, const std::filesystem::path& folder) {
  auto f = folder.begin();
  auto i = inner.begin();
  for (; f != folder.end(); ++f, ++i)
    if (i == inner.end() || *i != *f) return false;
  return i != inner.end();
}

// Why a file of the plugins folder must not be loaded, or nothing: only a
// regular file (or a link to one inside the folder) that is not hidden,
// belongs to the user or to root and is writable by no one else.
std::optional<std::string> RefusalOf(const std::filesystem::path& file, const std::filesystem::path& plugins,
                                     TOpenedFile& opened) {
  if (file.filename().string().starts_with(".")) return "hidden file";
  std::error_code ec;
  std::filesystem::path target = file;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec))) {
    target = std::filesystem::canonical(file, ec);
    if (ec) return "link that cannot be followed: " + ec.message();
    const std::filesystem::path folder = std::filesystem::canonical(plugins, ec);
    if (ec || !Inside(target, folder)) return "link leading outside the plugins folder";
  }
  opened = OpenForReading(target, kMaxPluginBytes);
  if (opened.status != TReadStatus::Ok) return opened.error;
  if (opened.owner != ::getuid() && opened.owner != 0) return "owned by another user";
  if ((opened.mode & S_IWOTH) != 0) return "writable by others";
  return std::nullopt;
}

// The file and the opened one are still the same (nothing swapped it meanwhile).
bool SameFile(const std::filesystem::path& file, const TOpenedFile& opened) {
  struct stat byName {
  }, byFd{};
  return ::stat(file.c_str(), &byName) == 0 && ::fstat(opened.fd.get(), &byFd) == 0 &&
         byName.st_dev == byFd.st_dev && byName.st_ino == byFd.st_ino;
}

// Creates the host, runs InitPlugin and lists the host; the library stays
// loaded whatever happens.
void InitOne(QvInitPlugin init, IPluginMenu& menu) {
  try {
    PluginHost = NewHost(menu);
    init(&PluginHost->host);
    PluginHosts->push_back(PluginHost);
  } catch (...) {
    DebugLog("#plugins load error");
  }
}

void LoadOne(const std::filesystem::path& file, const std::filesystem::path& plugins, IPluginMenu& menu) {
  TOpenedFile opened;
  if (const std::optional<std::string> refusal = RefusalOf(file, plugins, opened)) {
    DebugLog("#plugins skipped " + file.filename().string() + ": " + *refusal);
    return;
  }
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library != nullptr && !SameFile(file, opened)) {
    DebugLog("#plugins skipped " + file.filename().string() + ": changed while it was loaded");
    return;  // loaded libraries are never unloaded mid-search: their constructors ran
  }
  if (library == nullptr) {
    DebugLog("#plugins search error " + file.filename().string());
    return;
  }
  auto init = reinterpret_cast<QvInitPlugin>(dlsym(library, "InitPlugin"));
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
    PluginHosts = std::make_unique<std::vector<TIPluginDemo*>>();
    const std::filesystem::path plugins = folder / "plugins";
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(plugins, ec);
    if (status.type() == std::filesystem::file_type::not_found) return;       // no plug-ins: nothing to do
    if (ec) throw std::filesystem::filesystem_error("plugins", plugins, ec);  // there, but unreadable
    if (!std::filesystem::is_directory(status)) return;
    std::filesystem::directory_iterator it(plugins, ec);
    if (ec) throw std::filesystem::filesystem_error("plugins", plugins, ec);
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
      if (ec) throw std::filesystem::filesystem_error("plugins", plugins, ec);
      try {
        if (HasPluginName(it->path())) LoadOne(it->path(), plugins, menu);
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
  PluginHosts.reset();
}

QV_SHARED_RESET_OF(FreePluginHosts, PluginHosts);

}  // namespace qv
