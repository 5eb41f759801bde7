#include "replay/SafeFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace qv {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::optional<std::filesystem::path> WriteTempBeside(const std::filesystem::path& target,
                                                     std::string_view bytes) {
  // A short name of its own, so that a target name of full length still leaves room.
  std::string name = (target.parent_path() / ".qv-XXXXXX.tmp").string();
  const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !ok) {
    ::unlink(name.c_str());
    return std::nullopt;
  }
  return std::filesystem::path(name);
}

bool RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return false;
  SyncFolder(to.parent_path());
  return true;
}

bool WriteFileSafely(const std::filesystem::path& target, std::string_view bytes) {
  const auto temp = WriteTempBeside(target, bytes);
  if (!temp) return false;
  if (RenameReplacing(*temp, target)) return true;
  ::unlink(temp->c_str());
  return false;
}

}  // namespace qv

namespace qv {

bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  // A hard link fails when the name is taken, so an existing file is never replaced.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  SyncFolder(to.parent_path());
  return true;
}

}  // namespace qv
