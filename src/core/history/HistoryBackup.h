#pragma once
// The history file commands of the statistics window: a backup copy under a
// name the player chose, the restore of a history file chosen by the player,
// and the clearing of the history. Restore and clear first keep the current
// "history.dat" as a backup copy beside it (never over an earlier copy) and
// replace the file only after that copy is safely on disk.

#include <filesystem>
#include <string>

#include "base/Error.h"
#include "base/Seams.h"

namespace qv {

// "history_backup_14h5m9s-3d7m2005y.dat": the name offered by Backup and
// used by Clear for the copy of the old file.
std::string HistoryBackupName(const TSystemTime& t);
// "history_backup_14-5-9_3-7-2005.dat": the copy Restore keeps.
std::string RestoreBackupName(const TSystemTime& t);

enum class THistoryCommandState : uint8_t { Done, Refused, Failed };
struct THistoryCommandResult {
  THistoryCommandState state = THistoryCommandState::Done;
  TError error;                // why it failed or was refused
  std::filesystem::path kept;  // the backup copy of the old file (empty: there was no file)
};

// Copies "history.dat" to target, replacing a file there (the caller asked
// the player first).
THistoryCommandResult BackupHistoryTo(const std::filesystem::path& target);
// Replaces "history.dat" by a valid history file. The configuration file
// and invalid files are refused before anything changes (a wrong size is
// told to the player by the validity test).
THistoryCommandResult RestoreHistoryFrom(const std::filesystem::path& chosen);
// Keeps the old file as a backup copy, leaves an empty "history.dat" and
// empties the list.
THistoryCommandResult ClearHistory();

}  // namespace qv
