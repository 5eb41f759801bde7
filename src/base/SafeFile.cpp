/*
 * Reads and writes whole files through raw POSIX descriptors, each owned by TFileDescriptor so
 * that every early return closes what it opened. Reads open the file, check with fstat that it is
 * a regular file, size the buffer from the reported size capped at maxBytes, then fill it; the two
 * public readers differ only in whether a larger file is refused. Replacing writes first write,
 * fsync and close a temporary file, then rename it over the target and fsync the target's folder
 * so the new name reaches the disk too. Moving aside uses a rename that never replaces, stepping
 * through numbered names until one is free.
 */
#include "base/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/Decimal.h"

namespace qv {
namespace {

// Reads errno when called, so it must run right after the failing call, before any other call can
// change errno.
std::string ErrnoText(const char* what, const std::filesystem::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// A null error pointer means the caller wants no text; the message is dropped.
void Tell(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

// Copying is deleted so that no two owners close the same descriptor number.
class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd) : fd_(fd) {}
  ~TFileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and tells whether the close succeeded.
  bool Close() {
    // fd_ is set to -1 before closing, so the destructor never closes the number a second time,
    // even when close fails.
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Reads until bytes is full or the file ends (a file that shrank keeps what is there).
template <class Bytes>
bool ReadAll(int fd, Bytes& bytes) {
  // bytes comes in sized to the expected length; a read interrupted by a signal is retried, any
  // other error fails, and end of file stops early.
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  // A file that shrank after fstat yields fewer bytes; one that grew is cut at the presized
  // length.
  bytes.resize(done);
  return true;
}

template <class Bytes>
TFileRead<Bytes> ReadBounded(const std::filesystem::path& path, uint64_t maxBytes, bool refuseLarger) {
  TFileRead<Bytes> result;
  TFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    // Only a missing file is Missing; any other open error is Failed.
    result.status = errno == ENOENT ? TReadStatus::Missing : TReadStatus::Failed;
    result.error = ErrnoText("cannot open", path);
    return result;
  }
  struct stat info {};
  // A failing fstat and any non-regular file (directory, device, pipe) both end here as Failed.
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    result.status = TReadStatus::Failed;
    result.error = "not a regular file: " + path.string();
    return result;
  }
  const auto size = static_cast<uint64_t>(info.st_size);
  // Only ReadWholeFile refuses: a 5000-byte file with maxBytes 4096 is TooBig there, while
  // ReadFileHead reads its first 4096 bytes.
  if (size > maxBytes && refuseLarger) {
    result.status = TReadStatus::TooBig;
    result.error = "file too large: " + path.string();
    return result;
  }
  result.bytes.resize(static_cast<size_t>(std::min(size, maxBytes)));
  if (!ReadAll(fd.get(), result.bytes)) {
    result.status = TReadStatus::Failed;
    result.error = ErrnoText("cannot read", path);
    // Partial data is dropped, so a failed read never returns bytes.
    result.bytes.clear();
    return result;
  }
  result.status = TReadStatus::Ok;
  return result;
}

// write may store fewer bytes than asked; the loop moves past what was stored. A zero return
// counts as failure so the loop cannot spin forever.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

// Writes, flushes and closes fd; false when any step fails.
bool WriteSyncClose(TFileDescriptor& fd, std::string_view bytes) {
  // fsync is skipped once writing fails; the descriptor is closed either way, and a failed close
  // also makes the result false.
  const bool written = WriteAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
  return fd.Close() && written;
}

// A bare file name has no parent path; its folder is then the current one.
std::filesystem::path FolderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

}  // namespace

template <class Bytes>
TFileRead<Bytes> ReadWholeFile(const std::filesystem::path& path, uint64_t maxBytes) {
  return ReadBounded<Bytes>(path, maxBytes, true);
}

template <class Bytes>
TFileRead<Bytes> ReadFileHead(const std::filesystem::path& path, uint64_t maxBytes) {
  return ReadBounded<Bytes>(path, maxBytes, false);
}

// The templates are defined only in this file, so these four are the only instantiations callers
// can link against.
template TFileRead<std::string> ReadWholeFile(const std::filesystem::path&, uint64_t);
template TFileRead<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path&, uint64_t);
template TFileRead<std::string> ReadFileHead(const std::filesystem::path&, uint64_t);
template TFileRead<std::vector<uint8_t>> ReadFileHead(const std::filesystem::path&, uint64_t);

