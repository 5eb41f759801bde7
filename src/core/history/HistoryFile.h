#pragma once
// The history of won games: the record file "history.dat" (14-byte records
// with a checksum each, after an optional header of marker records) and the
// in-memory list HistoryEntries every statistics view reads.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/ZeroFill.h"

namespace qv {

// One won game in memory. Day 0 marks the end of the list.
struct THistoryEntry {
  uint8_t Day = 0;
  uint8_t Month = 0;
  uint16_t Year = 0;
  uint8_t Hour = 0;
  uint8_t Minute = 0;
  uint8_t Second = 0;
  uint16_t Seconds = 0;  // game clock as it stopped (starts at 1.00)
  uint8_t Hundredths = 0;
  uint16_t BBBV = 0;
  uint8_t BBBVSWhole = 0;
  uint8_t BBBVSHundredths = 0;
  uint8_t Mode = 0;   // 0 beginner, 1 intermediate, 2 expert
  uint8_t Style = 0;  // 1 flagging, 0 non-flagging
  bool operator==(const THistoryEntry&) const = default;
};

// Most games the list holds; also the "not found" index of the queries.
constexpr uint32_t kHistoryCapacity = 262144;
constexpr size_t kHistoryRecordSize = 14;
// A history file above this size is not a file this program wrote.
constexpr uint64_t kMaxHistoryFileBytes = 256ull << 20;

using THistoryFileRecord = std::array<uint8_t, kHistoryRecordSize>;

// Reads the games of the last load into HistoryEntries (THistoryList).
void ListPendingHistory();

// The games, oldest first, then the end entry; every entry after it is zero.
// A load checks the file and counts its games; the games themselves are read
// into the list the first time anything reads it, from the very file version
// the load checked. Start-up so touches none of the list's 4.7 MB, and a
// session that never reads its history never holds it.
class THistoryList {
 public:
  using TEntries = std::array<THistoryEntry, kHistoryCapacity + 1>;
  // The entries, with the games of a load read in first; once they are in,
  // the check costs one well-predicted branch per access.
  TEntries& Listed() {
    if (pending_) [[unlikely]]
      ListPendingHistory();
    return entries_;
  }
  THistoryEntry& operator[](size_t i) { return Listed()[i]; }
  TEntries::iterator begin() { return Listed().begin(); }
  TEntries::iterator end() { return Listed().end(); }
  // The entries as they stand, without reading a load's games: for the
  // writers that replace the whole list and for the reading itself.
  TEntries& Stored() { return entries_; }
  // Whether a load's games are still to be read in.
  bool Pending() const { return pending_; }
  void SetPending(bool pending) { pending_ = pending; }

