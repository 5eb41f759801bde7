#pragma once
// Language files: "KEY=text" lines that replace caption texts, read from the
// program folder; and the first-run copy of the files the program ships.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/TextDecoding.h"

namespace qv {

// Limits on what is read: a larger file is refused whole, a longer line is
// skipped (and logged), an unknown definition is logged at most this long.
constexpr size_t kMaxLanguageFileBytes = size_t{1} << 20;
constexpr size_t kMaxLanguageLineBytes = size_t{16} << 10;
constexpr size_t kMaxLoggedLineBytes = 1000;

enum class TLanguageLoadStatus {
  Loaded,   // the file was read (its unknown definitions are logged)
  Missing,  // no such file: English stays
  Refused,  // unreadable, too large, binary or a bad name: English stays
};

struct TLanguageLoadResult {
  TLanguageLoadStatus status = TLanguageLoadStatus::Missing;
  int applied = 0;  // definitions that changed a caption
  int unknown = 0;  // definitions with an unknown key (logged)
};

// The captions := English, then the definitions of the file
// Options.LastPath / LanguageFileBaseName(Options.langFileName).
// Never throws; a failure is logged and leaves English (or, should reading
// stop half-way, what was read). It touches no option.
TLanguageLoadResult LoadLanguageFile();

// Applies the definitions held by the bytes of a language file (decoded by
// DecodeLanguageText) on top of the current captions. Refuses binary text.
TLanguageLoadResult ApplyLanguageBytes(std::string_view bytes);

// The language a file is written in, as its header comment names it
// ("; ... language file: Deutsch" gives "Deutsch"); empty when no comment
// line among the file's first lines names one, or the file cannot be read.
std::string LanguageNameOf(const std::filesystem::path& file);
std::string LanguageNameInText(std::string_view text);

// The part of a language file name after its last "/", "\" or ":".
std::string LanguageFileBaseName(std::string_view langFileName);

// The bytes of a text file as UTF-8: a UTF-8 or UTF-16 byte-order mark wins;
// else text that is valid UTF-8 is taken as it is; else a comment line
// ";codepage=NNNN" names the code page; else Windows-1252. Bytes the code page
// does not define become U+FFFD.
std::string DecodeLanguageText(std::string_view bytes);

// Whether the program can keep a language file's name in its options and
// open the file by it again: valid UTF-8, no control character, and no "\"
// or ":" (a stored name keeps only what follows them).
bool IsUsableLanguageFileName(std::string_view name);

// The language files of a folder (names ending in ".lng" in any case) whose
// names are usable, sorted without regard to case.
std::vector<std::string> LanguageFilesIn(const std::filesystem::path& folder);

// Copies the files the program ships (language files, the counters template)
// from dataFolder into programFolder; a file already there is never replaced.
// Returns the number of files copied; failures are logged.
int InstallShippedFiles(const std::filesystem::path& programFolder, const std::filesystem::path& dataFolder);

}  // namespace qv
