#pragma once
// Files that hold user data.
//
// Reading: every file the program reads is opened here, without blocking
// (a named pipe or a device never stalls the program) and without leaking the
// descriptor into child processes, and checked before a byte is read: only a
// regular file within the reader's bound is read. A refusal says why.
//
// Writing: a file that replaces another is written unnamed (or, where the
// file system cannot, under one recognisable temporary name), flushed to the
// disk and only then given its name in one step, so a failure or a crash
// never leaves a partial file under the target's name. Temporary names that a
// crash left behind are removed at start-up. A copy moved aside never
// overwrites an earlier one.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Error.h"

namespace qv {

enum class TReadStatus : uint8_t {
  Ok,
  Missing,     // no entry of that name
  TooBig,      // a regular file above the reader's bound
  NotRegular,  // a folder, named pipe, device, socket or a link to one
  Failed,      // cannot be opened or read (permission, link loop, I/O error)
};

// An open file descriptor, closed with the object.
class TFileHandle {
 public:
  TFileHandle() = default;
  explicit TFileHandle(int fd) : fd_(fd) {}
  ~TFileHandle();
  TFileHandle(TFileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  TFileHandle& operator=(TFileHandle&& other) noexcept;
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  int get() const { return fd_; }
  // Closes now and tells whether the close succeeded.
  bool Close();

 private:
  int fd_ = -1;
};

// A file opened for reading and checked: on Ok, fd is open on a regular file
// of size bytes (at most the bound); otherwise error says why it was refused.
struct TOpenedFile {
  TReadStatus status = TReadStatus::Missing;
  TFileHandle fd;
  uint64_t size = 0;
  uid_t owner = 0;
  mode_t mode = 0;
  TError error;
};

// Where OpenForReading looks: a path relative to an open folder (-1: as the
// path says), and whether a link as its last part is followed.
struct TOpenPlace {
  int folderFd = -1;
  bool followLinks = true;
};
// Opens path without blocking and refuses anything that is not a regular
// file or whose size is above maxBytes.
TOpenedFile OpenForReading(const std::filesystem::path& path, uint64_t maxBytes, TOpenPlace place = {});

// A file read into memory; Bytes is std::string or std::vector<uint8_t>.
template <class Bytes>
struct TFileRead {
  TReadStatus status = TReadStatus::Missing;
  Bytes bytes;
  TError error;  // why the file was not read
};

// A byte buffer that a reader keeps from one read to the next. Growing it
// leaves the new bytes as they are (the read fills them), and shrinking keeps
// the storage: a file read again into the same buffer is neither allocated
// nor cleared first, it is only copied in.
class TReadBuffer {
 public:
  const uint8_t* data() const { return data_.get(); }
  uint8_t* data() { return data_.get(); }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  // Sets the size; beyond the capacity the kept bytes move to larger storage.
  void resize(size_t n);
  void clear() { size_ = 0; }
  std::span<const uint8_t> Bytes() const { return {data(), size_}; }
  std::string_view View() const { return {reinterpret_cast<const char*>(data()), size_}; }

 private:
  std::unique_ptr<uint8_t[]> data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// Reads a regular file whole; a file above maxBytes is TooBig and not read.
template <class Bytes>
TFileRead<Bytes> ReadWholeFile(const std::filesystem::path& path, uint64_t maxBytes);
// Reads at most the first maxBytes of a regular file of any size.
template <class Bytes>
TFileRead<Bytes> ReadFileHead(const std::filesystem::path& path, uint64_t maxBytes);

// The same into a buffer the caller keeps: on Ok it holds the file's bytes,
// otherwise it is empty; error (when given) says why the file was not read.
TReadStatus ReadWholeFileInto(const std::filesystem::path& path, uint64_t maxBytes, TReadBuffer& bytes,
                              TError* error = nullptr);
TReadStatus ReadFileHeadInto(const std::filesystem::path& path, uint64_t maxBytes, TReadBuffer& bytes,
                             TError* error = nullptr);

// The bytes of a byte buffer, for the writers below.
inline std::string_view ByteView(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The one pattern of temporary names: ".qv-" + six characters + ".tmp".
bool IsTemporaryFileName(std::string_view name);

// A new file, written and flushed, that has no name of its own yet. It lives
// unnamed (O_TMPFILE) where the file system allows, else under a temporary
// name of the pattern above, locked while this object lives. Destroying it
// before it is placed leaves nothing behind.
class TPreparedFile {
 public:
  TPreparedFile(TPreparedFile&& other) noexcept;
  TPreparedFile& operator=(TPreparedFile&&) = delete;
  TPreparedFile(const TPreparedFile&) = delete;
  ~TPreparedFile();

  // Gives the file the permission bits (those of the file it replaces).
  bool SetMode(mode_t mode);
  // Gives the file the target's name, replacing what is there; the folder is
  // flushed. false (and the target untouched) on failure.
  bool PlaceReplacing(const std::filesystem::path& target, TError* error = nullptr);
  // Gives the file the target's name only when no entry has it (code EEXIST
  // when one has); the folder is flushed.
  bool PlaceNew(const std::filesystem::path& target, TError* error = nullptr);

 private:
  friend std::optional<TPreparedFile> PrepareFileBeside(const std::filesystem::path&, std::string_view,
                                                        TError*);
  TPreparedFile(TFileHandle fd, std::filesystem::path folder, std::filesystem::path tempName);
  // A name for the unnamed file under the temporary pattern; empty on failure.
  std::filesystem::path LinkUnderTemporaryName();

  TFileHandle fd_;
  std::filesystem::path folder_;
  std::filesystem::path tempName_;  // empty while unnamed; cleared once placed
};

// Writes bytes to a new file in the target's folder and flushes it; nothing
// (and no file) on failure, with the reason in error when given.
std::optional<TPreparedFile> PrepareFileBeside(const std::filesystem::path& target, std::string_view bytes,
                                               TError* error = nullptr);

// Renames from over to (replacing it) and flushes the folder; false on failure.
bool RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                     TError* error = nullptr);
// Renames from to to only when to does not exist yet (code EEXIST when it
// does) and flushes the folder; false otherwise.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                     TError* error = nullptr);
// Prepares the file and places it over the target.
bool WriteFileSafely(const std::filesystem::path& target, std::string_view bytes, TError* error = nullptr);
// Prepares the file and places it under a name no entry has yet (code
// EEXIST when one has it).
bool WriteNewFile(const std::filesystem::path& target, std::string_view bytes, TError* error = nullptr);

// Renames path to stem + ext in its folder; when that name is taken, to
// stem + "_2" + ext, stem + "_3" + ext, ... The chosen path is returned in moved.
bool MoveAsideUnique(const std::filesystem::path& path, const std::string& stem, const std::string& ext,
                     std::filesystem::path& moved, TError* error = nullptr);

// Flushes a folder's entries (new names, renames) to the disk.
bool SyncFolder(const std::filesystem::path& folder);

// Removes the temporary files that an interrupted write left in the folder
// and in its sub-folders one level down (links are not followed). A file
// that a running write still holds is left alone. Returns how many went.
int RemoveStaleTemporaryFiles(const std::filesystem::path& folder);

}  // namespace qv
