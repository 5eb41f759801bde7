/*
 * Describes every field of the options record in one constexpr table. Each descriptor holds the
 * field's name, its key and section in the configuration file, its kind, storage, default and
 * range, and a member pointer that reaches the field. Lookups by name or key return pointers into
 * that table. Values are read and written generically by visiting the member pointer.
 * ApplyOptionDefault turns a descriptor's default into a field value, and the country list gives
 * CountryNumber its names.
 */
#include "base/OptionsTable.h"

#include <algorithm>
#include <array>
#include <limits>
#include <type_traits>

#include "base/AsciiText.h"
#include "base/Screen.h"

namespace qv {
namespace {

// Both int32 bounds are held as int64, so the range of an I32 field fits the descriptor's 64-bit
// low and high values.
constexpr int64_t kI32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kI32Max = std::numeric_limits<int32_t>::max();
// The default shared by ReplayFileName and fName1 to fName3.
constexpr std::string_view kFileNameTemplate = "<mode>_<time>_3BV=<3bv>_3BVs=<3bv/s>_<name>";

// The key is the field's name, the value is stored, and the default is taken by value; the text
// default stays empty.
constexpr TOptionDescriptor Number(std::string_view name, std::string_view section, TOptionKind kind,
                                   int64_t def, int64_t lo, int64_t hi, TOptionMember member) {
  return {name, name, section, kind, TOptionStorage::Stored, TOptionDefault::Value, def, {}, lo, hi, member};
}

// The number default and the range are zero; only defaultText matters, because ApplyOptionDefault
// writes text fields through OptionText.
constexpr TOptionDescriptor Text(std::string_view name, std::string_view section, std::string_view def,
                                 TOptionMember member) {
  return {name, name, section, TOptionKind::Text, TOptionStorage::Stored, TOptionDefault::Value, 0, def,
          0,    0,    member};
}

// Field name and member pointer from one spelling, so they cannot drift apart.
#define QV_BOOL(field, section, def) \
  Number(#field, section, TOptionKind::Bool, def, 0, 1, &tOptionsSet::field)
#define QV_U8(field, section, def, lo, hi) \
  Number(#field, section, TOptionKind::U8, def, lo, hi, &tOptionsSet::field)
#define QV_U16(field, section, def, lo, hi) \
  Number(#field, section, TOptionKind::U16, def, lo, hi, &tOptionsSet::field)
// Every I32 field lives in OTHER PARAMS and accepts the whole int32 range.
#define QV_I32(field, def) \
  Number(#field, "OTHER PARAMS", TOptionKind::I32, def, kI32Min, kI32Max, &tOptionsSet::field)
#define QV_TEXT(field, section, def) Text(#field, section, def, &tOptionsSet::field)

// ApplyOptionDefault returns at once for this kind, so resetting preferences leaves the field's
// current value.
constexpr TOptionDescriptor Kept(TOptionDescriptor d) {
  d.defaultKind = TOptionDefault::Kept;
  return d;
}

// Key and section become empty. FindOptionByKey refuses an empty key, so a not-stored field can
// never be found by key.
constexpr TOptionDescriptor NotStored(TOptionDescriptor d) {
  d.key = {};
  d.section = {};
  d.storage = TOptionStorage::NotStored;
  return d;
}

// The key and section stay, so FindOptionByKey still finds the field.
constexpr TOptionDescriptor WrittenOnly(TOptionDescriptor d) {
  d.storage = TOptionStorage::WrittenOnly;
  return d;
}

// defaultNumber stays in the descriptor and serves as the upper limit when the default is taken
// from the screen size.
constexpr TOptionDescriptor ScreenDefault(TOptionDescriptor d, TOptionDefault kind) {
  d.defaultKind = kind;
  return d;
}

// 84 names, indexed 0 to 83, which is the range of CountryNumber; index 0 is the no-country entry.
constexpr std::array<std::string_view, kCountryCount> kCountries = {
    "(N/A)",         "Australia",  "Austria",     "Belgium",        "Bosnia",      "Brazil",
    "Bulgaria",      "Canada",     "China",       "Denmark",        "England",     "Finland",
    "France",        "Germany",    "Greece",      "Hong Kong",      "Hungary",     "Iceland",
    "India",         "Iran",       "Ireland",     "Israel",         "Italy",       "Korea South",
    "Malaysia",      "Mexico",     "Netherlands", "New Zealand",    "Norway",      "Poland",
    "Romania",       "Russia",     "Serbia",      "Singapore",      "Spain",       "Sweden",
    "Switzerland",   "Taiwan",     "Thailand",    "Turkey",         "Ukraine",     "USA",
    "Vietnam",       "Wales",      "Montenegro",  "Afganistan",     "Albania",     "Algeria",
    "Andorra",       "Angola",     "Argentina",   "Armenia",        "Azerbaijan",  "Bangladesh",
    "Belarus",       "Belize",     "Cambodia",    "Chad",           "Chile",       "Colombia",
    "Croatia",       "Cuba",       "Cyprus",      "Czech Republic", "Egypt",       "Estonia",
    "Euro Union",    "Indonesia",  "Iraq",        "Japan",          "Korea North", "Latvia",
    "Liechtenstein", "Luxembourg", "Moldova",     "Monaco",         "Palestine",   "Portugal",
    "Qatar",         "Slovakia",   "Slovenia",    "South Africa",   "UAE",         "Yugoslavia"};

// Section names used by several descriptors; LANGUAGE, MULTIPLAYER and COUNTER appear only once,
// as literals in the table.
constexpr std::string_view kIrc = "IRC_SCRIPT";
constexpr std::string_view kPlayer = "PLAYER";
constexpr std::string_view kStyle = "GAME STYLE";
constexpr std::string_view kCheat = "CHEAT MODE";
constexpr std::string_view kSystem = "SYSTEM";
constexpr std::string_view kAuto = "AUTOMATION";
constexpr std::string_view kOther = "OTHER PARAMS";
constexpr std::string_view kChart = "MOUSE_CHART";

// Listed in the order of the record's fields. The "\\n" pairs in the default of mCntExcludeList
// are a backslash and an n, two characters each, not line breaks. TimeDecimalSeparator and
// DateOrder carry defaults that ApplyOptionDefault never writes, since they are Kept;
// InitTextDefaults sets them instead.
constexpr std::array<TOptionDescriptor, kOptionFieldCount> kDescriptors = {
    QV_U8(cbIRCColor1, kIrc, 0, 0, 15),
    QV_U8(cbIRCColor2, kIrc, 0, 0, 15),
    QV_U8(doIRCtype, kIrc, 2, 0, 2),
    QV_BOOL(cbBlastedCopyTemplate, kIrc, 0),
    QV_BOOL(cbFinishedCopyTemplate, kIrc, 1),
    QV_BOOL(cbCountersExcludeList, kIrc, 0),
    QV_TEXT(mCntExcludeList, kIrc, "debug\\nleft\\nright\\ndouble\\n"),
    QV_BOOL(ShowIDText, kPlayer, 1),
    QV_TEXT(UserIDText, kPlayer, "Anonymous! Press F5 for Setup"),
    QV_BOOL(doHistoryLog, kPlayer, 1),
    QV_TEXT(ReplayName, kPlayer, "Anonymous"),
    QV_TEXT(BegName, kPlayer, "Beg"),
    QV_TEXT(IntName, kPlayer, "Int"),
    QV_TEXT(ExpName, kPlayer, "Exp"),
    QV_TEXT(ReplayFileName, kPlayer, kFileNameTemplate),
    QV_U8(CountryNumber, kPlayer, 0, 0, 83),
    Kept(NotStored(Number("TimeDecimalSeparator", {}, TOptionKind::Char, ',', 0, 255,
                          &tOptionsSet::TimeDecimalSeparator))),
    Kept(NotStored(QV_U8(DateOrder, {}, 0, 0, 1))),
    QV_U8(doStartUpMode, kStyle, 0, 0, 3),
    QV_U8(skinNumber, kStyle, 0, 0, 1),
    QV_U8(skinTimerNumber, kStyle, 0, 0, 1),
    QV_BOOL(doMarks, kStyle, 0),
    QV_BOOL(doShowTenths, kStyle, 0),
    QV_BOOL(doTimer, kStyle, 1),
    QV_BOOL(doShowCounters, kStyle, 1),
    QV_BOOL(doBoardClearance, kStyle, 0),
    QV_BOOL(doClearanceOnMiddleBtn, kStyle, 0),
    QV_BOOL(doClearanceOnLeftBtn, kStyle, 0),
    QV_BOOL(doFillFlags, kStyle, 1),
    QV_BOOL(doShowEquals, kStyle, 1),
    QV_BOOL(doShowCountersTitle, kStyle, 1),
    QV_BOOL(doShowCntGreenBorder, kStyle, 1),
    QV_U8(seClearanceCompl, kStyle, 10, 0, 100),
    QV_BOOL(doDisableTimer, kCheat, 0),
    QV_BOOL(doZeroTimer0, kCheat, 0),
    QV_BOOL(doAutoFlag, kCheat, 0),
    QV_BOOL(doDisableGroupOpen, kCheat, 0),
    QV_BOOL(doDisableRightClicks, kCheat, 0),
    QV_BOOL(doInfiniteLives, kCheat, 0),
    QV_BOOL(doShowProbabilities, kCheat, 0),
    QV_BOOL(doShowMinesPos, kCheat, 0),
    QV_BOOL(doShow3BVAfterGameStart, kCheat, 0),
    QV_BOOL(doMustHave7, kCheat, 0),
    QV_BOOL(doMustHave8, kCheat, 0),
    QV_BOOL(doApprox3BV, kCheat, 0),
    QV_BOOL(doApprox3BV2, kCheat, 0),
    QV_U16(se3BVValue, kCheat, 200, 1, 640),
    QV_U16(se3BVValue2, kCheat, 1, 1, 640),
    QV_U8(seAttemptsValue, kCheat, 1, 1, 50),
    QV_BOOL(doHighPriority, kSystem, 1),
    QV_BOOL(doEnableBossKey, kSystem, 1),
    QV_BOOL(doClipCursor, kSystem, 0),
    QV_BOOL(doBitBlt, kSystem, 1),
    QV_BOOL(doAlwaysOnTop, kSystem, 0),
    QV_BOOL(doProhibitMultInstances, kSystem, 1),
    QV_BOOL(doSeekPlugins, kSystem, 0),
    QV_TEXT(langFileName, "LANGUAGE", "_english.lng"),
    QV_BOOL(doCond1, kAuto, 1),
    QV_TEXT(Rule1, kAuto, "mode=1 and time<10 and completion=100"),
    QV_TEXT(fName1, kAuto, kFileNameTemplate),
    QV_BOOL(doCond2, kAuto, 1),
    QV_TEXT(Rule2, kAuto, "mode=2 and time<50 and completion=100"),
    QV_TEXT(fName2, kAuto, kFileNameTemplate),
    QV_BOOL(doCond3, kAuto, 1),
    QV_TEXT(Rule3, kAuto, "mode=3 and time<150 and completion=100"),
    QV_TEXT(fName3, kAuto, kFileNameTemplate),
    QV_BOOL(doBlockChat, "MULTIPLAYER", 0),
    Kept(WrittenOnly(QV_TEXT(LastPath, kOther, ""))),
    Kept(NotStored(QV_TEXT(ExeName, {}, ""))),
    QV_TEXT(hsBegTime, kOther, "999,99"),
    QV_TEXT(hsBeg3bvs, kOther, "0,00"),
    QV_TEXT(hsBegName, kOther, "Anonymous"),
    QV_TEXT(hsBegJump, kOther, "0,00"),
    QV_TEXT(hsIntTime, kOther, "999,99"),
    QV_TEXT(hsInt3bvs, kOther, "0,00"),
    QV_TEXT(hsIntName, kOther, "Anonymous"),
    QV_TEXT(hsIntJump, kOther, "0,00"),
    QV_TEXT(hsExpTime, kOther, "999,99"),
    QV_TEXT(hsExp3bvs, kOther, "0,00"),
    QV_TEXT(hsExpName, kOther, "Anonymous"),
    QV_TEXT(hsExpJump, kOther, "0,00"),
    Kept(QV_I32(posMainX, 0)),
    Kept(QV_I32(posMainY, 0)),
    QV_I32(posCountersX, 158),
    QV_I32(posCountersY, 52),
    QV_I32(posProgressBarX, 0),
    QV_I32(posProgressBarY, 0),
    QV_I32(posHistX, 0),
    QV_I32(posHistY, 0),
    ScreenDefault(QV_I32(posHistW, 800), TOptionDefault::ScreenWidth),
    ScreenDefault(QV_I32(posHistH, 600), TOptionDefault::ScreenHeight),
    QV_U8(widthCr1, "COUNTER", 60, 50, 150),
    QV_U8(widthCr2, "COUNTER", 60, 50, 150),
    QV_BOOL(ShowMousePath, kChart, 1),
    QV_BOOL(ShowDownState, kChart, 1),
    QV_BOOL(ShowLeftCl, kChart, 1),
    QV_BOOL(ShowRightCl, kChart, 1),
    QV_BOOL(ShowDoubleCl, kChart, 1),
    QV_BOOL(DarkenBoard, kChart, 1),
    QV_BOOL(mpShowCells, kChart, 1),
    QV_U8(mPathColor, kChart, 0, 0, 13),  // white
    QV_U8(mpLColor, kChart, 3, 0, 13),    // lime
    QV_U8(mpRColor, kChart, 8, 0, 13),    // red
    QV_U8(mpDColor, kChart, 7, 0, 13),    // green
};

// Every slot filled: a missing entry, or a field added to the record without
// one, would leave a nameless descriptor behind.
constexpr bool AllNamed() {
  // A slot the initialiser list leaves out is value-initialised with an empty name, so this fails
  // the static_assert at compile time.
  for (const TOptionDescriptor& d : kDescriptors)
    if (d.name.empty()) return false;
  return true;
}
static_assert(AllNamed(), "every field of the options record needs its descriptor");

#undef QV_BOOL
#undef QV_U8
#undef QV_U16
#undef QV_I32
#undef QV_TEXT

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const TOptionDescriptor> OptionDescriptors() {
  return kDescriptors;
}

// Exact, case-sensitive match on the field name, by linear scan; the first match wins.
const TOptionDescriptor* FindOptionByName(std::string_view name) {
  for (const TOptionDescriptor& d : kDescriptors)
    if (d.name == name) return &d;
  return nullptr;
}

// The empty-key test comes first, so descriptors made NotStored, whose key is empty, never match.
const TOptionDescriptor* FindOptionByKey(std::string_view key) {
  if (key.empty()) return nullptr;
  for (const TOptionDescriptor& d : kDescriptors)
    if (EqualsIgnoringAsciiCase(d.key, key)) return &d;
  return nullptr;
}

// Text fields give 0. A char field is read through unsigned char, so ',' gives 44 and a byte 0xE9
// gives 233 rather than a negative number, matching the Char range of 0 to 255.
int64_t GetOptionNumber(const tOptionsSet& options, const TOptionDescriptor& d) {
  return std::visit(
      [&](auto member) -> int64_t {
        using T = std::remove_cvref_t<decltype(options.*member)>;
        if constexpr (std::is_same_v<T, std::string>)
          return 0;
        else if constexpr (std::is_same_v<T, char>)
          return static_cast<unsigned char>(options.*member);
        else
          return static_cast<int64_t>(options.*member);
      },
      d.member);
}

// No clamping to lo and hi happens here. A bool field becomes true for any nonzero value, and a
// text field is left unchanged. Any other field takes the value through the unsigned type of its
// size, so 300 stored into a uint8_t gives 44, and 2^32 + 5 stored into an int32_t gives 5.
void SetOptionNumber(tOptionsSet& options, const TOptionDescriptor& d, int64_t value) {
  std::visit(
      [&](auto member) {
        using T = std::remove_cvref_t<decltype(options.*member)>;
        if constexpr (std::is_same_v<T, bool>)
          options.*member = value != 0;
        else if constexpr (!std::is_same_v<T, std::string>)
          // Conversion to an unsigned type keeps the low bits; to int32_t it
          // is modular as well (C++20).
          options.*member = static_cast<T>(static_cast<std::make_unsigned_t<T>>(value));
      },
      d.member);
}

// Non-null only when the member pointer points at a std::string field.
std::string* OptionText(tOptionsSet& options, const TOptionDescriptor& d) {
  auto* member = std::get_if<std::string tOptionsSet::*>(&d.member);
  return member ? &(options.**member) : nullptr;
}

const std::string* OptionText(const tOptionsSet& options, const TOptionDescriptor& d) {
  auto* member = std::get_if<std::string tOptionsSet::*>(&d.member);
  return member ? &(options.**member) : nullptr;
}

void ApplyOptionDefault(tOptionsSet& options, const TOptionDescriptor& d) {
  switch (d.defaultKind) {
    case TOptionDefault::Kept:
      return;
    case TOptionDefault::ScreenWidth:
    case TOptionDefault::ScreenHeight: {
      // The default is the smaller of the screen size and defaultNumber. A 1366 x 768 screen gives
      // posHistW 800 and posHistH 600; a 640 x 480 screen gives 640 and 480.
      const TScreenSize screen = PrimaryScreenSize();
      const int64_t size = d.defaultKind == TOptionDefault::ScreenWidth ? screen.width : screen.height;
      SetOptionNumber(options, d, size > d.defaultNumber ? d.defaultNumber : size);
      return;
    }
    case TOptionDefault::Value:
      // Text fields take defaultText; every other field takes defaultNumber through
      // SetOptionNumber.
      if (std::string* text = OptionText(options, d))
        *text = d.defaultText;
      else
        SetOptionNumber(options, d, d.defaultNumber);
      return;
  }
}

// The names in index order, so a name's position is its CountryNumber.
std::span<const std::string_view> CountryNames() {
  return kCountries;
}

// Exact, case-sensitive match; the index found is a valid CountryNumber, and -1 means the name is
// not in the list.
int CountryNumberOfName(std::string_view name) {
  const auto it = std::find(kCountries.begin(), kCountries.end(), name);
  return it == kCountries.end() ? -1 : static_cast<int>(it - kCountries.begin());
}

const std::vector<std::string_view>& SortedCountryNames() {
  // Built once, on the first call. Every name but the first is sorted by byte comparison, so
  // "Korea North" comes before "Korea South", and then the no-country entry is put back in front.
  static const std::vector<std::string_view> sorted = [] {
    std::vector<std::string_view> names(kCountries.begin() + 1, kCountries.end());
    std::sort(names.begin(), names.end());
    names.insert(names.begin(), kCountries.front());
    return names;
  }();
  return sorted;
}

}  // namespace qv
