/*
 * Reads and writes the preferences file in the player's folder, a sectioned key=value text closed
 * by a checksum line. Saving sanitises the options record, lays out its keys in WrittenSections
 * order and adds the checksum of that same record. It then places the text beside the old file and
 * over it, unless the file is read-only, was refused and kept, or would be too large to read back.
 * Loading starts from the defaults, applies each recognised line, and rejects the whole file when
 * the csO line differs from the checksum of what was read; otherwise it converts, clamps and
 * adopts the record and places the windows. A refused file is moved aside under a dated backup
 * name, and RefusedFileKept and RefusedBackup carry that outcome to later saves and callers.
 */
#include "shell/ConfigFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <system_error>
#include <tuple>

#include "base/AsciiText.h"
#include "base/CaptionBindings.h"
#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/FData.h"
#include "base/MainView.h"
#include "base/OptionsTable.h"
#include "base/SafeFile.h"
#include "base/Screen.h"
#include "base/WindowGeometry.h"
#include "counters/CounterTemplate.h"
#include "engine/GameState.h"
#include "engine/GameTexts.h"
#include "flows/HistoryWindows.h"
#include "replay/FileNameTemplate.h"
#include "shell/LanguageFile.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// ";(не влезай - убъёт)" and the two greeting lines, in Windows-1251.
constexpr std::string_view kWarningComment = ";(\xED\xE5 \xE2\xEB\xE5\xE7\xE0\xE9 - \xF3\xE1\xFA\xB8\xF2)";
constexpr std::string_view kGreeting0 =
    "\xD3\xE4\xE0\xF7\xE8 \xE2\xF1\xE5\xEC \xE8\xE3\xF0\xEE\xEA\xE0\xEC \xE8 \xE1\xFB\xF1\xF2\xF0\xFB\xF5 "
    "\xE8\xE3\xF0";
constexpr std::string_view kGreeting1 =
    "\xD7\xE5\xF1\xF2\xED\xEE\xE9 \xE8\xE3\xF0\xFB \xE8 \xED\xEE\xE2\xFB\xF5 "
    "\xF0\xE5\xEA\xEE\xF0\xE4\xEE\xE2 "
    "\xE2\xF1\xE5\xEC!!";
constexpr std::string_view kBadPlayerId = "Player ID Text was not correct. Press F5 for setup";

// keys are option names for FindOptionByName. ConfigFileText dereferences each lookup without a
// check, so every key listed must have a descriptor.
struct TSection {
  std::string_view name;
  std::initializer_list<std::string_view> keys;
};

// The sections and keys in the order the file holds them.
const std::array<TSection, 11>& WrittenSections() {
  static const std::array<TSection, 11> sections = {{
      {"OTHER PARAMS",
       {"LastPath",        "hsBegTime", "hsBegName", "hsBegJump",    "hsBeg3bvs",    "hsIntTime",
        "hsIntName",       "hsIntJump", "hsInt3bvs", "hsExpTime",    "hsExpName",    "hsExpJump",
        "hsExp3bvs",       "posMainX",  "posMainY",  "posCountersX", "posCountersY", "posProgressBarX",
        "posProgressBarY", "posHistX",  "posHistY",  "posHistW",     "posHistH"}},
      {"PLAYER",
       {"ShowIDText", "UserIDText", "doHistoryLog", "ReplayName", "BegName", "IntName", "ExpName",
        "ReplayFileName", "CountryNumber"}},
      {"GAME STYLE",
       {"doStartUpMode", "skinNumber", "skinTimerNumber", "doMarks", "doShowTenths", "doTimer",
        "doShowCounters", "doShowCountersTitle", "doShowCntGreenBorder", "doBoardClearance",
        "seClearanceCompl", "doClearanceOnMiddleBtn", "doClearanceOnLeftBtn", "doFillFlags", "doShowEquals"}},
      {"CHEAT MODE",
       {"doDisableTimer", "doZeroTimer0", "doAutoFlag", "doDisableGroupOpen", "doDisableRightClicks",
        "doInfiniteLives", "doShowProbabilities", "doShowMinesPos", "doShow3BVAfterGameStart", "doApprox3BV",
        "doApprox3BV2", "doMustHave7", "doMustHave8", "se3BVValue", "se3BVValue2", "seAttemptsValue"}},
      {"COUNTER", {"widthCr1", "widthCr2"}},
      {"SYSTEM",
       {"doHighPriority", "doBitBlt", "doEnableBossKey", "doClipCursor", "doAlwaysOnTop",
        "doProhibitMultInstances", "doSeekPlugins"}},
      {"LANGUAGE", {"langFileName"}},
      {"AUTOMATION",
       {"doCond1", "doCond2", "doCond3", "Rule1", "fName1", "Rule2", "fName2", "Rule3", "fName3"}},
      {"MULTIPLAYER", {"doBlockChat"}},
      {"IRC_SCRIPT",
       {"doIRCtype", "cbIRCColor1", "cbIRCColor2", "cbBlastedCopyTemplate", "cbFinishedCopyTemplate",
        "cbCountersExcludeList", "mCntExcludeList"}},
      {"MOUSE_CHART",
       {"DarkenBoard", "mpShowCells", "ShowMousePath", "ShowDownState", "ShowLeftCl", "ShowRightCl",
        "ShowDoubleCl", "mPathColor", "mpLColor", "mpRColor", "mpDColor"}},
  }};
  return sections;
}

