#pragma once
// Entries that a reader must refuse at once: a named pipe (opening it for
// reading would wait for a writer for ever), a folder, a link to an endless
// device, a link loop and a 2 GB sparse file.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qv::test {

enum class THostile { Pipe, Folder, EndlessDevice, LinkLoop, Sparse2GB };

inline const std::vector<THostile>& AllHostileKinds() {
  static const std::vector<THostile> kinds{THostile::Pipe, THostile::Folder, THostile::EndlessDevice,
                                           THostile::LinkLoop, THostile::Sparse2GB};
  return kinds;
}

inline std::string HostileName(THostile kind) {
  switch (kind) {
    case THostile::Pipe:
      return "named pipe";
    case THostile::Folder:
      return "folder";
    case THostile::EndlessDevice:
      return "link to /dev/zero";
    case THostile::LinkLoop:
      return "link loop";
    case THostile::Sparse2GB:
      return "2 GB sparse file";
  }
  return "?";
}

// Puts the hostile entry at path (which must not exist); false on failure.
inline bool MakeHostile(THostile kind, const std::filesystem::path& path) {
  std::error_code ec;
  switch (kind) {
    case THostile::Pipe:
      return ::mkfifo(path.c_str(), 0600) == 0;
    case THostile::Folder:
      return std::filesystem::create_directory(path, ec);
    case THostile::EndlessDevice:
      std::filesystem::create_symlink("/dev/zero", path, ec);
      return !ec;
    case THostile::LinkLoop:
      std::filesystem::create_symlink(path.filename(), path, ec);
      return !ec;
    case THostile::Sparse2GB:
      std::ofstream(path, std::ios::binary).put('\0');
      std::filesystem::resize_file(path, 2ull << 30, ec);
      return !ec;
  }
  return false;
}

// What a hostile entry is, to see that a reader left it as it was.
inline std::string HostileFingerprint(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return "missing";
  return std::to_string(info.st_mode) + "/" + std::to_string(info.st_size) + "/" +
         std::to_string(info.st_ino);
}

}  // namespace qv::test
