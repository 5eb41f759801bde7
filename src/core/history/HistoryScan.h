#pragma once
// Reading "history.dat" for a load without holding the file in memory: a
// first pass checks every record's checksum and counts the games of each
// level; a second pass, when the list is first read, reads only the part of
// the file that holds the games the list can take and decodes them straight
// into HistoryEntries. The scan keeps the checked file open in between, so
// the second pass reads the version the first one checked, even after the
// file was replaced.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/SafeFile.h"
#include "history/HistoryFile.h"

namespace qv {

// One version of a file: writing it, replacing it or changing its times
// changes at least one field.
struct TFileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;
  bool operator==(const TFileStamp&) const = default;
};
// The stamp of the file at path; nothing when it cannot be examined.
std::optional<TFileStamp> StampOfFile(const std::filesystem::path& path);
// Whether a later write of the file could keep this stamp: its modification
// time is too close to now for the file system's clock to tell two writes
// apart.
bool IsStampTooRecent(const TFileStamp& stamp);

// A history file opened and checked by the first pass.
struct THistoryScan {
  THistoryFileState state = THistoryFileState::Missing;
  TError error;                 // why the file could not be read
  TFileHandle fd;               // open on the file while it is valid
  TFileStamp stamp;             // the file as it was opened
  THistoryDecodeCounts counts;  // over the whole file
  uint64_t listedBytes = 0;     // bytes from the start that hold the listed games
};

// Opens the file and checks it record by record; a wrong size is reported to
// the user. On Valid the counts say what a load will list.
THistoryScan ScanHistoryFile(const std::filesystem::path& path);

// Makes the games of a valid scan the list's content: they are read in (the
// rest of the list zeroed) when HistoryEntries is first read. A file changed
// in place after its scan ends the listing at the first record that no
// longer checks out (logged).
void ListScanWhenRead(THistoryScan&& scan);

// Forgets the games of a scan not read in yet: for the writers that replace
// the whole list.
void DropPendingHistory();

}  // namespace qv
