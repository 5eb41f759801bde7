#pragma once
// Imports of a history file from elsewhere: this program's own format (.DAT)
// or the other program's 20-byte records (.INF). An import replaces
// HistoryEntries until the next load of "history.dat"; the file itself,
// GamesPerMode and the high scores stay as they are. A refused file leaves
// the list as it was.

#include <cstdint>
#include <filesystem>

#include "history/HistoryFile.h"

namespace qv {

constexpr size_t kCloneRecordSize = 20;
constexpr size_t kCloneTrailerSize = 15;

// Dispatches a file the user chose by its name: refuses the configuration
// file, imports ".DAT" and ".INF", refuses anything else. A file that does
// not exist is ignored silently.
void ImportExternalHistoryFile(const std::filesystem::path& path);

// Replaces HistoryEntries by the games of an ".INF" file.
void ImportCloneHistoryFile(const std::filesystem::path& path);

// The entry of one 20-byte record (its 3BV per second set).
THistoryEntry DecodeCloneRecord(const uint8_t* record);

}  // namespace qv
