/*
 * ImportExternalHistoryFile sorts a chosen path by its name and hands it to one of two readers. A
 * ".DAT" file is read and tested by ReadHistoryImage, then decoded by FillHistoryFromRecords. An
 * ".INF" file is read whole, its length is checked, and its 20-byte records are decoded here
 * through AddDecodedEntry. Both fills clear HistoryEntries first. Every refusal happens before a
 * fill, so a refused file leaves the list untouched.
 */
#include "history/HistoryImport.h"

#include <string>

#include "base/AsciiText.h"
#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/SafeFile.h"

namespace qv {
namespace {

constexpr uint64_t kMaxImportBytes = 256ull << 20;

// The message is the quoted path, a blank line and then the reason, with CR LF line breaks.
std::string RefusalText(const std::filesystem::path& path, const char* what) {
  return "File \"" + path.string() + "\"\r\n\r\n" + what;
}

void RefuseOwnFormat(const std::filesystem::path& path) {
  DebugLog("external quorvex history file corrupted");
  ShowInfo(RefusalText(path, "is not a correct Gridprowler Quorvex History File (.DAT)"));
}

void ImportOwnFormat(const std::filesystem::path& path) {
  const THistoryFileImage image = ReadHistoryImage(path, true);
  // Missing, unreadable and corrupt files all get the same refusal; the true also has
  // ReadHistoryImage report a wrong size.
  if (image.state != THistoryFileState::Valid) return RefuseOwnFormat(path);
  LogHistoryDecodeCounts(FillHistoryFromRecords(image.bytes), "external history file");
  DebugLog("external hisory quorvex file loaded");
  ShowInfo(Caption(kCapHistoryFileLoadSuccess));
}

THistoryDecodeCounts FillHistoryFromCloneRecords(const std::vector<uint8_t>& bytes) {
  THistoryDecodeCounts counts;
  ClearHistoryEntries();
  // A partial record at the end, such as the 15-byte trailer, is never decoded: for 55 bytes,
  // records start at 0 and 20, and at 40 the loop stops because 60 > 55.
  for (size_t at = 0; at + kCloneRecordSize <= bytes.size(); at += kCloneRecordSize) {
    const uint8_t* r = bytes.data() + at;
    // A time played of 65535 seconds has no clock value (the clock adds one).
    if (r[8] == 0xFF && r[9] == 0xFF) {
      ++counts.skipped;
      continue;
    }
    AddDecodedEntry(counts, DecodeCloneRecord(r));
  }
  return counts;
}

}  // namespace

// The two-byte fields are high byte first, and the mode is stored one-based. Bytes 0..1 of r[8..9]
// as 0,42 give Seconds 43, because the clock starts at 1.00. Style is non-flagging only when bytes
// 17 and 18 are both zero.
THistoryEntry DecodeCloneRecord(const uint8_t* r) {
  THistoryEntry e;
  e.Month = r[0];
  e.Day = r[1];
  e.Year = static_cast<uint16_t>(r[2] * 256 + r[3]);
  e.Hour = r[4];
  e.Minute = r[5];
  e.Second = r[6];
  e.Mode = static_cast<uint8_t>(r[7] - 1);
  e.Seconds = static_cast<uint16_t>(r[8] * 256 + r[9] + 1);
  e.Hundredths = r[10];
  e.BBBV = static_cast<uint16_t>(r[11] * 256 + r[12]);
  e.Style = r[17] == 0 && r[18] == 0 ? 0 : 1;
  SetEntry3bvs(e);
  return e;
}

void ImportCloneHistoryFile(const std::filesystem::path& path) {
  const auto file = ReadWholeFile<std::vector<uint8_t>>(path, kMaxImportBytes);
  if (file.status == TReadStatus::Missing) return ShowInfo("File not found:\r\n" + path.string());
  if (file.status != TReadStatus::Ok) {
    DebugLog("#unknown clone history file load error");
    DebugLog("clone history file refused: " + file.error.message);
    ShowInfo(RefusalText(path, "cannot be read as a Gridprowler Clone History File (.INF)"));
    return;
  }
  // The length must be whole records, optionally followed by one trailer: 415 = 20×20+15 passes,
  // while 410 leaves 10 and is refused.
  const size_t rest = file.bytes.size() % kCloneRecordSize;
  if (rest != 0 && rest != kCloneTrailerSize) {
    DebugLog("#filesize error");
    DebugLog("external clone hisory file corrupted");
    ShowInfo(RefusalText(path, "is not a correct Gridprowler Clone History File (.INF)"));
    return;
  }
  LogHistoryDecodeCounts(FillHistoryFromCloneRecords(file.bytes), "external clone history file");
  // This warning is logged only when the file had no trailer.
  if (rest == 0) {
    DebugLog("external clone history file loaded");
    DebugLog("warning! no clone file correction check was done");
  }
  ShowInfo(Caption(kCapHistoryFileLoadSuccess));
}

void ImportExternalHistoryFile(const std::filesystem::path& path) {
  std::error_code ec;
  // Anything of that name goes on to a reader, which refuses what it cannot read.
  if (path.empty() ||
      std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found)
    return;
  // Only the file name is compared, case-insensitively, and it is refused before the extension
  // test.
  if (UpperAscii(path.filename().string()) == "QUORVEX.DAT") return RefuseOwnFormat(path);
  const std::string text = path.string();
  // These are the last three characters of the whole path, upper-cased; no dot is required before
  // them.
  const std::string type = UpperAscii(text.size() >= 3 ? text.substr(text.size() - 3) : text);
  if (type == "DAT") return ImportOwnFormat(path);
  if (type == "INF") {
    ImportCloneHistoryFile(path);
    // This is logged whether the import succeeded or was refused.
    DebugLog("external hisory inf file loaded");
    return;
  }
  DebugLog("external hisory unknown file dismissed");
  ShowInfo(RefusalText(path, "is not a Supported History File (.DAT or .INF)"));
}

}  // namespace qv
