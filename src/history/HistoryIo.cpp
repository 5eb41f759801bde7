/*
 * Holds the POSIX file primitives of the history. Reads open the file, check with fstat that it is
 * a regular file within the size cap, then read up to its stat size. A durable replace is
 * WriteFileSynced (write the temporary file, fsync, close) followed by RenameSynced (rename, then
 * fsync the folder). Moving aside tries numbered names with a rename that never replaces, falling
 * back to link plus unlink. FileDescriptor closes the descriptor on every early return.
 */
#include "history/HistoryIo.h"

#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {
namespace {

std::string ErrnoText(const char* what, const std::filesystem::path& path) {
  // errno is read when this runs, so it must come before any other call that could change errno.
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    // A negative descriptor from a failed open is never closed.
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and tells whether the close succeeded.
  bool Close() {
    const int fd = fd_;
    // The field is cleared before closing, so the destructor does not close a second time, even
    // when close fails.
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool ReadAll(int fd, std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    // A read interrupted by a signal is simply retried.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) {  // the file shrank under us: keep what is there
      bytes.resize(done);
      return true;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as a failure, which keeps the loop from spinning without
    // progress.
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  // A bare file name gives ".", so the folder sync works on the current directory.
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// Renames without ever replacing an existing file.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  // RENAME_NOREPLACE fails with EEXIST when the target exists; MoveAsideUnique relies on that
  // errno.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Errors other than EINVAL and ENOSYS, EEXIST among them, return with errno intact.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // The file system cannot rename without replacing: link, then drop the old name.
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  // link also fails with EEXIST when the name is taken, so the fallback never replaces a file
  // either.
  return ::unlink(from.c_str());
}

}  // namespace

TFileBytes ReadWholeFile(const std::filesystem::path& path, uint64_t maxBytes) {
  TFileBytes result;
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    // Only ENOENT counts as Missing; every other open error is Unreadable.
    result.status = errno == ENOENT ? TReadStatus::Missing : TReadStatus::Unreadable;
    result.error = ErrnoText("cannot open", path);
    return result;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    result.status = TReadStatus::Unreadable;
    result.error = "not a regular file: " + path.string();
    return result;
  }
  // The cap is checked before any allocation, so an oversized file allocates nothing.
  if (static_cast<uint64_t>(info.st_size) > maxBytes) {
    result.status = TReadStatus::Unreadable;
    result.error = "file too large: " + path.string();
    return result;
  }
  // Only st_size bytes are read: a file that grows after fstat is cut at its stat size.
  result.bytes.resize(static_cast<size_t>(info.st_size));
  if (!ReadAll(fd.get(), result.bytes)) {
    result.status = TReadStatus::Unreadable;
    result.error = ErrnoText("cannot read", path);
    // A failed read returns no partial bytes.
    result.bytes.clear();
    return result;
  }
  result.status = TReadStatus::Ok;
  return result;
}

bool WriteFileSynced(const std::filesystem::path& temp, const std::vector<uint8_t>& bytes,
                     std::string& error) {
  // O_TRUNC empties a leftover temporary file, and 0644 is further reduced by the umask.
  FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) {
    error = ErrnoText("cannot create", temp);
    return false;
  }
  // Short-circuit order: write, then fsync, then close; a failing close also counts as a write
  // failure.
  if (!WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || !fd.Close()) {
    error = ErrnoText("cannot write", temp);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

bool RenameSynced(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    error = ErrnoText("cannot rename", from);
    return false;
  }
  // The folder sync's result is ignored: once the rename has succeeded the call reports success.
  SyncFolder(FolderOf(to));
  return true;
}

bool MoveAsideUnique(const std::filesystem::path& path, const std::string& stem, const std::string& ext,
                     std::filesystem::path& moved, std::string& error) {
  const std::filesystem::path folder = FolderOf(path);
  for (int n = 1; n < 100000; ++n) {
    // n = 1 uses the bare stem + ext and later tries add "_n", for example stem_2.ext, up to n =
    // 99999.
    const std::string name = n == 1 ? stem + ext : stem + "_" + DecimalText(static_cast<uint64_t>(n)) + ext;
    moved = folder / name;
    if (RenameNoReplace(path, moved) == 0) {
      SyncFolder(folder);
      return true;
    }
    // Only EEXIST moves on to the next name; any other error stops the search.
    if (errno != EEXIST) {
      error = ErrnoText("cannot move aside", path);
      return false;
    }
  }
  error = "no free name for " + path.string();
  return false;
}

std::string DecimalText(uint64_t value) {
  // 24 characters hold the 20 digits of the largest uint64_t.
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

bool SyncFolder(const std::filesystem::path& folder) {
  // O_DIRECTORY makes the open fail on anything but a folder, and fsync on the folder's descriptor
  // flushes its entries.
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

}  // namespace qv
