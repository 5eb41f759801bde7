#pragma once
// Files that hold user data. Reads are bounded and say why they failed.
// Writes that replace a file go to a temporary file in the target's folder,
// are flushed to the disk and renamed over the target, so a failure never
// leaves a partial file under the target's name. A copy moved aside never
// overwrites an earlier one.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class TReadStatus : uint8_t { Ok, Missing, TooBig, Failed };

// A file read into memory; Bytes is std::string or std::vector<uint8_t>.
template <class Bytes>
struct TFileRead {
  TReadStatus status = TReadStatus::Missing;
  Bytes bytes;
  std::string error;  // why the file was not read
};

// Reads a regular file whole; a file above maxBytes is TooBig and not read.
// Anything else that is not a regular file, or fails to read, is Failed.
template <class Bytes>
TFileRead<Bytes> ReadWholeFile(const std::filesystem::path& path, uint64_t maxBytes);
// Reads at most the first maxBytes of a regular file; never TooBig.
template <class Bytes>
TFileRead<Bytes> ReadFileHead(const std::filesystem::path& path, uint64_t maxBytes);

// The bytes of a byte buffer, for the writers below.
inline std::string_view ByteView(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Creates or empties file, writes bytes and flushes them to the disk. On
// failure the file is removed and, when error is given, the reason told.
bool WriteFileSynced(const std::filesystem::path& file, std::string_view bytes, std::string* error = nullptr);
// Writes, flushes and closes a new temporary file beside the target; its
// path, or nothing (and no file) on failure.
std::optional<std::filesystem::path> WriteTempBeside(const std::filesystem::path& target,
                                                     std::string_view bytes);
// Renames from over to (replacing it) and flushes the folder; false on failure.
bool RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::string* error = nullptr);
// Renames from to to only when to does not exist yet (errno EEXIST when it
// does) and flushes the folder; false otherwise.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);
// Both steps; the temporary file is removed when the rename fails.
bool WriteFileSafely(const std::filesystem::path& target, std::string_view bytes);
// The same through a temporary file of a fixed name (created or emptied).
bool WriteFileSafely(const std::filesystem::path& target, std::string_view bytes,
                     const std::filesystem::path& temp);

// Renames path to stem + ext in its folder; when that name is taken, to
// stem + "_2" + ext, stem + "_3" + ext, ... The chosen path is returned in moved.
bool MoveAsideUnique(const std::filesystem::path& path, const std::string& stem, const std::string& ext,
                     std::filesystem::path& moved, std::string& error);

// Flushes a folder's entries (new names, renames) to the disk.
bool SyncFolder(const std::filesystem::path& folder);

}  // namespace qv
