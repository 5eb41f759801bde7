// The history record codec, the 3BV per second of an entry and the fill of
// HistoryEntries from a file image.
#include <algorithm>
#include <cstring>

#include "history/HistoryFile.h"

#include "base/DebugProtocol.h"
#include "base/Decimal.h"
#include "base/FData.h"
#include "base/ZeroFill.h"
#include "history/HistoryRecordCheck.h"
#include "history/HistoryScan.h"

namespace qv {

QV_ZEROED THistoryList HistoryEntries;
std::array<uint32_t, 3> GamesPerMode{};
uint64_t HistoryRevision = 0;
QV_SHARED_ZERO(HistoryEntries);
QV_SHARED(GamesPerMode);
THistoryAppend LastHistoryAppend;
QV_SHARED(LastHistoryAppend);

namespace {

// The revision only grows: an emptied list is a new revision to every cache.
void NewHistoryRevision() {
  ++HistoryRevision;
}
QV_SHARED_RESET_OF(NewHistoryRevision, HistoryRevision);

}  // namespace

// Built once, on the first call. Each marker is 12 text bytes followed by their two-byte checksum,
// the same as EncodeHistoryRecord gives a game record, so markers pass the per-record checksum
// test.
const std::array<THistoryFileRecord, 11>& HistoryMarkerRecords() {
  static const std::array<THistoryFileRecord, 11> markers = [] {
    static const char* const texts[11] = {"QaZuMiRoTeKa",
                                          "BoFeLuWiNaPo",
                                          "JiHaSeVoCuMe",
                                          "DuGiRaXePoLi",
                                          "ToNeBaKuFiZo",
                                          "WeLoPiDaGuSe",
                                          "MaCoTuHiRePa",
                                          "NiBuGoLeSaKo",
                                          "FaPeDiMuVoRu",
                                          "HoKiWaJeLuTi",
                                          "YeSoVa\x02\x05\x09\x11\x1A*"};
    std::array<THistoryFileRecord, 11> out{};
    for (size_t i = 0; i < 11; ++i) {
      // Each text has exactly 12 characters, so its terminator is not copied.
      std::memcpy(out[i].data(), texts[i], 12);
      const auto sum = HistoryRecordChecksum(std::span<const uint8_t, 12>(out[i].data(), 12));
      out[i][12] = sum[0];
      out[i][13] = sum[1];
    }
    return out;
  }();
  return markers;
}

// Only the text is compared, not the checksum. `marker` must be below 11, since the index is not
// checked.
bool IsHistoryMarkerText(const uint8_t* record, size_t marker) {
  return std::memcmp(HistoryMarkerRecords()[marker].data(), record, 12) == 0;
}

// Expert (Mode 2) on day 17 gives r[0] = 3×50+17 = 167, which decodes back as 167 % 50 = 17 and
// 167/50−1 = 2. A non-flagging game at hour 14 gives r[4] = 114. Each two-byte field is split
// across positions that are not adjacent.
THistoryFileRecord EncodeHistoryRecord(const THistoryEntry& e) {
  auto byte = [](unsigned v) { return static_cast<uint8_t>(v & 0xFF); };
  THistoryFileRecord r{};
  r[0] = byte((e.Mode + 1u) * 50u + e.Day);
  r[1] = byte(e.Year);
  r[2] = byte(e.Hundredths + 121u);
  r[3] = byte(e.BBBV >> 8);
  r[4] = byte(e.Hour + (e.Style == 0 ? 100u : 0u));
  r[5] = byte(e.Second + 123u);
  r[6] = byte(e.Seconds);
  r[7] = byte(e.Year >> 8);
  r[8] = byte(e.BBBV);
  r[9] = byte(e.Minute + 127u);
  r[10] = byte(e.Seconds >> 8);
  r[11] = byte(e.Month + 129u);
  const auto sum = HistoryRecordChecksum(std::span<const uint8_t, 12>(r.data(), 12));
  r[12] = sum[0];
  r[13] = sum[1];
  return r;
}

// The 3BV per second is not stored in the record; it is recomputed from BBBV and the clock.
THistoryEntry DecodeHistoryRecord(const uint8_t* b) {
  THistoryEntry e = DecodeHistoryFields(b);
  SetEntry3bvs(e);
  return e;
}

// Going through Listed() reads a load's pending games first. The scan stops at the first Day 0, or
// at kHistoryCapacity when the list is full.
uint32_t HistoryEndIndex() {
  const THistoryList::TEntries& entries = HistoryEntries.Listed();
  uint32_t i = 0;
  while (i < kHistoryCapacity && entries[i].Day != 0) ++i;
  return i;
}

void ClearHistoryEntries() {
  // The pending flag is dropped first; otherwise the next access through Listed() would read the
  // load's games back over the cleared list.
  DropPendingHistory();
  QV_ZERO_STATIC_STORE(HistoryEntries);
  NoteHistoryChanged();
}

void ZeroHistoryFrom(uint32_t from) {
  // `from` must not exceed kHistoryCapacity. A `from` past the end entry zeroes nothing.
  THistoryList::TEntries& entries = HistoryEntries.Stored();
  uint32_t end = from;
  while (end < kHistoryCapacity && entries[end].Day != 0) ++end;
  std::fill(entries.begin() + from, entries.begin() + end, THistoryEntry{});
}

THistoryDecodeCounts FillHistoryFromRecords(std::span<const uint8_t> bytes) {
  THistoryDecodeCounts counts;
  ClearHistoryEntries();
  // Markers are skipped wherever they occur, not only in the header. Bytes short of a full record
  // at the end are ignored.
  for (size_t at = 0; at + kHistoryRecordSize <= bytes.size(); at += kHistoryRecordSize) {
    const uint8_t* record = bytes.data() + at;
    if (IsHistoryMarker(record)) continue;
    AddDecodedEntry(counts, DecodeHistoryRecord(record));
  }
  return counts;
}

void AddDecodedEntry(THistoryDecodeCounts& counts, const THistoryEntry& e) {
  // The entry's slot is counts.listed before the increment. The clear at the start of a fill has
  // already dropped the pending games, so this access reads nothing in.
  if (CountDecodedEntry(counts, e)) HistoryEntries[counts.listed++] = e;
}

// Nothing is logged when both counts are zero.
void LogHistoryDecodeCounts(const THistoryDecodeCounts& counts, const std::string& source) {
  if (counts.skipped > 0)
    DebugLog(source + ": " + DecimalText(counts.skipped) + " records with impossible values skipped");
  if (counts.overflow > 0)
    DebugLog(source + ": history list full at " + DecimalText(kHistoryCapacity) + " games, " +
             DecimalText(counts.overflow) + " later games not listed");
}

}  // namespace qv
