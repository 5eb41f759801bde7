#include "history/HistoryScan.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/Decimal.h"
#include "base/FCap.h"
#include "base/FData.h"
#include "history/HistoryLock.h"
#include "history/HistoryRecordCheck.h"

namespace qv {
namespace {

// Records read per system call: small enough to stay in the processor's
// cache, large enough that the calls cost nothing.
constexpr size_t kChunkBytes = 4096 * kHistoryRecordSize;

// A write within this time of the file's last one may keep its modification
// time (file systems store times in steps of up to two seconds). A write
// later than that always changes it.
constexpr int64_t kStampStepNs = 2'000'000'000;
// The same for the change time, which the kernel takes from a clock that
// moves in steps of at most 10 ms.
constexpr int64_t kChangeStepNs = 50'000'000;

int64_t Nanoseconds(const timespec& t) {
  return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

TFileStamp StampOf(const struct stat& info) {
  return {info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
}

struct TRecordsRead {
  bool failed = false;  // a read error
  int error = 0;        // its error number
  uint64_t bytes = 0;   // bytes read
};

// The one small buffer every read passes through; each read fills it first.
uint8_t g_readChunk[kChunkBytes];

// Reads the file from its start, at most limit bytes, and hands every whole
// record to visit until it answers false. The bytes pass through one small
// buffer, so reading a large file costs no memory.
template <class Visit>
TRecordsRead ReadRecords(int fd, uint64_t limit, Visit&& visit) {
  uint8_t* const buffer = g_readChunk;
  TRecordsRead read;
  size_t held = 0;
  while (read.bytes < limit) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(kChunkBytes - held, limit - read.bytes));
    const ssize_t got = ::pread(fd, buffer + held, want, static_cast<off_t>(read.bytes));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      read.failed = true;
      read.error = errno;
      break;
    }
    if (got == 0) break;
    read.bytes += static_cast<uint64_t>(got);
    held += static_cast<size_t>(got);
    const size_t whole = held - held % kHistoryRecordSize;
    for (size_t at = 0; at < whole; at += kHistoryRecordSize)
      if (!visit(buffer + at)) return read;
    held -= whole;
    std::memmove(buffer, buffer + whole, held);
  }
  return read;
}

// Counts one record of a checked file as a load would list it. No marker is
// a possible game, so only a record that is none is asked whether it is one.
void CountRecord(THistoryScan& scan, const uint8_t* record, uint64_t endOffset) {
  const uint8_t mode = PossibleRecordMode(record);
  if (mode > 2 && IsHistoryMarker(record)) return;
  THistoryDecodeCounts& counts = scan.counts;
  if (!CountDecodedMode(counts, mode)) return;
  if (++counts.listed == kHistoryCapacity) scan.listedBytes = endOffset;
}

// The first pass: every checksum, and the counts.
void CheckRecords(THistoryScan& scan, const std::filesystem::path& path) {
  uint64_t offset = 0;
  bool badChecksum = false;
  const TRecordsRead read = ReadRecords(scan.fd.get(), kMaxHistoryFileBytes + 1, [&](const uint8_t* r) {
    if (!HasValidChecksum(r)) {
      badChecksum = true;
      return false;
    }
    if (scan.digested && scan.listedBytes == 0) scan.listedDigest += HistoryRecordDigest(r, offset);
    offset += kHistoryRecordSize;
    CountRecord(scan, r, offset);
    return true;
  });
  if (read.failed || read.bytes > kMaxHistoryFileBytes) {
    scan.state = THistoryFileState::Unreadable;
    scan.error =
        read.failed
            ? SystemError("cannot read " + path.string(), read.error)
            : TError{path.string() + " is larger than " + DecimalText(kMaxHistoryFileBytes) + " bytes"};
    return;
  }
  if (badChecksum) return;
  if (read.bytes % kHistoryRecordSize != 0) {  // it changed size since it was opened
    ShowInfoOutsideLocks(Caption(kCapHistoryFileManualCorruptionDetected));
    return;
  }
  if (scan.counts.listed < kHistoryCapacity) scan.listedBytes = read.bytes;
  scan.state = THistoryFileState::Valid;
}

// Maps the list's pages that a file of this size fills in one system call,
// instead of one page fault per page as the games are written.
void PrepareListPages(uint64_t fileBytes) {
#ifdef MADV_POPULATE_WRITE
  const uint64_t games = std::min<uint64_t>(fileBytes / kHistoryRecordSize, kHistoryCapacity);
  const auto pageSize = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<uintptr_t>(HistoryEntries.Stored().data());
  const uintptr_t first = start / pageSize * pageSize;
  const uintptr_t end = start + games * sizeof(THistoryEntry);
  if (games > 0) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);  // a hint only
#endif
}

// What the reading of a valid scan's games needs: the checked file, still
// open, how much of it the list takes, and what the scan found there.
struct TPendingGames {
  TFileHandle fd;
  TFileStamp stamp;
  uint64_t listedBytes = 0;
  bool digested = false;
  uint64_t listedDigest = 0;
  uint32_t listed = 0;
  std::array<uint32_t, 3> perMode{};
};

