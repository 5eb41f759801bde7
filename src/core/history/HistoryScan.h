#pragma once
// Reading "history.dat" for a load without holding the file in memory: a
// first pass checks every record's checksum and counts the games of each
// level; a second pass, when the list is first read, reads only the part of
// the file that holds the games the list can take and decodes them straight
// into HistoryEntries. The scan keeps the checked file open in between, so
// the second pass reads the version the first one checked, even after the
// file was replaced.

#include <sys/types.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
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
// or its change time is too close to now for the clock it was taken from to
// tell two writes apart.
bool IsStampTooRecent(const TFileStamp& stamp);

// A history file opened and checked by the first pass.
struct THistoryScan {
  THistoryFileState state = THistoryFileState::Missing;
  TError error;                 // why the file could not be read
  TFileHandle fd;               // open on the file while it is valid
  TFileStamp stamp;             // the file as it was opened
  THistoryDecodeCounts counts;  // over the whole file
  uint64_t listedBytes = 0;     // bytes from the start that hold the listed games
  // A file written just before the scan could be written again without a new
  // time stamp: for such a file the scan sums HistoryRecordDigest over the
  // listed bytes, for the listing to compare. A later write of any other file
  // changes its stamp.
  bool digested = false;
  uint64_t listedDigest = 0;
};

// A digest of one record at its offset in the file, summed over the records:
// the listing tells by it whether it read the bytes the check read. Both
// halves of the record are mixed with its offset, so a changed record or
// records moved within the file change the sum (all but certainly).
inline uint64_t HistoryRecordDigest(const uint8_t* record, uint64_t offset) {
  uint64_t head = 0;
  uint64_t tail = 0;
  std::memcpy(&head, record, 8);
  std::memcpy(&tail, record + 6, 8);
  head = (head ^ offset) * 0x9E3779B97F4A7C15ull;
  // Records lie 14 bytes apart: each of 64 records in a row turns its tail
  // by another amount.
  return (head ^ (head >> 29)) + std::rotl(tail, static_cast<int>((offset >> 1) & 63));
}

// Opens the file and checks it record by record; a wrong size is reported to
// the user. On Valid the counts say what a load will list.
THistoryScan ScanHistoryFile(const std::filesystem::path& path);

// Makes the games of a valid scan the list's content: they are read in (the
// rest of the list zeroed) when HistoryEntries is first read. When the bytes
// read then are not the ones the scan checked (the file was changed in
// place), LoadChangedHistoryAgain loads the file again.
void ListScanWhenRead(THistoryScan&& scan);

// Called when a scan's games could not be listed as checked: empties the list,
// takes the games the scan counted (counted) off GamesPerMode, and, when
// reload is set, loads the file again as a load does (a damaged file moved
// aside, the player told), the wins counted since the scan kept in the
// counters. Without reload the list stays empty.
void LoadChangedHistoryAgain(const std::array<uint32_t, 3>& counted, bool reload);

// Forgets the games of a scan not read in yet: for the writers that replace
// the whole list.
void DropPendingHistory();

}  // namespace qv
