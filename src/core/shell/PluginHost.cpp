#include "shell/PluginHost.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <system_error>

#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/Error.h"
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

// Whether the plugins folder may be searched (else error says why): it must
// belong to the user or to root and be writable by no one else, since
// whoever may write it may put a library in it.
bool MaySearchFolder(int folderFd, TError* error) {
  struct stat info {};
  if (::fstat(folderFd, &info) != 0) {
    const int code = errno;
    return Fail(error, "cannot be examined", code);
  }
  if (info.st_uid != ::getuid() && info.st_uid != 0) return Fail(error, "folder owned by another user");
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return Fail(error, "folder writable by its group or others");
  return true;
}

// The plugins folder to search: the folder itself, or where its link leads
// when that lies inside the program folder; nothing (and the reason) for a
// link leading out of it.
std::optional<std::filesystem::path> PluginsFolderOf(const std::filesystem::path& program,
                                                     const std::filesystem::path& plugins, TError* error) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(plugins, ec))) return plugins;
  const std::filesystem::path target = std::filesystem::canonical(plugins, ec);
  if (ec) return plugins;  // a broken link: reported as an unreadable folder
  const std::filesystem::path folder = std::filesystem::canonical(program, ec);
  if (ec || !Inside(target, folder)) {
    Fail(error, "link leading outside the program folder");
    return std::nullopt;
  }
  return target;
}

// Opens a file of the plugins folder when it may be loaded (else error says
// why): only a regular file (or a link to one inside the folder) that is not
// hidden, belongs to the user or to root and is writable by no one else. The
// checks are made on the opened file, which is the one that is loaded.
bool OpenPlugin(const std::filesystem::path& file, const std::filesystem::path& plugins, int folderFd,
                TOpenedFile& opened, TError* error) {
  if (file.filename().string().starts_with(".")) return Fail(error, "hidden file");
  std::error_code ec;
  std::filesystem::path target = file.filename();
  TOpenPlace place{folderFd, false};
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec))) {
    target = std::filesystem::canonical(file, ec);
    if (ec) return FailErrno(error, "link that cannot be followed", ec.value());
    const std::filesystem::path folder = std::filesystem::canonical(plugins, ec);
    if (ec || !Inside(target, folder)) return Fail(error, "link leading outside the plugins folder");
    place.folderFd = -1;  // the canonical path names the file itself
  }
  opened = OpenForReading(target, kMaxPluginBytes, place);
  if (opened.status != TReadStatus::Ok)
    return Fail(error, std::move(opened.error.message), opened.error.code);
  if (opened.owner != ::getuid() && opened.owner != 0) return Fail(error, "owned by another user");
  if ((opened.mode & (S_IWGRP | S_IWOTH)) != 0) return Fail(error, "writable by its group or others");
  return true;
}

// Loads the opened file itself, through its descriptor, so that nothing can
// swap the file between the checks and the load. The descriptor stays open
// while the process lives: the loader knows the library by that name, and a
// later library must not get the same one.
void* LoadOpened(TOpenedFile& opened) {
  const std::string name = "/proc/self/fd/" + std::to_string(opened.fd.get());
  void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library != nullptr) {
    static std::vector<TFileHandle> loaded;
    loaded.push_back(std::move(opened.fd));
  }
  return library;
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

void LoadOne(const std::filesystem::path& file, const std::filesystem::path& plugins, int folderFd,
             IPluginMenu& menu) {
  TOpenedFile opened;
  TError refusal;
  if (!OpenPlugin(file, plugins, folderFd, opened, &refusal)) {
    DebugLog("#plugins skipped " + file.filename().string() + ": " + refusal.message);
    return;
  }
  void* library = LoadOpened(opened);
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

// The failure of a search of the plugins folder.
bool SearchFailed(const std::filesystem::path& plugins, const std::error_code& ec, TError* error) {
  return FailErrno(error, "plugins " + plugins.string(), ec.value());
}

// Loads the plug-ins of the plugins folder, which may be missing; a folder
// that must not be searched is skipped (logged). false (error says why) when
// the folder is there but cannot be read.
bool SearchPlugins(const std::filesystem::path& program, IPluginMenu& menu, TError* error) {
  TError refusal;
  const std::optional<std::filesystem::path> found = PluginsFolderOf(program, program / "plugins", &refusal);
  if (!found) {
    DebugLog("#plugins skipped " + (program / "plugins").string() + ": " + refusal.message);
    return true;
  }
  const std::filesystem::path& plugins = *found;
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(plugins, ec);
  if (status.type() == std::filesystem::file_type::not_found) return true;  // no plug-ins: nothing to do
  if (ec) return SearchFailed(plugins, ec, error);                          // there, but unreadable
  if (!std::filesystem::is_directory(status)) return true;
  // The folder checked is the folder searched: a link swapped in now is not followed.
  const TFileHandle folder(::open(plugins.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (folder.get() < 0) return SearchFailed(plugins, std::error_code(errno, std::generic_category()), error);
  if (!MaySearchFolder(folder.get(), &refusal)) {
    DebugLog("#plugins skipped " + plugins.string() + ": " + refusal.message);
    return true;
  }
  std::filesystem::directory_iterator it(plugins, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    try {
      if (HasPluginName(it->path())) LoadOne(it->path(), plugins, folder.get(), menu);
    } catch (...) {
      DebugLog("#plugins search error " + it->path().filename().string());
    }
  }
  return !ec || SearchFailed(plugins, ec, error);
}

}  // namespace

void SeekPlugins(const std::filesystem::path& folder, IPluginMenu& menu) {
  try {
    DebugLog("seeking for plugins...");
    PluginHosts = std::make_unique<std::vector<TIPluginDemo*>>();
    TError error;
    if (SearchPlugins(folder, menu, &error)) return;
  } catch (...) {
    // Nothing may unwind into the window code: an unforeseen failure is a search error too.
  }
  DebugLog("#plugins search error");
  ShowInfo("#plugins search error");
}

void FreePluginHosts() {
  PluginHosts.reset();
}

QV_SHARED_RESET_OF(FreePluginHosts, PluginHosts);

}  // namespace qv
