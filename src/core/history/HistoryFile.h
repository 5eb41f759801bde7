#pragma once
// The history of won games: the record file "history.dat" (14-byte records
// with a checksum each, after an optional header of marker records) and the
// in-memory list HistoryEntries every statistics view reads.

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/Error.h"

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
extern THistoryList HistoryEntries;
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
inline std::array<uint8_t, 2> HistoryRecordChecksum(std::span<const uint8_t, 12> bytes) {
#if defined(__SSE2__)
  // Every load checks every record: c x (c + 1) of all twelve bytes at once,
  // as 16-bit lanes multiplied and added in pairs (at most 2 x 65,280 each).
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi16(1);
  int32_t high = 0;
  std::memcpy(&high, bytes.data() + 8, 4);
  const __m128i low =
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes.data())), zero);
  const __m128i rest = _mm_unpacklo_epi8(_mm_cvtsi32_si128(high), zero);
  __m128i sum = _mm_add_epi32(_mm_madd_epi16(low, _mm_add_epi16(low, one)),
                              _mm_madd_epi16(rest, _mm_add_epi16(rest, one)));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
  const auto s = static_cast<uint32_t>(_mm_cvtsi128_si32(sum)) + 19;
#else
  uint32_t s = 19;
  for (const uint8_t c : bytes) s += uint32_t{c} * c + c;
#endif
  return {static_cast<uint8_t>((s >> 8) & 0xFF), static_cast<uint8_t>(s & 0xFF)};
}

// The eleven marker records of the file header, in order.
const std::array<THistoryFileRecord, 11>& HistoryMarkerRecords();
// Whether a record's first 12 bytes are the marker text of that index.
bool IsHistoryMarkerText(const uint8_t* record, size_t marker);
// Whether a record's first 12 bytes are one of the marker texts. Loads ask
// this of every record: the markers begin with eleven different bytes, so
// the first byte names the one marker a record can be.
inline bool IsHistoryMarker(const uint8_t* record) {
  static constexpr std::array<uint8_t, 256> kMarkerByFirstByte = [] {
    std::array<uint8_t, 256> t{};
    uint8_t index = 0;
    for (const char c : {'Q', 'B', 'J', 'D', 'T', 'W', 'M', 'N', 'F', 'H', 'Y'})
      t[static_cast<uint8_t>(c)] = ++index;
    return t;
  }();
  const uint8_t m = kMarkerByFirstByte[record[0]];
  return m != 0 && IsHistoryMarkerText(record, m - 1u);
}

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
// The level of a game record whose decoded entry IsPossibleHistoryEntry
// accepts, read from its bytes without decoding them; 3 for any other record.
// A load asks this of every record of the file.
inline uint8_t PossibleRecordMode(const uint8_t* b) {
  // Byte 0 is (level + 1) x 50 + day: a level 0..2 and a day 1..31.
  static constexpr std::array<uint8_t, 256> kModeOfFirstByte = [] {
    std::array<uint8_t, 256> t{};
    for (unsigned v = 0; v < 256; ++v)
      t[v] = static_cast<uint8_t>(v >= 50 && v < 200 && v % 50 >= 1 && v % 50 <= 31 ? v / 50 - 1 : 3);
    return t;
  }();
  const auto within = [](uint8_t v, uint8_t low, uint8_t high) {
    return static_cast<uint8_t>(v - low) <= high - low;
  };
  const bool possible = within(b[11], 130, 141)            // month 1..12
                        && b[4] < 200 && b[4] % 100 <= 23  // hour, with the style's hundred
                        && within(b[9], 127, 186)          // minute
                        && within(b[5], 123, 182)          // second
                        && within(b[2], 121, 220);         // hundredths
  return possible ? kModeOfFirstByte[b[0]] : 3;
}

// Whether the record's stored checksum is the checksum of its first 12 bytes.
inline bool HasValidChecksum(const uint8_t* record) {
  const auto sum = HistoryRecordChecksum(std::span<const uint8_t, 12>(record, 12));
  return sum[0] == record[12] && sum[1] == record[13];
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