// Whether the open file still has the size and the times the scan saw. A
// write in place with the modification time put back still changes the
// change time, which no user can set. A file replaced or removed since (no
// name left) changed that time with its lost name, not with its bytes: it is
// still the version the scan checked.
bool KeepsItsStamp(const TPendingGames& scan) {
  struct stat info {};
  if (::fstat(scan.fd.get(), &info) != 0) return false;
  const TFileStamp now = StampOf(info);
  return now.size == scan.stamp.size && now.modifiedNs == scan.stamp.modifiedNs &&
         (now.changedNs == scan.stamp.changedNs || info.st_nlink == 0);
}

// Reads the games of a valid scan into the list's storage, the rest of the
// list zeroed. false when the bytes read are not the ones the scan checked.
bool ReadScannedGames(const TPendingGames& scan) {
  if (!KeepsItsStamp(scan)) {
    DebugLog("history.dat changed after it was checked");
    return false;
  }
  THistoryList::TEntries& entries = HistoryEntries.Stored();
  PrepareListPages(scan.listedBytes);
  uint32_t n = 0;
  uint64_t offset = 0;
  uint64_t digest = 0;
  bool badChecksum = false;
  const TRecordsRead read = ReadRecords(scan.fd.get(), scan.listedBytes, [&](const uint8_t* r) {
    if (scan.digested) digest += HistoryRecordDigest(r, offset);
    offset += kHistoryRecordSize;
    if (!HasValidChecksum(r)) {
      badChecksum = true;
      return false;
    }
    if (IsHistoryMarker(r)) return true;
    THistoryEntry e = DecodeHistoryFields(r);
    if (!IsPossibleHistoryEntry(e)) return true;
    SetEntry3bvs(e);
    entries[n++] = e;
    return n < kHistoryCapacity;
  });
  ZeroHistoryFrom(n);
  if (!read.failed && !badChecksum && offset == scan.listedBytes && digest == scan.listedDigest &&
      n == scan.listed)
    return true;
  DebugLog("history.dat changed after it was checked: " + DecimalText(n) + " of " + DecimalText(scan.listed) +
           " games read as checked");
  return false;
}

// Lists a changed file at most this often before the list stays empty.
constexpr int kListAttempts = 3;

// The scan whose games the list holds once it is read; no file when none.
TPendingGames g_pendingScan;

}  // namespace

QV_SHARED_RESET_OF(DropPendingHistory, g_pendingScan);

std::optional<TFileStamp> StampOfFile(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return StampOf(info);
}

bool IsStampTooRecent(const TFileStamp& stamp) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // The change time follows every write, also one whose modification time
  // was put back.
  return Nanoseconds(now) - stamp.modifiedNs < kStampStepNs ||
         Nanoseconds(now) - stamp.changedNs < kChangeStepNs;
}

THistoryScan ScanHistoryFile(const std::filesystem::path& path) {
  THistoryScan scan;
  TOpenedFile file = OpenForReading(path, kMaxHistoryFileBytes);
  if (file.status != TReadStatus::Ok) {
    scan.state =
        file.status == TReadStatus::Missing ? THistoryFileState::Missing : THistoryFileState::Unreadable;
    scan.error = std::move(file.error);
    return scan;
  }
  scan.fd = std::move(file.fd);
  struct stat info {};
  const bool stamped = ::fstat(scan.fd.get(), &info) == 0;
  if (stamped) scan.stamp = StampOf(info);
  scan.digested = !stamped || IsStampTooRecent(scan.stamp);
  scan.state = THistoryFileState::Corrupt;
  if (file.size % kHistoryRecordSize != 0) {
    ShowInfoOutsideLocks(Caption(kCapHistoryFileManualCorruptionDetected));
  } else {
    CheckRecords(scan, path);
  }
  if (scan.state != THistoryFileState::Valid) scan.fd.Close();
  return scan;
}

void ListScanWhenRead(THistoryScan&& scan) {
  DropPendingHistory();
  if (scan.counts.listed == 0) {  // nothing to read: no file kept open
    ZeroHistoryFrom(0);
    return;
  }
  g_pendingScan = {std::move(scan.fd), scan.stamp,         scan.listedBytes,   scan.digested,
                   scan.listedDigest,  scan.counts.listed, scan.counts.perMode};
  HistoryEntries.SetPending(true);
}

void ListPendingHistory() {
  // The list shows only games the program checked: when the file changed in
  // place since the load, the load is done again, which pends a new scan.
  for (int attempt = 1; HistoryEntries.Pending(); ++attempt) {
    HistoryEntries.SetPending(false);
    const TPendingGames pending = std::exchange(g_pendingScan, {});
    if (pending.fd.get() >= 0 && !ReadScannedGames(pending))
      LoadChangedHistoryAgain(pending.perMode, attempt < kListAttempts);
  }
}

void DropPendingHistory() {
  HistoryEntries.SetPending(false);
  g_pendingScan = {};
}

}  // namespace qv
