#include "history/HistoryFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/Decimal.h"
#include "base/FCap.h"
#include "base/FData.h"
#include "base/Options.h"
#include "base/SafeFile.h"
#include "engine/GameState.h"
#include "engine/Generation.h"
#include "history/HistoryLock.h"
#include "history/HistoryRecordCheck.h"
#include "history/HistoryScan.h"

namespace qv {
namespace {

std::string Num(uint64_t v) {
  return DecimalText(v);
}

// "history_corrupt_14-5-9_3-7-2005" for a corrupt file met by the append.
std::string AppendCorruptStem() {
  const TSystemTime& t = LocalNow;
  return "history_corrupt_" + Num(t.hour) + "-" + Num(t.minute) + "-" + Num(t.second) + "_" + Num(t.day) +
         "-" + Num(t.month) + "-" + Num(t.year);
}

// "history_corrupt_14h5h9s-3d7m2005y" for a corrupt file met by the load.
std::string LoadCorruptStem() {
  const TSystemTime& t = LocalNow;
  return "history_corrupt_" + Num(t.hour) + "h" + Num(t.minute) + "h" + Num(t.second) + "s-" + Num(t.day) +
         "d" + Num(t.month) + "m" + Num(t.year) + "y";
}

// Won games whose append failed, oldest first: written before the next game
// and at shut-down.
std::vector<THistoryFileRecord> KeptHistoryRecords;
QV_SHARED(KeptHistoryRecords);

// What the player is told when the history file could not be written: the
// games not written yet are kept for the next try, or lost when the program
// closes.
std::string KeptGamesText(const std::string& error, bool closing) {
  return Caption(closing ? kCapHistoryFileCouldNotBe0394 : kCapHistoryFileCouldNotBe0380) + " " + error;
}

// Moves a "history.dat" that cannot be read out of the way, under the
// corrupt-copy name, and tells the player where it went. false when it
// cannot be moved: it is then left as it is, and error says why.
bool MoveUnreadableAside(const std::string& reason, const std::string& corruptStem, TError* error) {
  std::filesystem::path moved;
  TError moveError;
  if (!MoveAsideUnique(HistoryFilePath(), corruptStem, ".dat", moved, &moveError)) {
    DebugLog("unreadable history file left in place: " + moveError.message);
    return Fail(error, Caption(kCapHistoryFileCouldNotBe0381) + " " + reason + "\r\n" + moveError.message,
                moveError.code);
  }
  DebugLog("unreadable history file moved to " + moved.filename().string() + ": " + reason);
  ShowInfoOutsideLocks(Caption(kCapHistoryFileCouldNotBe0382) + "\r\n\"" + moved.string() + "\"\r\n" +
                       reason);
  return true;
}

// Tells the player that a corrupt history file was moved aside and where.
void ReportCorruptMovedAside(const std::filesystem::path& moved) {
  static constexpr std::string_view kPlaceholder = "history_corrupt_<date>.dat";
  std::string text = Caption(kCapHistoryFileCorruptedFileHas);
  const size_t at = text.find(kPlaceholder);
  if (at != std::string::npos)
    text.replace(at, kPlaceholder.size(), moved.filename().string());
  else
    text += "\r\n" + moved.string();
  ShowInfoOutsideLocks(text);
}

// Moves a corrupt "history.dat" aside under the corrupt-copy name and tells
// the player; false (with the reason in error) when it cannot be moved.
bool MoveCorruptAside(const std::string& corruptStem, TError* error) {
  std::filesystem::path moved;
  if (!MoveAsideUnique(HistoryFilePath(), corruptStem, ".dat", moved, error)) return false;
  DebugLog("corrupt history file moved to " + moved.filename().string());
  ReportCorruptMovedAside(moved);
  return true;
}

// A "history.tmp" that is no regular file (a folder, a link, a device)
// would stop every append: it is moved aside like a corrupt history file,
// and the player is told. false when it stays in the way.
bool ClearTempName() {
  struct stat info {};
  if (::lstat(HistoryTempPath().c_str(), &info) != 0 || S_ISREG(info.st_mode)) return true;
  TError error;
  std::filesystem::path moved;
  if (!MoveAsideUnique(HistoryTempPath(), AppendCorruptStem(), ".dat", moved, &error)) {
    DebugLog("history.tmp left in place: " + error.message);
    return false;
  }
  DebugLog("history.tmp was no file: moved to " + moved.filename().string());
  ShowInfoOutsideLocks(Caption(kCapHistoryTmpInTheProgram) + "\r\n\"" + moved.string() + "\"");
  return true;
}

// The finished game as a history entry, from LocalNow and the game state.
THistoryEntry CurrentGameEntry() {
  THistoryEntry e;
  e.BBBV = Get3BV();
  e.Day = LocalNow.day;
  e.Hour = LocalNow.hour;
  e.Minute = LocalNow.minute;
  e.Month = LocalNow.month;
  e.Second = LocalNow.second;
  e.Year = LocalNow.year;
  e.Style = IsNoFlagGame() ? 0 : 1;
  e.Hundredths = GameClock.Hundredths;
  e.Seconds = GameClock.Seconds;
  e.Mode = static_cast<uint8_t>(GameMode);
  SetEntry3bvs(e);
  return e;
}

std::vector<uint8_t> MarkerHeader() {
  std::vector<uint8_t> bytes;
  for (const THistoryFileRecord& m : HistoryMarkerRecords()) bytes.insert(bytes.end(), m.begin(), m.end());
  return bytes;
}

// Puts a valid leftover "history.tmp" in place of a missing or corrupt
// "history.dat" (a corrupt one is kept under a corrupt-copy name).
bool RecoverLeftoverTemp(bool datExists, const std::string& corruptStem) {
  const THistoryFileImage temp = ReadHistoryImage(HistoryTempPath(), false);
  if (temp.state != THistoryFileState::Valid) return false;
  TError error;
  if (datExists && !MoveCorruptAside(corruptStem, &error)) {
    DebugLog("history file not recovered: " + error.message);
    return false;
  }
  if (!RenameReplacing(HistoryTempPath(), HistoryFilePath(), &error)) {
    DebugLog("history file not recovered: " + error.message);
    return false;
  }
  DebugLog("history file recovered from history.tmp");
  return true;
}

// A leftover "history.tmp" of an unfinished append beside a valid file is
// stale; only a regular file of that name is removed.
void RemoveStaleHistoryTemp() {
  struct stat info {};
  if (::lstat(HistoryTempPath().c_str(), &info) == 0 && S_ISREG(info.st_mode))
    ::unlink(HistoryTempPath().c_str());
}

// What the last load listed: the file's version, the list's revision right
// after, and the file's game counts. While the file keeps that version and no
// writer touched the list, loading again would give the same list.
struct TListedHistory {
  bool known = false;
  std::filesystem::path path;
  TFileStamp stamp;
  uint64_t revision = 0;
  std::array<uint32_t, 3> perMode{};
};

TListedHistory ListedHistory;
void ForgetListedHistory() {
  ListedHistory = {};
}
QV_SHARED_RESET_OF(ForgetListedHistory, ListedHistory);

// Makes a valid scanned file the list (read in when the list is first read)
// and remembers what was listed. The counters are the file's counts, plus
// the wins an earlier load carries over.
void CommitScan(THistoryScan&& scan, const std::array<uint32_t, 3>& carried) {
  for (size_t m = 0; m < 3; ++m) GamesPerMode[m] = scan.counts.perMode[m] + carried[m];
  LogHistoryDecodeCounts(scan.counts, "history.dat");
  const TFileStamp stamp = scan.stamp;
  const std::array<uint32_t, 3> perMode = scan.counts.perMode;
  ListScanWhenRead(std::move(scan));
  NoteHistoryChanged();
  // A file changed twice within one step of its time stamps could keep its
  // stamp: such a file is read again next time.
  ListedHistory = {!IsStampTooRecent(stamp), HistoryFilePath(), stamp, HistoryRevision, perMode};
}

// Whether the list is what loading the file again would give.
bool ListStillMatchesFile() {
  if (!ListedHistory.known || ListedHistory.revision != HistoryRevision ||
      ListedHistory.path != HistoryFilePath())
    return false;
  const std::optional<TFileStamp> now = StampOfFile(ListedHistory.path);
  return now && *now == ListedHistory.stamp;
}

// Creates an empty "history.dat" where none is (never over an entry).
void CreateEmptyHistoryFile() {
  TError error;
  if (!WriteNewFile(HistoryFilePath(), {}, &error))
    DebugLog("empty history file not created: " + std::string(std::strerror(error.code)));
}

}  // namespace

std::filesystem::path HistoryFilePath() {
  return std::filesystem::path(Options.LastPath) / "history.dat";
}
std::filesystem::path HistoryTempPath() {
  return std::filesystem::path(Options.LastPath) / "history.tmp";
}

namespace {

// The state of a file read with the given status: a wrong size (reported
// when asked) or a record with a bad checksum makes it corrupt.
THistoryFileState CheckHistoryBytes(TReadStatus status, std::span<const uint8_t> bytes,
                                    bool reportWrongSize) {
  if (status == TReadStatus::Missing) return THistoryFileState::Missing;
  if (status != TReadStatus::Ok) return THistoryFileState::Unreadable;
  if (bytes.size() % kHistoryRecordSize != 0) {
    if (reportWrongSize) ShowInfoOutsideLocks(Caption(kCapHistoryFileManualCorruptionDetected));
    return THistoryFileState::Corrupt;
  }
  for (size_t at = 0; at < bytes.size(); at += kHistoryRecordSize)
    if (!HasValidChecksum(bytes.data() + at)) return THistoryFileState::Corrupt;
  return THistoryFileState::Valid;
}

}  // namespace

THistoryFileImage ReadHistoryImage(const std::filesystem::path& path, bool reportWrongSize) {
  THistoryFileImage image;
  auto file = ReadWholeFile<std::vector<uint8_t>>(path, kMaxHistoryFileBytes);
  image.error = std::move(file.error);
  image.bytes = std::move(file.bytes);
  image.state = CheckHistoryBytes(file.status, image.bytes, reportWrongSize);
  return image;
}

bool IsValidHistoryFile(const std::filesystem::path& path) {
  return ReadHistoryImage(path, true).state == THistoryFileState::Valid;
}

bool CheckHistoryFile() {
  return IsValidHistoryFile(HistoryFilePath());
}

namespace {

// The file the records are appended to, after a leftover temporary file is
// recovered and an unreadable file is moved aside (movedAside; the image is
// then empty); nothing when that move fails (error says why).
std::optional<THistoryFileImage> ImageToAppendTo(bool& movedAside, TError* error) {
  THistoryFileImage image = ReadHistoryImage(HistoryFilePath(), true);
  if (image.state == THistoryFileState::Missing || image.state == THistoryFileState::Corrupt) {
    if (RecoverLeftoverTemp(image.state == THistoryFileState::Corrupt, AppendCorruptStem()))
      image = ReadHistoryImage(HistoryFilePath(), true);
  }
  movedAside = image.state == THistoryFileState::Unreadable;
  if (movedAside) {
    if (!MoveUnreadableAside(image.error.message, AppendCorruptStem(), error)) return std::nullopt;
    image = THistoryFileImage{};  // a new file with the markers and the games
  }
  return image;
}

// Writes the bytes to "history.tmp", moves a corrupt file aside, then
// renames the temporary file over the history file.
bool ReplaceHistoryFile(const std::vector<uint8_t>& bytes, bool corrupt, TError* error) {
  std::optional<TPreparedFile> prepared = PrepareFileBeside(HistoryTempPath(), ByteView(bytes), error);
  // From here a crash leaves a valid "history.tmp" that the next load recovers.
  bool written = prepared && ClearTempName() && prepared->PlaceReplacing(HistoryTempPath(), error);
  if (written && corrupt && !MoveCorruptAside(AppendCorruptStem(), error)) {
    ::unlink(HistoryTempPath().c_str());
    written = false;
  }
  return written && RenameReplacing(HistoryTempPath(), HistoryFilePath(), error);
}

// Appends the kept records to "history.dat" and forgets them; false (error
// saying why) when the file is not written, the records still kept. The
// whole read, rewrite and rename holds the history lock, so two instances
// winning at once both reach the file.
bool AppendKeptRecords(TLockWait wait, TError* error) {
  THistoryLock lock(wait);
  if (lock.HeldElsewhere()) return Fail(error, lock.Error().message, lock.Error().code);
  bool movedAside = false;
  std::optional<THistoryFileImage> image = ImageToAppendTo(movedAside, error);
  if (!image) return false;
  const bool valid = image->state == THistoryFileState::Valid;
  std::vector<uint8_t> bytes = valid ? std::move(image->bytes) : MarkerHeader();
  for (const THistoryFileRecord& r : KeptHistoryRecords) bytes.insert(bytes.end(), r.begin(), r.end());
  if (!ReplaceHistoryFile(bytes, image->state == THistoryFileState::Corrupt, error)) return false;
  if (image->state == THistoryFileState::Missing && !movedAside)
    ShowInfoOutsideLocks(Caption(kCapHistoryFileRecreated));
  DebugLog("history file: " + Num(KeptHistoryRecords.size()) + " game(s) appended");
  KeptHistoryRecords.clear();
  return true;
}

}  // namespace

bool AppendHistoryRecord() {
  if (!Options.doHistoryLog) return false;
  // A load's games are read into the list before the file changes: should the
  // file have changed in place since the load checked it, the load done again
  // then must not find this game in the file and list it twice.
  HistoryEntries.Listed();
  NowLocalTime();
  KeptHistoryRecords.push_back(EncodeHistoryRecord(CurrentGameEntry()));
  TError error;
  if (AppendKeptRecords(TLockWait::UnlessStuck, &error)) return true;
  DebugLog("history file not written: " + error.message);
  ShowInfo(KeptGamesText(error.message, false));
  return false;
}

bool WriteKeptHistoryRecords() {
  if (KeptHistoryRecords.empty()) return true;
  TError error;
  // The last chance: a holder that was stuck before is waited for again.
  if (AppendKeptRecords(TLockWait::Whole, &error)) return true;
  DebugLog("history file not written at shut-down: " + error.message + "; " + Num(KeptHistoryRecords.size()) +
           " game(s) lost");
  ShowInfo(KeptGamesText(error.message, true));
  KeptHistoryRecords.clear();
  return false;
}

void AppendHistoryEntry() {
  const uint32_t i = HistoryEndIndex();
  if (i >= kHistoryCapacity) {
    DebugLog("history list full: game not listed");
    return;
  }
  // The moment of the file record; a day 0 (never refreshed) would end the list here.
  if (LocalNow.day == 0) NowLocalTime();
  HistoryEntries[i] = CurrentGameEntry();
  NoteHistoryChanged();
  LastHistoryAppend = {HistoryRevision, i};
}

namespace {

// The part of a load after the file was found not valid: a leftover
// temporary file is recovered, an unreadable or corrupt file moved aside, and
// an empty file created where none is. Runs under the history lock.
void RepairHistoryFile(THistoryScan&& scan, const std::array<uint32_t, 3>& carried) {
  NowLocalTime();
  THistoryFileState state = scan.state;
  TError error;
  if (state == THistoryFileState::Unreadable) {
    if (!MoveUnreadableAside(scan.error.message, LoadCorruptStem(), &error))
      return ShowInfoOutsideLocks(error.message);
    state = THistoryFileState::Missing;
  }
  const bool exists = state == THistoryFileState::Corrupt;
  if (RecoverLeftoverTemp(exists, LoadCorruptStem())) {
    scan = ScanHistoryFile(HistoryFilePath());
    if (scan.state == THistoryFileState::Valid) CommitScan(std::move(scan), carried);
    return;
  }
  if (exists && !MoveCorruptAside(LoadCorruptStem(), &error)) {
    DebugLog("corrupt history file left in place: " + error.message);
    ShowInfoOutsideLocks(Caption(kCapHistoryFileIsDamagedAnd) + " " + error.message);
    return;
  }
  CreateEmptyHistoryFile();
}

// LoadHistoryFile, with wins counted since an earlier load added to the
// file's counts (carried).
void LoadHistory(const std::array<uint32_t, 3>& carried) {
  THistoryLock lock;  // an append of another instance ends first
  if (ListStillMatchesFile()) {
    if (lock.Held()) RemoveStaleHistoryTemp();
    GamesPerMode = ListedHistory.perMode;  // playback wins count until the next load
    DebugLog("history.dat unchanged since it was listed: not read again");
    return;
  }
  ListedHistory.known = false;
  THistoryScan scan = ScanHistoryFile(HistoryFilePath());
  if (scan.state == THistoryFileState::Valid) {
    if (lock.Held()) RemoveStaleHistoryTemp();
    return CommitScan(std::move(scan), carried);
  }
  // While another instance holds the lock it may be writing: nothing is repaired.
  if (lock.HeldElsewhere()) return DebugLog("history file not repaired: " + lock.Error().message);
  RepairHistoryFile(std::move(scan), carried);
}

}  // namespace

void LoadHistoryFile() {
  LoadHistory({});
}

void LoadChangedHistoryAgain(const std::array<uint32_t, 3>& counted, bool reload) {
  // The list as before any load, and the counts without the games the load
  // counted: only wins counted since stay.
  ClearHistoryEntries();
  std::array<uint32_t, 3> carried{};
  for (size_t m = 0; m < 3; ++m) carried[m] = GamesPerMode[m] - std::min(GamesPerMode[m], counted[m]);
  GamesPerMode = carried;
  if (!reload) return DebugLog("history.dat keeps changing: the list stays empty");
  DebugLog("history.dat changed after it was checked: loaded again");
  LoadHistory(carried);
}

}  // namespace qv
