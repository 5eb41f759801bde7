#pragma once
// The configuration file "quorvex.dat": the options record between runs,
// with a checksum over the texts and aid options that matter for fair play.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/Error.h"
#include "base/Options.h"
#include "base/OptionsTable.h"

namespace qv {

class IConfigurationFile;

inline constexpr const char* kConfigFileName = "quorvex.dat";
// A larger file is refused by the reader, so the writer never writes one.
inline constexpr size_t kMaxConfigBytes = size_t{1} << 20;

// Small routines of the format.
std::string BoolToDigit(uint8_t value);
bool DigitToBool(std::string_view text);
// The text as a signed 32-bit decimal integer; nothing when it is not one.
std::optional<int32_t> StrToInt32(std::string_view text);
// The text as a signed 32-bit decimal integer reduced to its low 8 bits.
std::optional<uint8_t> StrToByte(std::string_view text);
uint32_t StringByteSum(std::string_view text);
uint8_t BoolChecksumWeight(uint8_t value);
uint8_t BoolToBit(uint8_t value);

// The checksum text of a record ("33474393" for the defaults).
std::string OptionsChecksum(const tOptionsSet& options);

// Between the lines of a memo text and the one-line stored form ("a\r\nb\r\n" <-> "a\\nb\\n").
std::string EscapeLineBreaks(std::string_view text);
std::string UnescapeLineBreaks(std::string_view text);

// The whole file for a record; savedAt is the text after ";Saved ".
std::string ConfigFileText(const tOptionsSet& options, uint8_t mathErrors, std::string_view savedAt);

// What reading a file's text did.
struct TConfigReadResult {
  bool rejected = false;  // a checksum line did not match
  int skippedLines = 0;   // key lines whose value was malformed
  bool keyLines = false;  // some line was a key line
};
// Reads a file's text into the record (which holds the defaults beforehand).
TConfigReadResult ReadConfigText(std::string_view text, tOptionsSet& options, uint8_t& mathErrors);

// Brings the numbers of the record into their allowed ranges, except where
// a value outside has a meaning of its own (CountryNumber above the flag
// table is no country, doIRCtype above the three formats gives empty chat
// texts); doStartUpMode above custom becomes expert.
void ClampOptions(tOptionsSet& options);

// The text field that makes the file of this record larger than the reader
// takes (the longest one); nullptr when the file would be read back.
const TOptionDescriptor* ConfigFieldTooLong(const tOptionsSet& options);
// The note that refuses to write a file with such a field, by the name the
// player knows it by.
std::string ConfigFieldTooLongText(std::string_view fieldName);

// The copy a refused file was kept under at the last LoadOptions; empty when
// the file was accepted or could not be moved aside.
const std::filesystem::path& RefusedConfigBackup();

// Writes the file in the program folder; never throws. Returns whether the
// file was written (a failure is logged). A file without write permission is
// left as it is, and so is a refused file that could not be moved aside;
// error, when given, gets why a failure happened in words for the player.
bool SaveOptions(TError* error = nullptr);
// SaveOptions at the program's close: a file that could not be written is
// reported to the player (the note below), as Apply reports it; a file kept
// as it is on purpose (read-only, or refused and not moved aside) is not.
void SaveOptionsAtClose();
// The note telling the player that the configuration file could not be
// written, and why.
std::string UnsavedOptionsNote(const std::string& reason);
// The writer the flows save the options through (SetConfigurationFile): SaveOptions.
IConfigurationFile& ConfigurationFile();
// Reads the file, or applies the defaults; never fails towards its caller.
// A refused file (checksum, size, a failed read) is moved to a backup name.
void LoadOptions();
// Puts the main, progress bar and counters windows where the record says, kept on the screen.
void RestoreWindowPositions();

}  // namespace qv
