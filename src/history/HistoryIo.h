#pragma once
// File primitives of the history: whole-file reads, durable replacement
// through a temporary file, and moving a damaged file aside under a name
// that never overwrites an earlier copy.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qv {

enum class TReadStatus : uint8_t { Ok, Missing, Unreadable };

struct TFileBytes {
  TReadStatus status = TReadStatus::Missing;
  std::vector<uint8_t> bytes;
  std::string error;  // why an unreadable file could not be read
};

// Reads the whole file into memory. Files above maxBytes count as unreadable.
TFileBytes ReadWholeFile(const std::filesystem::path& path, uint64_t maxBytes);

// Writes bytes to temp (created or emptied) and flushes it to disk.
// On failure the temporary file is removed and the reason is returned.
bool WriteFileSynced(const std::filesystem::path& temp, const std::vector<uint8_t>& bytes,
                     std::string& error);

// Renames from over to and flushes the folder so the new name is on disk.
bool RenameSynced(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);

// Renames path to stem + ext in the same folder; when that name is taken,
// stem + "_2" + ext, stem + "_3" + ext, ... The chosen path is returned in moved.
bool MoveAsideUnique(const std::filesystem::path& path, const std::string& stem, const std::string& ext,
                     std::filesystem::path& moved, std::string& error);

// A number in plain decimal, independent of the locale.
std::string DecimalText(uint64_t value);

// Flushes a folder's entries (new names, renames) to disk.
bool SyncFolder(const std::filesystem::path& folder);

}  // namespace qv
