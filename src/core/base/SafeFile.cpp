/*
 * Reads files within a size cap and writes files so that a name only ever points at complete,
 * synced content. Reads open with OpenForReading, which rejects missing, non-regular and oversized
 * files, then ReadUpTo fills a growing buffer. Writes go through PrepareFileBeside, which creates
 * a locked file in the target's folder, unnamed where /proc linking works or else under a
 * temporary name, then writes and fsyncs it. PlaceReplacing or PlaceNew then give it the target's
 * name and sync the folder. TPreparedFile owns the descriptor and any temporary name, and
 * RemoveStaleTemporaryFiles deletes unlocked temporary names left by crashed writes.
 */
#include "base/SafeFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "base/Decimal.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Temporary names are ".qv-", six characters and ".tmp", 14 in all; the mkostemps template and
// IsTemporaryFileName keep the same shape.
constexpr std::string_view kTempPrefix = ".qv-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr size_t kTempRandomChars = 6;

// Fails with the error number of the system call that failed on path.
bool FailOn(TError* error, const char* what, const fs::path& path) {
  // errno is taken first because building the message may change it.
  const int code = errno;
  return FailErrno(error, std::string(what) + " " + path.string(), code);
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Reads until the file ends or limit bytes are read. The size the file
// claims is only a hint: files of /proc claim 0, and a file may grow.
template <class Bytes>
bool ReadUpTo(int fd, uint64_t sizeHint, uint64_t limit, Bytes& bytes) {
  // Example: a hint of 100 gives a 101-byte buffer, so the read of 100 bytes is followed by a read
  // returning 0 and no doubling happens; a hint of 0 starts at 4096.
  const uint64_t first = sizeHint > 0 ? sizeHint + 1 : 4096;  // one more byte sees the end
  bytes.resize(static_cast<size_t>(std::min(first, limit)));
  size_t done = 0;
  for (;;) {
    if (done == bytes.size()) {
      if (bytes.size() >= limit) break;
      // Doubling stops at limit; a full buffer of limit bytes ends the loop without checking for
      // more.
      bytes.resize(static_cast<size_t>(std::min<uint64_t>(limit, uint64_t{bytes.size()} * 2)));
    }
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  // Shrinks to the bytes actually read.
  bytes.resize(done);
  return true;
}

// Reads into bytes, which end empty unless the status is Ok.
template <class Bytes>
TReadStatus ReadBounded(const fs::path& path, uint64_t maxBytes, bool whole, Bytes& bytes, TError* error) {
  bytes.clear();
  // A head read opens with no size cap, so a large file is still read up to maxBytes; a whole read
  // is rejected at open when the file claims more than maxBytes.
  TOpenedFile file = OpenForReading(path, whole ? maxBytes : std::numeric_limits<uint64_t>::max());
  if (file.status != TReadStatus::Ok) {
    if (error != nullptr) *error = std::move(file.error);
    return file.status;
  }
  // A whole read asks for one byte more than allowed, to see a file that grew.
  const uint64_t limit = whole && maxBytes < std::numeric_limits<uint64_t>::max() ? maxBytes + 1 : maxBytes;
  // The hint is capped at maxBytes, so a large claimed size cannot make the first buffer exceed
  // the cap.
  if (!ReadUpTo(file.fd.get(), std::min(file.size, maxBytes), limit, bytes)) {
    FailOn(error, "cannot read", path);
    bytes.clear();
    return TReadStatus::Failed;
  }
  if (whole && bytes.size() > maxBytes) {
    Fail(error, path.string() + " is larger than " + DecimalText(maxBytes) + " bytes");
    bytes.clear();
    return TReadStatus::TooBig;
  }
  return TReadStatus::Ok;
}

template <class Bytes>
TFileRead<Bytes> ReadBounded(const fs::path& path, uint64_t maxBytes, bool whole) {
  TFileRead<Bytes> result;
  result.status = ReadBounded(path, maxBytes, whole, result.bytes, &result.error);
  return result;
}

// A write of 0 bytes counts as failure, so the loop cannot spin.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

// A bare file name has no parent, so "." stands for the working folder.
fs::path FolderOf(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// Whether an unnamed file can be given a name (linkat through /proc).
bool UnnamedFilesLinkable() {
  // Checked once per process and cached.
  static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
  return linkable;
}

std::string ProcFdPath(int fd) {
  return "/proc/self/fd/" + DecimalText(fd);
}

std::string RandomTempName() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  uint8_t random[kTempRandomChars] = {};
  // Without enough random bytes at once, the process id and a per-process counter are mixed, so
  // names still differ between calls; a taken name makes LinkUnderTemporaryName try another.
  if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    static uint32_t counter = 0;
    const auto mix = static_cast<uint64_t>(::getpid()) * 2654435761u + ++counter;
    for (size_t i = 0; i < kTempRandomChars; ++i) random[i] = static_cast<uint8_t>(mix >> (i * 5));
  }
  std::string name(kTempPrefix);
  // Each byte picks one of the 62 characters by remainder.
  for (uint8_t r : random) name += kChars[r % (sizeof kChars - 1)];
  return name + std::string(kTempSuffix);
}

mode_t CurrentUmask() {
  // The mask can only be read by setting it, so it is restored at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Removes the temporary files directly in one folder.
int SweepFolder(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  int removed = 0;
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path path = it->path();
    if (!IsTemporaryFileName(path.filename().string())) continue;
    std::error_code statError;
    // directory_entry's regular-file test follows links, so symbolic links are skipped separately.
    if (!it->is_regular_file(statError) || it->is_symlink(statError)) continue;
    // O_NOFOLLOW keeps a link swapped in after the check from being opened, and O_NONBLOCK keeps a
    // pipe from blocking.
    TFileHandle fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    // A write in progress holds its lock; a crashed one holds none.
    if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    // Unlinked while the lock is held; the lock is released when fd closes at the end of the
    // iteration.
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace

TFileHandle::~TFileHandle() {
  if (fd_ >= 0) ::close(fd_);
}

// The self-move check keeps the descriptor from being closed and then kept.
TFileHandle& TFileHandle::operator=(TFileHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

// The handle is -1 afterwards either way; false when nothing was open or close failed.
bool TFileHandle::Close() {
  const int fd = fd_;
  fd_ = -1;
  return fd >= 0 && ::close(fd) == 0;
}

TOpenedFile OpenForReading(const fs::path& path, uint64_t maxBytes, TOpenPlace place) {
  TOpenedFile file;
  // Without O_NONBLOCK a named pipe would wait for a writer for ever.
  const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (place.followLinks ? 0 : O_NOFOLLOW);
  // A negative folderFd means the working folder.
  file.fd = TFileHandle(::openat(place.folderFd < 0 ? AT_FDCWD : place.folderFd, path.c_str(), flags));
  if (file.fd.get() < 0) {
    // Only ENOENT counts as Missing; other open errors are Failed.
    file.status = errno == ENOENT ? TReadStatus::Missing : TReadStatus::Failed;
    FailOn(&file.error, "cannot open", path);
    return file;
  }
  struct stat info {};
  if (::fstat(file.fd.get(), &info) != 0) {
    file.status = TReadStatus::Failed;
    FailOn(&file.error, "cannot examine", path);
    file.fd.Close();
    return file;
  }
  // Owner and mode are kept even when the file is then rejected as not regular.
  file.owner = info.st_uid;
  file.mode = info.st_mode;
  if (!S_ISREG(info.st_mode)) {
    file.status = TReadStatus::NotRegular;
    Fail(&file.error, path.string() + " is not a regular file (" + KindOf(info.st_mode) + ")");
    file.fd.Close();
    return file;
  }
  file.size = static_cast<uint64_t>(info.st_size);
  // Head reads pass the largest uint64_t, so only whole reads can be TooBig here.
  if (file.size > maxBytes) {
    file.status = TReadStatus::TooBig;
    Fail(&file.error, path.string() + " is larger than " + DecimalText(maxBytes) + " bytes");
    file.fd.Close();
    return file;
  }
  file.status = TReadStatus::Ok;
  return file;
}

template <class Bytes>
TFileRead<Bytes> ReadWholeFile(const fs::path& path, uint64_t maxBytes) {
  return ReadBounded<Bytes>(path, maxBytes, true);
}

template <class Bytes>
TFileRead<Bytes> ReadFileHead(const fs::path& path, uint64_t maxBytes) {
  return ReadBounded<Bytes>(path, maxBytes, false);
}

TReadStatus ReadWholeFileInto(const fs::path& path, uint64_t maxBytes, TReadBuffer& bytes, TError* error) {
  return ReadBounded(path, maxBytes, true, bytes, error);
}

TReadStatus ReadFileHeadInto(const fs::path& path, uint64_t maxBytes, TReadBuffer& bytes, TError* error) {
  return ReadBounded(path, maxBytes, false, bytes, error);
}

// Growing allocates exactly n bytes and keeps the old contents; shrinking keeps the storage.
void TReadBuffer::resize(size_t n) {
  if (n > capacity_) {
    // Uncleared storage: every byte up to the new size is copied or read in.
    std::unique_ptr<uint8_t[]> grown(new uint8_t[n]);
    if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
    capacity_ = n;
  }
  size_ = n;
}

// Explicit instantiations for the two byte containers callers use, so the template bodies stay in
// this file.
template TFileRead<std::string> ReadWholeFile(const fs::path&, uint64_t);
template TFileRead<std::vector<uint8_t>> ReadWholeFile(const fs::path&, uint64_t);
template TFileRead<std::string> ReadFileHead(const fs::path&, uint64_t);
template TFileRead<std::vector<uint8_t>> ReadFileHead(const fs::path&, uint64_t);

// Only the length, prefix and suffix are checked, not the middle characters.
bool IsTemporaryFileName(std::string_view name) {
  return name.size() == kTempPrefix.size() + kTempRandomChars + kTempSuffix.size() &&
         name.starts_with(kTempPrefix) && name.ends_with(kTempSuffix);
}

TPreparedFile::TPreparedFile(TFileHandle fd, fs::path folder, fs::path tempName)
    : fd_(std::move(fd)), folder_(std::move(folder)), tempName_(std::move(tempName)) {}

// The moved-from name is cleared so that only one destructor unlinks it.
TPreparedFile::TPreparedFile(TPreparedFile&& other) noexcept
    : fd_(std::move(other.fd_)), folder_(std::move(other.folder_)), tempName_(std::move(other.tempName_)) {
  other.tempName_.clear();
}

// A prepared file that was never placed leaves no temporary name; placing clears the name first.
TPreparedFile::~TPreparedFile() {
  if (!tempName_.empty()) ::unlink(tempName_.c_str());
}

// Up to 100 random names, retrying only when a name is taken; an empty path means failure.
fs::path TPreparedFile::LinkUnderTemporaryName() {
  const std::string source = ProcFdPath(fd_.get());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path name = folder_ / RandomTempName();
    // AT_SYMLINK_FOLLOW makes linkat follow the /proc entry to the open file itself.
    if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return name;
    if (errno != EEXIST) return {};
  }
  return {};
}

// Only the permission, set-id and sticky bits are passed on.
bool TPreparedFile::SetMode(mode_t mode) {
  return fd_.get() >= 0 && ::fchmod(fd_.get(), mode & 07777) == 0;
}

bool TPreparedFile::PlaceReplacing(const fs::path& target, TError* error) {
  // fd_ is -1 once a place call has succeeded, so a second place fails.
  if (fd_.get() < 0) return Fail(error, "file placed already: " + target.string());
  if (tempName_.empty()) {
    // Replacing needs a name to rename; it exists only for this instant.
    tempName_ = LinkUnderTemporaryName();
    if (tempName_.empty()) return FailOn(error, "cannot name the new file for", target);
  }
  // On failure the destructor removes the temporary name.
  if (::rename(tempName_.c_str(), target.c_str()) != 0) return FailOn(error, "cannot rename over", target);
  tempName_.clear();
  // Closing also releases the lock taken in PrepareFileBeside.
  fd_.Close();
  // A failed folder sync does not fail the placement.
  SyncFolder(FolderOf(target));
  return true;
}

// Both branches fail when the target already exists, so an existing file is never replaced.
bool TPreparedFile::PlaceNew(const fs::path& target, TError* error) {
  if (fd_.get() < 0) return Fail(error, "file placed already: " + target.string());
  if (tempName_.empty()) {
    // Linking fails with EEXIST when the name is taken, a dangling link included.
    if (::linkat(AT_FDCWD, ProcFdPath(fd_.get()).c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0)
      return FailOn(error, "cannot name", target);
  } else {
    if (!RenameNoReplace(tempName_, target, error)) return false;
    tempName_.clear();
  }
  fd_.Close();
  SyncFolder(FolderOf(target));
  return true;
}

std::optional<TPreparedFile> PrepareFileBeside(const fs::path& target, std::string_view bytes,
                                               TError* error) {
  const fs::path folder = FolderOf(target);
  TFileHandle fd;
  fs::path tempName;
  if (UnnamedFilesLinkable())
    fd = TFileHandle(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  // Also reached when the O_TMPFILE open fails.
  if (fd.get() < 0) {
    // The file system keeps no unnamed files: one recognisable name instead.
    std::string name = (folder / ".qv-XXXXXX.tmp").string();
    // The suffix length tells mkostemps where the six X characters end.
    fd = TFileHandle(::mkostemps(name.data(), static_cast<int>(kTempSuffix.size()), O_CLOEXEC));
    if (fd.get() < 0) {
      FailOn(error, "cannot create a file in", folder);
      return std::nullopt;
    }
    tempName = name;
    // mkostemps makes the file private; give it the mode a plain create would.
    ::fchmod(fd.get(), 0666 & ~CurrentUmask());
  }
  // Held while the file is written and named: the start-up sweep leaves it alone.
  ::flock(fd.get(), LOCK_EX);
  // Built before writing, so a failed write returns and the destructor removes any temporary name.
  TPreparedFile file(std::move(fd), folder, std::move(tempName));
  // Synced before any name is given, so the target never names partial content.
  if (!WriteAll(file.fd_.get(), bytes) || ::fsync(file.fd_.get()) != 0) {
    FailOn(error, "cannot write", target);
    return std::nullopt;
  }
  return file;
}

// The folder is synced so the rename itself survives a crash.
bool RenameReplacing(const fs::path& from, const fs::path& to, TError* error) {
  if (::rename(from.c_str(), to.c_str()) != 0) return FailOn(error, "cannot rename", from);
  SyncFolder(FolderOf(to));
  return true;
}

bool RenameNoReplace(const fs::path& from, const fs::path& to, TError* error) {
  // RENAME_NOREPLACE fails with EEXIST when the destination exists.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    // Only EINVAL and ENOSYS, which mean the flag is not supported, fall back; other errors fail.
    if (errno != EINVAL && errno != ENOSYS) return FailOn(error, "cannot rename", from);
    // The file system cannot rename without replacing: a hard link fails
    // when the name is taken, then the old name is dropped.
    if (::link(from.c_str(), to.c_str()) != 0) return FailOn(error, "cannot rename", from);
    ::unlink(from.c_str());
  }
  SyncFolder(FolderOf(to));
  return true;
}

// Replaces target with the complete bytes or leaves it as it was.
bool WriteFileSafely(const fs::path& target, std::string_view bytes, TError* error) {
  std::optional<TPreparedFile> file = PrepareFileBeside(target, bytes, error);
  return file && file->PlaceReplacing(target, error);
}

// Fails when target already exists.
bool WriteNewFile(const fs::path& target, std::string_view bytes, TError* error) {
  std::optional<TPreparedFile> file = PrepareFileBeside(target, bytes, error);
  return file && file->PlaceNew(target, error);
}

// Example: stem "log" and ext ".txt" try "log.txt", then "log_2.txt", "log_3.txt" and so on up to
// n 99999. moved holds the last name tried, and any error other than a taken name stops at once.
bool MoveAsideUnique(const fs::path& path, const std::string& stem, const std::string& ext, fs::path& moved,
                     TError* error) {
  const fs::path folder = FolderOf(path);
  for (int n = 1; n < 100000; ++n) {
    moved = folder / (n == 1 ? stem + ext : stem + "_" + DecimalText(n) + ext);
    TError renamed;
    if (RenameNoReplace(path, moved, &renamed)) return true;
    if (renamed.code != EEXIST) return FailErrno(error, "cannot move aside " + path.string(), renamed.code);
  }
  return Fail(error, "no free name for " + path.string());
}

bool SyncFolder(const fs::path& folder) {
  // O_DIRECTORY makes the open fail unless folder is a directory.
  TFileHandle fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

// Sweeps the folder and each of its direct subfolders, one level deep, skipping linked folders;
// returns the number of files removed.
int RemoveStaleTemporaryFiles(const fs::path& folder) {
  int removed = SweepFolder(folder);
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code statError;
    if (it->is_directory(statError) && !it->is_symlink(statError)) removed += SweepFolder(it->path());
  }
  return removed;
}

}  // namespace qv