bool WriteFileSynced(const std::filesystem::path& file, std::string_view bytes, std::string* error) {
  // O_TRUNC empties an existing file; the 0666 mode is reduced by the process umask.
  TFileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) {
    Tell(error, ErrnoText("cannot create", file));
    return false;
  }
  if (!WriteSyncClose(fd, bytes)) {
    // The message is built before unlink so errno still names the failed step; the incomplete file
    // is then removed.
    Tell(error, ErrnoText("cannot write", file));
    ::unlink(file.c_str());
    return false;
  }
  return true;
}

std::optional<std::filesystem::path> WriteTempBeside(const std::filesystem::path& target,
                                                     std::string_view bytes) {
  // A short name of its own, so that a target name of full length still leaves room.
  std::string name = (target.parent_path() / ".qv-XXXXXX.tmp").string();
  // mkostemps replaces the six X's in place and keeps the four-byte suffix ".tmp", so name holds
  // the created path afterwards.
  TFileDescriptor fd(::mkostemps(name.data(), 4, O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  // mkostemps makes the file private; give it the mode a plain create would.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // umask can only be read by setting it, hence the set-and-restore above; with umask 022 the file
  // gets 0644. A failed fchmod also removes the file.
  const bool ok = ::fchmod(fd.get(), 0666 & ~mask) == 0;
  if (!WriteSyncClose(fd, bytes) || !ok) {
    ::unlink(name.c_str());
    return std::nullopt;
  }
  return std::filesystem::path(name);
}

// rename replaces an existing target in one step; the folder sync's result does not change the
// return value.
bool RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    Tell(error, ErrnoText("cannot rename", from));
    return false;
  }
  SyncFolder(FolderOf(to));
  return true;
}

bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    // Any other error, EEXIST included, returns false with errno kept, which MoveAsideUnique
    // inspects.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // The file system cannot rename without replacing: a hard link fails
    // when the name is taken, then the old name is dropped.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
  }
  SyncFolder(FolderOf(to));
  return true;
}

// The temporary name is generated beside the target, so the rename stays within one folder; a
// failed rename removes the temporary file.
bool WriteFileSafely(const std::filesystem::path& target, std::string_view bytes) {
  const auto temp = WriteTempBeside(target, bytes);
  if (!temp) return false;
  if (RenameReplacing(*temp, target)) return true;
  ::unlink(temp->c_str());
  return false;
}

// The caller's fixed temp path is used; WriteFileSynced already removes it when writing fails.
bool WriteFileSafely(const std::filesystem::path& target, std::string_view bytes,
                     const std::filesystem::path& temp) {
  if (!WriteFileSynced(temp, bytes)) return false;
  if (RenameReplacing(temp, target)) return true;
  ::unlink(temp.c_str());
  return false;
}

bool MoveAsideUnique(const std::filesystem::path& path, const std::string& stem, const std::string& ext,
                     std::filesystem::path& moved, std::string& error) {
  const std::filesystem::path folder = FolderOf(path);
  // Up to 99999 tries; n == 1 gives the plain name, so numbering starts at 2: "log.txt", then
  // "log_2.txt", "log_3.txt".
  for (int n = 1; n < 100000; ++n) {
    moved = folder / (n == 1 ? stem + ext : stem + "_" + DecimalText(n) + ext);
    if (RenameNoReplace(path, moved)) return true;
    // Only EEXIST means the name is taken; any other error stops the search.
    if (errno != EEXIST) {
      error = ErrnoText("cannot move aside", path);
      return false;
    }
  }
  error = "no free name for " + path.string();
  return false;
}

bool SyncFolder(const std::filesystem::path& folder) {
  // The folder is opened read-only just to get a descriptor to fsync; false when either step
  // fails.
  TFileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

}  // namespace qv