 private:
  TEntries entries_{};
  bool pending_ = false;
};
extern QV_ZEROED THistoryList HistoryEntries;
// Won games per level (beginner, intermediate, expert).
extern std::array<uint32_t, 3> GamesPerMode;
// Bumped by every writer of HistoryEntries; the top-list index watches it.
extern uint64_t HistoryRevision;

// Writers of HistoryEntries outside this module call this after a change.
inline void NoteHistoryChanged() {
  ++HistoryRevision;
}

// The game AppendHistoryEntry added last and the revision that added it: an
// index whose revision is the one before may add that game to what it holds
// instead of reading the whole list again.
struct THistoryAppend {
  uint64_t revision = 0;
  uint32_t index = 0;
};
extern THistoryAppend LastHistoryAppend;

// The eleven marker records of the file header, in order.
const std::array<THistoryFileRecord, 11>& HistoryMarkerRecords();
// Whether a record's first 12 bytes are the marker text of that index.
bool IsHistoryMarkerText(const uint8_t* record, size_t marker);
// The checksummed file record of an entry, and the entry of a record.
THistoryFileRecord EncodeHistoryRecord(const THistoryEntry& entry);
THistoryEntry DecodeHistoryRecord(const uint8_t* record);
// The entry of a record without its 3BV per second (left 0).
inline THistoryEntry DecodeHistoryFields(const uint8_t* b) {
  THistoryEntry e;
  e.Day = b[0] % 50;
  e.Mode = static_cast<uint8_t>(b[0] / 50 - 1);  // 255 for the bytes 0..49
  e.Month = static_cast<uint8_t>(b[11] - 129);
  e.Year = static_cast<uint16_t>(b[7] * 256 + b[1]);
  // The hour byte carries 100 for a non-flagging game; any other hundred
  // leaves an hour of 100 or more, which the plausibility test refuses.
  const bool nonFlagging = b[4] >= 100 && b[4] < 200;
  e.Style = nonFlagging ? 0 : 1;
  e.Hour = static_cast<uint8_t>(nonFlagging ? b[4] - 100 : b[4]);
  e.Minute = static_cast<uint8_t>(b[9] - 127);
  e.Second = static_cast<uint8_t>(b[5] - 123);
  e.Seconds = static_cast<uint16_t>(b[10] * 256 + b[6]);
  e.Hundredths = static_cast<uint8_t>(b[2] - 121);
  e.BBBV = static_cast<uint16_t>(b[3] * 256 + b[8]);
  return e;
}
// Whether the date, time, clock and level of a decoded entry are possible.
inline bool IsPossibleHistoryEntry(const THistoryEntry& e) {
  return e.Day >= 1 && e.Day <= 31 && e.Month >= 1 && e.Month <= 12 && e.Hour <= 23 && e.Minute <= 59 &&
         e.Second <= 59 && e.Hundredths <= 99 && e.Mode <= 2;
}

// Sets BBBVSWhole and BBBVSHundredths from BBBV and the clock, exactly and
// truncated; a clock of 1.00 or less gives 0,00, a rate above 255 gives 255,99.
inline void SetEntry3bvs(THistoryEntry& e) {
  // Elapsed time in hundredths: the clock minus its starting second.
  const int64_t elapsed = (int64_t{e.Seconds} - 1) * 100 + e.Hundredths;
  e.BBBVSWhole = 0;
  e.BBBVSHundredths = 0;
  if (elapsed <= 0) return;
  // The rate x 100, truncated; 65,535 x 10,000 and the elapsed time both fit
  // 32 bits, where the division is several times faster.
  const uint32_t scaled = uint32_t{e.BBBV} * 10000u / static_cast<uint32_t>(elapsed);
  if (scaled >= 25600) {
    e.BBBVSWhole = 255;
    e.BBBVSHundredths = 99;
    return;
  }
  e.BBBVSWhole = static_cast<uint8_t>(scaled / 100);
  e.BBBVSHundredths = static_cast<uint8_t>(scaled % 100);
}

// Whether a file is a valid history file (missing, wrong size, bad checksum
// or unreadable: false). A wrong size is reported to the user.
bool IsValidHistoryFile(const std::filesystem::path& path);

// A history file read whole and tested.
enum class THistoryFileState : uint8_t { Missing, Unreadable, Corrupt, Valid };
struct THistoryFileImage {
  THistoryFileState state = THistoryFileState::Missing;
  std::vector<uint8_t> bytes;  // the file's bytes unless missing or unreadable
  TError error;                // why it could not be read
};
THistoryFileImage ReadHistoryImage(const std::filesystem::path& path, bool reportWrongSize);
bool CheckHistoryFile();

// Appends the finished game to "history.dat" (when doHistoryLog is set).
// Crash-safe: the file is replaced through "history.tmp"; on any failure the
// file stays as it was and the user is told. True when the game was written.
// A game that could not be written is kept and written, in order, before the
// next game, or by WriteKeptHistoryRecords at shut-down.
bool AppendHistoryRecord();
// Writes the kept games to "history.dat" (at shut-down); when that fails the
// user is told they are lost. True when no game is left unwritten.
bool WriteKeptHistoryRecords();
// Appends the finished game to HistoryEntries (unless the list is full).
void AppendHistoryEntry();
// Rebuilds HistoryEntries and GamesPerMode from "history.dat"; recovers a
// leftover "history.tmp" and moves a corrupt or unreadable file aside, under
// the history lock (without it a valid file is listed, nothing repaired).
// When the list is still what the file listed last time (the same file
// version, no game added, nothing imported or cleared since), the file is not
// read again: only GamesPerMode is set back to the file's counts.
void LoadHistoryFile();

// Replaces HistoryEntries by the game records of a valid own-format byte
// image (markers dropped, impossible records skipped, at most 262,144 games).
// Gives the number of listed games; perMode counts every valid game record.
struct THistoryDecodeCounts {
  uint32_t listed = 0;
  uint32_t skipped = 0;
  uint32_t overflow = 0;
  std::array<uint32_t, 3> perMode{};
};
THistoryDecodeCounts FillHistoryFromRecords(std::span<const uint8_t> bytes);
// Counts one record of a fill by its PossibleRecordMode: an impossible one
// is skipped, a possible one counts for its mode. True when the list has room
// for it: its place is counts.listed, which the caller advances as it lists it.
inline bool CountDecodedMode(THistoryDecodeCounts& counts, uint8_t possibleMode) {
  if (possibleMode > 2) {
    ++counts.skipped;
    return false;
  }
  ++counts.perMode[possibleMode];
  if (counts.listed == kHistoryCapacity) {
    ++counts.overflow;
    return false;
  }
  return true;
}
// The same for a decoded entry.
inline bool CountDecodedEntry(THistoryDecodeCounts& counts, const THistoryEntry& e) {
  return CountDecodedMode(counts, IsPossibleHistoryEntry(e) ? e.Mode : uint8_t{3});
}
// Adds one decoded record to a fill: counted, and listed while the list has
// room.
void AddDecodedEntry(THistoryDecodeCounts& counts, const THistoryEntry& e);
// Logs the skipped and overflowing records of a fill.
void LogHistoryDecodeCounts(const THistoryDecodeCounts& counts, const std::string& source);

// Index of the end entry (at most kHistoryCapacity).
uint32_t HistoryEndIndex();
// Zeroes HistoryEntries, and forgets a load's games not read in yet.
void ClearHistoryEntries();
// Zeroes the entries from index `from` up to the end entry. Every writer keeps
// the entries after the end entry zero, so this leaves the whole list from
// `from` on zero while writing only the pages that held games.
// It works on the entries as stored: a load's games are not read in for it.
void ZeroHistoryFrom(uint32_t from);

// Paths of the history files in the program folder.
std::filesystem::path HistoryFilePath();
std::filesystem::path HistoryTempPath();

}  // namespace qv
