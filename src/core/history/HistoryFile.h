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

// The games, oldest first, then the end entry; every entry after it is zero.
extern std::array<THistoryEntry, kHistoryCapacity + 1> HistoryEntries;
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

// Checksum of a record's first 12 bytes: high byte, low byte.
std::array<uint8_t, 2> HistoryRecordChecksum(std::span<const uint8_t, 12> bytes);

// The eleven marker records of the file header, in order.
const std::array<THistoryFileRecord, 11>& HistoryMarkerRecords();
bool IsHistoryMarker(const uint8_t* record);

// The checksummed file record of an entry, and the entry of a record.
THistoryFileRecord EncodeHistoryRecord(const THistoryEntry& entry);
THistoryEntry DecodeHistoryRecord(const uint8_t* record);
// The entry of a record without its 3BV per second (left 0).
THistoryEntry DecodeHistoryFields(const uint8_t* record);
// Whether the record's stored checksum is the checksum of its first 12 bytes.
bool HasValidChecksum(const uint8_t* record);

// Whether the date, time, clock and level of a decoded entry are possible.
bool IsPossibleHistoryEntry(const THistoryEntry& entry);

// Sets BBBVSWhole and BBBVSHundredths from BBBV and the clock, exactly and
// truncated; a clock of 1.00 or less gives 0,00, a rate above 255 gives 255,99.
void SetEntry3bvs(THistoryEntry& entry);

// Whether a file is a valid history file (missing, wrong size, bad checksum
// or unreadable: false). A wrong size is reported to the user.
bool IsValidHistoryFile(const std::filesystem::path& path);

// A history file read whole and tested.
enum class THistoryFileState : uint8_t { Missing, Unreadable, Corrupt, Valid };
struct THistoryFileImage {
  THistoryFileState state = THistoryFileState::Missing;
  std::vector<uint8_t> bytes;  // the file's bytes unless missing or unreadable
  std::string error;           // why it could not be read
};
THistoryFileImage ReadHistoryImage(const std::filesystem::path& path, bool reportWrongSize);
bool CheckHistoryFile();

// Appends the finished game to "history.dat" (when doHistoryLog is set).
// Crash-safe: the file is replaced through "history.tmp"; on any failure the
// file stays as it was and the user is told. True when the game was written.
bool AppendHistoryRecord();
// Appends the finished game to HistoryEntries (unless the list is full).
void AppendHistoryEntry();
// Rebuilds HistoryEntries and GamesPerMode from "history.dat"; recovers a
// leftover "history.tmp", moves a corrupt file aside, leaves an unreadable one.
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
// Adds one decoded record to a fill: an impossible one is skipped, a possible
// one counts for its mode and is listed while the list has room.
void AddDecodedEntry(THistoryDecodeCounts& counts, const THistoryEntry& e);
// Logs the skipped and overflowing records of a fill.
void LogHistoryDecodeCounts(const THistoryDecodeCounts& counts, const std::string& source);

// Index of the end entry (at most kHistoryCapacity).
uint32_t HistoryEndIndex();
// Zeroes HistoryEntries.
void ClearHistoryEntries();
// Zeroes the entries from index `from` up to the end entry. Every writer keeps
// the entries after the end entry zero, so this leaves the whole list from
// `from` on zero while writing only the pages that held games.
void ZeroHistoryFrom(uint32_t from);

// Paths of the history files in the program folder.
std::filesystem::path HistoryFilePath();
std::filesystem::path HistoryTempPath();

}  // namespace qv
