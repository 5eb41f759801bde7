/*
 * Carries out Backup, Restore and Clear on "history.dat". Restore and Clear refresh LocalNow and
 * take the history lock. They then keep the current file through KeepCopy under a time-stamped
 * name, and only after that overwrite it with WriteFileSafely. Each failure is logged and returned
 * through Failed with its message and error number. Backup only reads the history file and writes
 * the target, without taking the lock.
 */
#include "history/HistoryBackup.h"

#include <cerrno>
#include <optional>
#include <string_view>
#include <vector>

#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/Decimal.h"
#include "base/SafeFile.h"
#include "history/HistoryFile.h"
#include "history/HistoryLock.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kMaxHistoryBytes = 256ull << 20;

std::string Num(uint64_t v) {
  return DecimalText(v);
}

// The numbers have no leading zeros. Clear uses this stem, while Restore uses the dashed stem
// below.
std::string BackupStem(const TSystemTime& t) {
  return "history_backup_" + Num(t.hour) + "h" + Num(t.minute) + "m" + Num(t.second) + "s-" + Num(t.day) +
         "d" + Num(t.month) + "m" + Num(t.year) + "y";
}

std::string RestoreStem(const TSystemTime& t) {
  return "history_backup_" + Num(t.hour) + "-" + Num(t.minute) + "-" + Num(t.second) + "_" + Num(t.day) +
         "-" + Num(t.month) + "-" + Num(t.year);
}

THistoryCommandResult Failed(std::string message, int code = 0) {
  DebugLog("history file command failed: " + message);
  // An error code of 0 means there was no error number to pass on.
  return {THistoryCommandState::Failed, {std::move(message), code}, {}};
}

// A failure passed on with its error number.
THistoryCommandResult Failed(const std::string& what, const TError& why) {
  return Failed(what + why.message, why.code);
}

// Copies "history.dat" beside itself under stem + ".dat" (or "_2", "_3",
// ... when taken). No file: nothing to keep.
THistoryCommandResult KeepCopy(const std::string& stem) {
  const auto file = ReadWholeFile<std::vector<uint8_t>>(HistoryFilePath(), kMaxHistoryBytes);
  // With no history file, the default Done result with an empty kept path is returned, so Restore
  // and Clear go on without a copy.
  if (file.status == TReadStatus::Missing) return {};
  if (file.status != TReadStatus::Ok) return Failed("history.dat could not be read: ", file.error);
  TError error;
  // The copy is prepared once; the loop below only tries names for it.
  std::optional<TPreparedFile> copy = PrepareFileBeside(HistoryFilePath(), ByteView(file.bytes), &error);
  if (!copy) return Failed("the backup copy of history.dat could not be written: ", error);
  THistoryCommandResult result;
  const fs::path folder = HistoryFilePath().parent_path();
  // The first try is the plain stem, then "_2", "_3" and so on up to 99999. Only a name already
  // taken (EEXIST) moves on to the next; any other error stops.
  for (int n = 1;; ++n) {
    if (n == 100000) return Failed("no free name for the backup copy of history.dat");
    result.kept = folder / (n == 1 ? stem + ".dat" : stem + "_" + DecimalText(n) + ".dat");
    TError named;
    if (copy->PlaceNew(result.kept, &named)) break;
    if (named.code != EEXIST) return Failed("the backup copy of history.dat could not be named", named.code);
  }
  DebugLog("history file kept as " + result.kept.filename().string());
  return result;
}

}  // namespace

std::string HistoryBackupName(const TSystemTime& t) {
  return BackupStem(t) + ".dat";
}

std::string RestoreBackupName(const TSystemTime& t) {
  return RestoreStem(t) + ".dat";
}

THistoryCommandResult BackupHistoryTo(const fs::path& target) {
  const auto file = ReadWholeFile<std::string>(HistoryFilePath(), kMaxHistoryBytes);
  if (file.status == TReadStatus::Missing) return Failed("there is no history.dat");
  if (file.status != TReadStatus::Ok) return Failed("history.dat could not be read: ", file.error);
  TError written;
  if (!WriteFileSafely(target, file.bytes, &written))
    return Failed("\"" + target.string() + "\" could not be written: ", written);
  return {};
}

THistoryCommandResult RestoreHistoryFrom(const fs::path& chosen) {
  // The configuration file is refused by name before it is read, with an empty error.
  if (chosen.filename() == "quorvex.dat") return {THistoryCommandState::Refused, {}, {}};
  // Passing true makes a file of the wrong size be reported to the player during the check.
  const THistoryFileImage image = ReadHistoryImage(chosen, true);
  if (image.state != THistoryFileState::Valid) return {THistoryCommandState::Refused, image.error, {}};
  // Refreshes LocalNow, from which the stem of the kept copy is built.
  NowLocalTime();
  THistoryLock lock;
  // While another instance holds the lock, nothing is read or written.
  if (lock.HeldElsewhere()) return Failed(lock.Error().message, lock.Error().code);
  // The chosen file is in memory: restoring "history.dat" itself works too.
  THistoryCommandResult result = KeepCopy(RestoreStem(LocalNow));
  // When the copy fails, "history.dat" is left untouched.
  if (result.state != THistoryCommandState::Done) return result;
  TError written;
  // Writes the image already checked as valid, not a second read of the chosen file.
  if (!WriteFileSafely(HistoryFilePath(), ByteView(image.bytes), &written))
    return Failed("history.dat could not be replaced: ", written);
  DebugLog("history file restored from " + chosen.filename().string());
  return result;
}

THistoryCommandResult ClearHistory() {
  NowLocalTime();
  THistoryLock lock;
  if (lock.HeldElsewhere()) return Failed(lock.Error().message, lock.Error().code);
  THistoryCommandResult result = KeepCopy(BackupStem(LocalNow));
  if (result.state != THistoryCommandState::Done) return result;
  TError written;
  // An empty view leaves a zero-length "history.dat".
  if (!WriteFileSafely(HistoryFilePath(), std::string_view(), &written))
    return Failed("history.dat could not be emptied: ", written);
  // The in-memory list is emptied only after the file has been emptied, so a failed write keeps
  // both as they were.
  ClearHistoryEntries();
  DebugLog("history cleared");
  return result;
}

}  // namespace qv