// Bytes of 0x80 and above pass, so UTF-8 and Windows-1252 letters are kept. Only C0 controls and
// DEL are dropped, which also keeps a value from breaking its line.
bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

std::string WithoutControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (!IsControl(static_cast<unsigned char>(c))) out += c;
  return out;
}

// The file name alone: the part after the last "/", "\" or ":".
std::string BareFileName(std::string_view name) {
  // "lang/x.lng", "lang\x.lng" and "C:x.lng" all give "x.lng"; a name ending in a separator gives
  // an empty text.
  const size_t cut = name.find_last_of("/\\:");
  return std::string(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

// The record as it is written: no control character in any text.
tOptionsSet Sanitized(const tOptionsSet& options) {
  // The checksum is later taken on this copy, so the stripped texts are what both the file and its
  // check hold.
  tOptionsSet copy = options;
  for (const TOptionDescriptor& d : OptionDescriptors())
    if (std::string* text = OptionText(copy, d)) *text = WithoutControls(*text);
  copy.langFileName = BareFileName(copy.langFileName);
  return copy;
}

std::string ValueText(const tOptionsSet& options, const TOptionDescriptor& d) {
  // LastPath is written in quotes and every other text as it is; booleans become "1" or "0" and
  // other numbers plain decimals.
  if (const std::string* text = OptionText(options, d))
    return d.name == "LastPath" ? "\"" + *text + "\"" : *text;
  const int64_t n = GetOptionNumber(options, d);
  return d.kind == TOptionKind::Bool ? BoolToDigit(n != 0) : std::to_string(n);
}

bool StoreValue(tOptionsSet& options, const TOptionDescriptor& d, std::string_view value) {
  if (std::string* text = OptionText(options, d)) {
    std::string clean = WithoutControls(value);
    // A player ID that IsPlayerIdAllowed refuses is not dropped; it is replaced by a fixed text
    // asking for setup.
    if (d.name == "UserIDText" && !IsPlayerIdAllowed(clean)) clean = kBadPlayerId;
    if (d.name == "langFileName") clean = BareFileName(clean);
    *text = std::move(clean);
    return true;
  }
  // Any text other than "1" reads as false, so "true" or "2" clears the flag.
  if (d.kind == TOptionKind::Bool) {
    SetOptionNumber(options, d, DigitToBool(value));
    return true;
  }
  const std::optional<int32_t> number = StrToInt32(value);
  // A value that does not parse as an int32 leaves the option unchanged, and the caller counts the
  // line as skipped.
  if (!number) return false;
  SetOptionNumber(options, d, *number);
  return true;
}

fs::path ConfigPath() {
  return fs::path(Options.LastPath) / kConfigFileName;
}

// Set when a refused file could not be moved aside: it is then not replaced
// in this run, so that what it holds is never lost.
bool RefusedFileKept = false;
QV_SHARED(RefusedFileKept);
// Where the last refused file was kept.
fs::path RefusedBackup;
QV_SHARED(RefusedBackup);

// Moves a refused file to "quorvex_backup_DD.MM.YY.dat", or with "_2", "_3",
// ... when an earlier backup has the name, and tells the player: the
// preferences are the defaults from now on.
void MoveRefusedFileAside(const std::string& why) {
  // The stem comes from the date template, and MoveAsideUnique picks the first free name. On
  // success the path is kept for RefusedConfigBackup.
  const std::string stem = "quorvex_backup_" + ExpandFileNameTemplate("<DD>.<MM>.<YY>");
  fs::path backup;
  TError error;
  if (MoveAsideUnique(ConfigPath(), stem, ".dat", backup, &error)) {
    DebugLog("#old configuration file saved as /" + backup.filename().string());
    RefusedBackup = backup;
    ShowInfo(Caption(kCapTheConfigurationFileWasRefused0388) + "\r\n\"" + backup.string() + "\"\r\n" + why);
    return;
  }
  // Stays set for the rest of the run: KeepsConfigFile then declines every save, so the kept file
  // is never overwritten.
  RefusedFileKept = true;
  DebugLog("#old configuration file could not be moved aside (" + error.message + "); it is kept as it is");
  ShowInfo(Caption(kCapTheConfigurationFileWasRefused0389) + "\r\n\"" + ConfigPath().string() + "\"\r\n" +
           why);
}

void RejectFile(const tOptionsSet& read) {
  MoveRefusedFileAside("its checksum does not match");
  // Everything falls back to the defaults and English captions except the main window position,
  // which is taken from the rejected file.
  ApplyDefaultOptions();
  Options.posMainX = read.posMainX;
  Options.posMainY = read.posMainY;
  SetEnglishCaptions();
  ApplyCaptions();
}

// Follows a refused unreadable file: the window-on-top state is applied, the defaults and English
// captions are set, and the debug protocol is saved.
void LoadFailed() {
  DebugLog("error #1 loading options");
  DebugLog("error #1: can not read file header (file system access failure)");
  MainView().ApplyAlwaysOnTop();
  ApplyDefaultOptions();
  SetEnglishCaptions();
  ApplyCaptions();
  SaveDebugProtocol();
}

// The record with the positions of the windows shown in this run.
tOptionsSet WithWindowPositions(tOptionsSet options) {
  IWindowGeometry& windows = WindowGeometry();
  // Only windows whose geometry is known update the record; the others keep the positions it
  // already held.
  if (auto r = windows.Geometry(TWindowId::Main)) options.posMainX = r->left, options.posMainY = r->top;
  if (auto r = windows.Geometry(TWindowId::Counters))
    options.posCountersX = r->left, options.posCountersY = r->top;
  if (auto r = windows.Geometry(TWindowId::ProgressBar))
    options.posProgressBarX = r->left, options.posProgressBarY = r->top;
  if (auto r = windows.Geometry(TWindowId::History)) {
    options.posHistX = r->left, options.posHistY = r->top;
    options.posHistW = r->width, options.posHistH = r->height;
  }
  return options;
}

// Keeps a window inside the primary screen: on a screen 1920 pixels wide, a 500-pixel window asked
// for x 1800 moves to 1420, and x -30 moves to 0. A window whose created size is unknown is not
// moved.
void PlaceOnScreen(TWindowId id, int32_t x, int32_t y) {
  const std::optional<TWindowRect> size = WindowGeometry().CreatedSize(id);
  if (!size) return;
  const TScreenSize screen = PrimaryScreenSize();
  if (x < 0) x = 0;
  if (x > screen.width - size->width) x = screen.width - size->width;
  if (y < 0) y = 0;
  if (y > screen.height - size->height) y = screen.height - size->height;
  WindowGeometry().Move(id, x, y);
}

}  // namespace

std::string BoolToDigit(uint8_t value) {
  return value ? "1" : "0";
}
bool DigitToBool(std::string_view text) {
  return text == "1";
}

std::optional<int32_t> StrToInt32(std::string_view text) {
  return ParseWholeNumber<int32_t>(text);
}

std::optional<uint8_t> StrToByte(std::string_view text) {
  const std::optional<int32_t> v = StrToInt32(text);
  if (!v) return std::nullopt;
  // Only the low 8 bits are kept: 300 gives 44, and -1 gives 255.
  return static_cast<uint8_t>(static_cast<uint32_t>(*v) & 0xFF);
}

uint32_t StringByteSum(std::string_view text) {
  // An empty text sums to 17, while "AB" sums to 65 + 66 = 131; larger sums wrap at 2^32.
  if (text.empty()) return 17;
  uint32_t sum = 0;
  for (char c : text) sum += static_cast<unsigned char>(c);
  return sum;
}

uint8_t BoolChecksumWeight(uint8_t value) {
  return value ? 13 : 29;
}
uint8_t BoolToBit(uint8_t value) {
  return value ? 1 : 0;
}

// The checksum is two decimals written together: the byte sum of the joined texts, then b. With
// every text empty, ShowIDText and all thirteen aid flags off, and the three numbers at 0, the
// parts are 17 and 14 x 29 = 406, giving "17406".
std::string OptionsChecksum(const tOptionsSet& o) {
  const std::string s = o.UserIDText + o.ReplayName + o.BegName + o.IntName + o.ExpName + o.ReplayFileName +
                        o.langFileName + o.Rule1 + o.Rule2 + o.Rule3 + o.fName1 + o.fName2 + o.fName3 +
                        o.hsBegTime + o.hsBegName + o.hsIntTime + o.hsIntName + o.hsExpTime + o.hsExpName;
  uint32_t b = BoolChecksumWeight(o.ShowIDText);
  for (bool aid : {o.doDisableTimer, o.doZeroTimer0, o.doAutoFlag, o.doDisableGroupOpen,
                   o.doDisableRightClicks, o.doInfiniteLives, o.doShowProbabilities, o.doShowMinesPos,
                   o.doShow3BVAfterGameStart, o.doMustHave7, o.doMustHave8, o.doApprox3BV, o.doApprox3BV2})
    b += BoolChecksumWeight(aid);
  b += o.skinNumber + o.CountryNumber + 3u * o.seAttemptsValue;
  return std::to_string(StringByteSum(s)) + std::to_string(b);
}

std::string EscapeLineBreaks(std::string_view text) {
  std::string memo(text);
  // A text longer than one character first gets a closing CRLF if it has none. Each CRLF then
  // becomes a backslash followed by n: "a\r\nb" gives "a\nb\n". A lone CR or LF is kept as it is.
  if (memo.size() > 1 && !memo.ends_with("\r\n")) memo += "\r\n";
  std::string out;
  for (size_t i = 0; i < memo.size(); ++i) {
    if (memo[i] == '\r' && i + 1 < memo.size() && memo[i + 1] == '\n') {
      out += "\\n";
      ++i;
    } else {
      out += memo[i];
    }
  }
  return out;
}

// Turns each backslash-n pair back into CRLF, so a text escaped above returns with its closing
// CRLF.
std::string UnescapeLineBreaks(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += "\r\n";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string ConfigFileText(const tOptionsSet& record, uint8_t mathErrors, std::string_view savedAt) {
  const tOptionsSet options = Sanitized(record);
  std::string out;
  auto line = [&out](std::string_view text) {
    out += text;
    out += "\r\n";
  };
  // The header lines start with ';', so the reader skips them.
  line(";Gridprowler Quorvex (Version 0.43 demo)");
  line(";Configuration File");
  line(std::string(";Saved ") + WithoutControls(savedAt));
  line(";Read-only! Manual edition prohibited!");
  line(kWarningComment);
  // A blank line and the bracketed name open each section; the reader skips both.
  for (const TSection& section : WrittenSections()) {
    line("");
    line("[" + std::string(section.name) + "]");
    for (std::string_view key : section.keys) {
      const TOptionDescriptor* d = FindOptionByName(key);
      line(std::string(key) + "=" + ValueText(options, *d));
    }
  }
  line("");
  line("[ENCRYPT]");
  line("cs0=" + std::string(kGreeting0));
  line("cs1=" + std::string(kGreeting1));
  // The checksum is taken on the sanitised record, the same values written in the sections above.
  line("csO=" + OptionsChecksum(options));
  line("");
  line("[WARNING!!! NEVER EDIT THESE VALUES:!!!]");
  line(";debugShowMathModuleErrors=" + BoolToDigit(mathErrors));
  line(";END");
  return out;
}

TConfigReadResult ReadConfigText(std::string_view text, tOptionsSet& options, uint8_t& mathErrors) {
  TConfigReadResult result;
  // Text after the first Ctrl-Z byte (0x1A) is ignored.
  const size_t eof = text.find('\x1A');
  if (eof != std::string_view::npos) text = text.substr(0, eof);
  std::string_view rest = text, line;
  while (NextLine(rest, line)) {
    // Lines of three characters or fewer, comment lines, section headers and lines without '=' are
    // all skipped.
    if (line.size() <= 3 || line[0] == ';' || line[0] == '[') continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    // Set by the first key line, even when that line is later ignored.
    result.keyLines = true;
    // Keys match regardless of case; the value is everything after the first '=', as written.
    const std::string key = UpperAscii(line.substr(0, eq));
    const std::string_view value = line.substr(eq + 1);
    // The csO line checks only the values read before it. A written file puts it after every
    // section, so it covers them all. A mismatch stops reading at once.
    if (key == "CSO") {
      if (OptionsChecksum(options) != value) {
        result.rejected = true;
        return result;
      }
      continue;
    }
    if (key == "DEBUGSHOWMATHMODULEERRORS") {
      mathErrors = DigitToBool(value);
      continue;
    }
    const TOptionDescriptor* d = FindOptionByKey(key);
    // Unknown keys and options that are not stored in the file are ignored.
    if (d == nullptr || d->storage != TOptionStorage::Stored) continue;
    if (!StoreValue(options, *d, value)) {
      ++result.skippedLines;
      DebugLog("#configuration value of " + std::string(d->key) + " is not a number; line skipped");
    }
  }
  return result;
}

void ClampOptions(tOptionsSet& options) {
  // Every value of these has its meaning: a country number above the flag
  // table is no country, a chat format above the three gives empty texts, a
  // start-up level above custom is expert.
  if (options.doStartUpMode > gmCustom) options.doStartUpMode = gmExpert;
  // Every other stored number is pulled into its descriptor's range: below minValue becomes
  // minValue, and above maxValue becomes maxValue. CountryNumber and doIRCtype keep any value.
  for (const TOptionDescriptor& d : OptionDescriptors()) {
    if (d.kind == TOptionKind::Text || d.kind == TOptionKind::Char || d.storage != TOptionStorage::Stored)
      continue;
    if (d.name == "CountryNumber" || d.name == "doIRCtype") continue;
    const int64_t v = GetOptionNumber(options, d);
    if (v < d.minValue) SetOptionNumber(options, d, d.minValue);
    if (v > d.maxValue) SetOptionNumber(options, d, d.maxValue);
  }
  // A record text that is not a number becomes the empty record.
  for (auto [time, rate, jump] : {std::tie(options.hsBegTime, options.hsBeg3bvs, options.hsBegJump),
                                  std::tie(options.hsIntTime, options.hsInt3bvs, options.hsIntJump),
                                  std::tie(options.hsExpTime, options.hsExp3bvs, options.hsExpJump)}) {
    // A value that ParseCommaNumber cannot read becomes the empty record: time 999,99, rate and
    // jump 0,00.
    if (!ParseCommaNumber(time)) time = "999,99";
    if (!ParseCommaNumber(rate)) rate = "0,00";
    if (!ParseCommaNumber(jump)) jump = "0,00";
  }
  constexpr int32_t kMinWindow = 100, kMaxWindow = 16384;
  // A history window of 50 x 20000 becomes 100 x 16384.
  options.posHistW = std::clamp(options.posHistW, kMinWindow, kMaxWindow);
  options.posHistH = std::clamp(options.posHistH, kMinWindow, kMaxWindow);
}

namespace {

// True only for an existing regular file with no write bit at all. A failed status check or
// another kind of file counts as writable, so the save goes ahead and reports its own errors.
bool ConfigFileReadOnly(const fs::path& file) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (ec || !fs::is_regular_file(status)) return false;
  constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  return (status.permissions() & kWrite) == fs::perms::none;
}

class TConfigurationFile : public IConfigurationFile {
 public:
  // Forwards to the free SaveOptions, whose result is dropped here.
  void SaveOptions() override { qv::SaveOptions(); }
};

}  // namespace

// One instance for the whole run, built on first use.
IConfigurationFile& ConfigurationFile() {
  static TConfigurationFile file;
  return file;
}

namespace {

// A file without write permission is the player's wish to keep it as it is;
// a refused file that could not be moved aside is kept too. Whether the file
// is kept, logged.
bool KeepsConfigFile(const fs::path& file, TError* error) {
  // RefusedFileKept is checked first, so a refused file is kept even when it is writable. The
  // logged reason and the caption shown follow whichever case applied.
  if (!RefusedFileKept && !ConfigFileReadOnly(file)) return false;
  DebugLog("error #1 saving options");
  DebugLog(RefusedFileKept ? "#configuration file not replaced: it was refused and could not be moved aside"
                           : "error #1: can not rewrite file (file is read-only)");
  SaveDebugProtocol();
  Fail(error, Caption(RefusedFileKept ? kCapTheFileWasRefusedAt : kCapTheFileIsReadOnly));
  return true;
}

// Whether the reader would take the text; a larger one would be refused with
// every preference in it, so it is not written (logged).
bool ConfigTextFits(const std::string& text, TError* error) {
  // The same limit the loader passes to ReadWholeFile. When one text field alone makes the text
  // too large, the error names that field.
  if (text.size() <= kMaxConfigBytes) return true;
  const TOptionDescriptor* field = ConfigFieldTooLong(Options);
  DebugLog("error #2 saving options");
  DebugLog("#configuration file not written: larger than 1 MiB");
  SaveDebugProtocol();
  return Fail(error, field != nullptr ? ConfigFieldTooLongText(field->key) : "larger than 1 MiB");
}

// Writes the text beside the file and puts it in the file's place; a failure
// is logged with its step.
bool PlaceConfigFile(const fs::path& file, const std::string& text, TError* error) {
  std::optional<TPreparedFile> prepared = PrepareFileBeside(file, text, error);
  // Step 1 is preparing the text beside the file and step 126 putting it in place; the step number
  // appears in the log.
  int failedStep = 0;
  if (!prepared)
    failedStep = 1;
  else if (!prepared->PlaceReplacing(file, error))
    failedStep = 126;
  if (failedStep == 0) {
    DebugLog("preferences saved");
    return true;
  }
  DebugLog("error #" + std::to_string(failedStep) + " saving options");
  if (failedStep == 1) DebugLog("error #1: can not rewrite file (file is read-only)");
  SaveDebugProtocol();
  return false;
}

enum class TSaveOutcome : uint8_t { Saved, KeptAsItIs, Failed };

// SaveOptions, telling a file kept as it is on purpose from a failure.
TSaveOutcome WriteOptions(TError* error) {
  const fs::path file = ConfigPath();
  // A kept file is detected before anything is produced, so in that case neither the counters
  // template nor the text is written.
  if (KeepsConfigFile(file, error)) return TSaveOutcome::KeptAsItIs;
  SaveCountersTemplate();
  NowLocalTime();
  // The window positions of this run go into the text, while Options itself stays unchanged.
  const std::string text =
      ConfigFileText(WithWindowPositions(Options), debugShowMathModuleErrors,
                     ExpandFileNameTemplate("<DDD>, <DD> <MMM> <YYYY> at <HH>_<MIN>_<SEC>"));
  return ConfigTextFits(text, error) && PlaceConfigFile(file, text, error) ? TSaveOutcome::Saved
                                                                           : TSaveOutcome::Failed;
}

}  // namespace

bool SaveOptions(TError* error) {
  // A file kept on purpose counts as not saved, with its reason in error.
  return WriteOptions(error) == TSaveOutcome::Saved;
}

void SaveOptionsAtClose() {
  TError error;
  // Only a real failure is shown to the player; a file kept on purpose was already logged.
  if (WriteOptions(&error) == TSaveOutcome::Failed) ShowInfo(UnsavedOptionsNote(error.message));
}

std::string UnsavedOptionsNote(const std::string& reason) {
  return Caption(kCapThePreferencesCouldNotBe) + "\r\n" + ConfigPath().string() + "\r\n\r\n" + reason;
}

namespace {

// No file yet: the defaults in English, the windows where the defaults put them.
void LoadDefaults() {
  ApplyDefaultOptions();
  SetEnglishCaptions();
  ApplyCaptions();
  RestoreWindowPositions();
}

// Too large or unreadable: kept under a backup name before the next save can replace it.
void RefuseUnreadable(const TFileRead<std::string>& bytes) {
  const std::string why = bytes.status == TReadStatus::TooBig ? "larger than 1 MiB" : bytes.error.message;
  DebugLog("#configuration file refused: " + why);
  MoveRefusedFileAside(why);
  LoadFailed();
}

// The accepted file becomes the options. A text that is not UTF-8 is read as
// Windows-1252 (the checksum was taken on the bytes).
void AdoptReadOptions(tOptionsSet& read, uint8_t mathErrors) {
  for (const TOptionDescriptor& d : OptionDescriptors())
    if (std::string* text = OptionText(read, d); text != nullptr && !IsValidUtf8(*text))
      *text = Windows1252ToUtf8(*text);
  // Clamping comes after the conversion and before adoption, so Options never takes an
  // out-of-range number from the file.
  ClampOptions(read);
  Options = read;
  debugShowMathModuleErrors = mathErrors;
  RestoreWindowPositions();
  LoadLanguageFile();
  ApplyCaptions();
  // The start-up level picks the game mode; ClampOptions has already turned any level above custom
  // into expert.
  GameMode = static_cast<TGameMode>(Options.doStartUpMode);
  DebugLog("preferences loaded");
}

}  // namespace

void LoadOptions() {
  // The refusal state of an earlier load is cleared, so saves may replace the file again.
  RefusedFileKept = false;
  RefusedBackup.clear();
  const fs::path file = ConfigPath();
  std::error_code ec;
  // Defaults alone only when the file surely does not exist. When existence cannot be determined,
  // the read is tried, and if it fails the file is refused.
  if (!fs::exists(file, ec) && !ec) return LoadDefaults();
  const auto bytes = ReadWholeFile<std::string>(file, kMaxConfigBytes);
  // A file over kMaxConfigBytes, or one that cannot be read, is moved aside and the defaults are
  // applied.
  if (bytes.status != TReadStatus::Ok) return RefuseUnreadable(bytes);
  // Missing keys keep their defaults: the file is read over a record that holds them.
  tOptionsSet read = Options;
  // The copy brings over fields without a descriptor; each described option is then reset to its
  // default before the file is read over it.
  for (const TOptionDescriptor& d : OptionDescriptors()) ApplyOptionDefault(read, d);
  uint8_t mathErrors = debugShowMathModuleErrors;
  const TConfigReadResult result = ReadConfigText(bytes.bytes, read, mathErrors);
  // The counters template is read again with the file's first key line.
  if (result.keyLines) LoadCountersTemplate();
  // A rejected file contributes nothing except the main window position.
  if (result.rejected) return RejectFile(read);
  AdoptReadOptions(read, mathErrors);
}

const TOptionDescriptor* ConfigFieldTooLong(const tOptionsSet& options) {
  // The date line is the longest it can be.
  if (ConfigFileText(options, 1, std::string(48, '0')).size() <= kMaxConfigBytes) return nullptr;
  // Null when the worst-case text fits. Otherwise the longest text field is returned, and on a tie
  // the later descriptor wins because the test uses >=.
  const TOptionDescriptor* longest = nullptr;
  size_t most = 0;
  for (const TOptionDescriptor& d : OptionDescriptors())
    if (const std::string* text = OptionText(options, d); text != nullptr && text->size() >= most)
      longest = &d, most = text->size();
  return longest;
}

std::string ConfigFieldTooLongText(std::string_view fieldName) {
  return Caption(kCapIsTooLongTheConfiguration, {fieldName});
}

const fs::path& RefusedConfigBackup() {
  return RefusedBackup;
}

void RestoreWindowPositions() {
  // Only the main, progress-bar and counters windows are placed here, each kept on screen by
  // PlaceOnScreen.
  PlaceOnScreen(TWindowId::Main, Options.posMainX, Options.posMainY);
  PlaceOnScreen(TWindowId::ProgressBar, Options.posProgressBarX, Options.posProgressBarY);
  PlaceOnScreen(TWindowId::Counters, Options.posCountersX, Options.posCountersY);
}

}  // namespace qv
