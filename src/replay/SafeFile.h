#pragma once
// Writing files that replace user data: the bytes go to a temporary file in
// the target's folder, are flushed to the disk and renamed over the target,
// so a failure never leaves a partial file under the target's name.

#include <filesystem>
#include <optional>
#include <string_view>

namespace qv {

// Writes, flushes and closes a new temporary file beside the target; its
// path, or nothing (and no file) on failure.
std::optional<std::filesystem::path> WriteTempBeside(const std::filesystem::path& target,
                                                     std::string_view bytes);
// Renames from over to (replacing it) and flushes the folder; false on failure.
bool RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to);
// Both steps; the temporary file is removed when the rename fails.
bool WriteFileSafely(const std::filesystem::path& target, std::string_view bytes);

}  // namespace qv

namespace qv {
// Renames from to to only when to does not exist yet; false otherwise.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);
}  // namespace qv
