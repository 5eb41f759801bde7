#include "base/OptionsTable.h"

#include <algorithm>
#include <array>
#include <limits>
#include <type_traits>

#include "base/AsciiText.h"
#include "base/CaptionKeys.h"
#include "base/Screen.h"

namespace qv {
namespace {

constexpr int64_t kI32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kI32Max = std::numeric_limits<int32_t>::max();
constexpr std::string_view kFileNameTemplate = "<mode>_<time>_3BV=<3bv>_3BVs=<3bv/s>_<name>";

constexpr TOptionDescriptor Number(std::string_view name, std::string_view section, TOptionKind kind,
                                   int64_t def, int64_t lo, int64_t hi, TOptionMember member) {
  return {name, name, section, kind, TOptionStorage::Stored, TOptionDefault::Value, def, {}, lo, hi, member};
}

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
#define QV_I32(field, def) \
  Number(#field, "OTHER PARAMS", TOptionKind::I32, def, kI32Min, kI32Max, &tOptionsSet::field)
#define QV_TEXT(field, section, def) Text(#field, section, def, &tOptionsSet::field)

constexpr TOptionDescriptor Kept(TOptionDescriptor d) {
  d.defaultKind = TOptionDefault::Kept;
  return d;
}

constexpr TOptionDescriptor NotStored(TOptionDescriptor d) {
  d.key = {};
  d.section = {};
  d.storage = TOptionStorage::NotStored;
  return d;
}

constexpr TOptionDescriptor WrittenOnly(TOptionDescriptor d) {
  d.storage = TOptionStorage::WrittenOnly;
  return d;
}

constexpr TOptionDescriptor ScreenDefault(TOptionDescriptor d, TOptionDefault kind) {
  d.defaultKind = kind;
  return d;
}

using P = TOptionsPage;
using C = TOptionControl;

constexpr TOptionDescriptor Ui(TOptionDescriptor d, TOptionControlLayout ui) {
  d.ui = ui;
  return d;
}

constexpr TOptionControlLayout Control(P page, int row, C kind, std::string_view control,
                                       std::string_view label = {}, int key = -1) {
  TOptionControlLayout ui;
  ui.page = page;
  ui.row = static_cast<uint8_t>(row);
  ui.kind = kind;
  ui.control = control;
  ui.label = label;
  ui.captionKey = key;
  return ui;
}

constexpr TOptionControlLayout Check(P page, int row, std::string_view control, int key) {
  return Control(page, row, C::CheckBox, control, {}, key);
}

constexpr TOptionControlLayout Edit(P page, int row, std::string_view control, uint16_t maxLength,
                                    std::string_view label = {}, int key = -1) {
  TOptionControlLayout ui = Control(page, row, C::Edit, control, label, key);
  ui.maxLength = maxLength;
  return ui;
}

constexpr TOptionControlLayout Spin(P page, int row, std::string_view control, std::string_view label = {},
                                    int key = -1, std::string_view caption = {}) {
  TOptionControlLayout ui = Control(page, row, C::Spin, control, label, key);
  ui.caption = caption;
  return ui;
}

constexpr TOptionControlLayout List(P page, int row, std::string_view control,
                                    std::span<const std::string_view> items, std::string_view label = {},
                                    int key = -1) {
  TOptionControlLayout ui = Control(page, row, C::List, control, label, key);
  ui.items = items;
  return ui;
}

constexpr TOptionControlLayout EnabledBy(TOptionControlLayout ui, std::string_view field) {
  ui.enabledBy = field;
  return ui;
}

constexpr TOptionControlLayout Noted(TOptionControlLayout ui, int value, bool red, std::string_view text) {
  ui.note.value = static_cast<int8_t>(value);
  ui.note.red = red;
  ui.note.text = text;
  return ui;
}

constexpr TOptionControlLayout Disabled(TOptionControlLayout ui) {
  ui.disabled = true;
  return ui;
}

// The fixed entries of the window's lists.
constexpr std::array<std::string_view, 2> kBoardSkins = {"Classic Grey", "Slate Blue"};
constexpr std::array<std::string_view, 2> kTimerSkins = {"Red LED", "Green LED"};
constexpr std::array<std::string_view, 3> kChatFormats = {"mIRC color format ( CTRL+K# )",
                                                          "CGI color format ( %C# )", "TXT no color"};
constexpr std::array<std::string_view, 16> kChatColours = {
    "##",     "Black", "Navy", "Green", "Red",  "Maroon",  "Purple", "Orange",
    "Yellow", "Lime",  "Teal", "Aqua",  "Blue", "Fuchsia", "Grey",   "Silver"};
constexpr std::array<std::string_view, 14> kChartColours = {"White",   "Aqua",   "Yellow", "Lime", "Silver",
                                                            "Teal",    "Grey",   "Green",  "Red",  "Purple",
                                                            "Fuchsia", "Maroon", "Blue",   "Navy"};

constexpr std::string_view kHistoryLogNote =
    "Do not forget to check the history logging on when you will start the serious trainings.";
constexpr std::string_view kMarksNote =
    "Do not forget to check the marks off when you will start the serious trainings.";
constexpr std::string_view kBitBltNote =
    "BitBlt draw method is the fastest method and allocates less system resources. It is strongly "
    "recommended to "
    "check it ON.";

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

constexpr std::string_view kIrc = "IRC_SCRIPT";
constexpr std::string_view kPlayer = "PLAYER";
constexpr std::string_view kStyle = "GAME STYLE";
constexpr std::string_view kCheat = "CHEAT MODE";
constexpr std::string_view kSystem = "SYSTEM";
constexpr std::string_view kAuto = "AUTOMATION";
constexpr std::string_view kOther = "OTHER PARAMS";
constexpr std::string_view kChart = "MOUSE_CHART";

constexpr std::array<TOptionDescriptor, 104> kDescriptors = {
    Ui(QV_U8(cbIRCColor1, kIrc, 0, 0, 15),
       List(P::IrcScript, 2, "cbColor1", kChatColours, "lColorScheme", kCapColors)),
    Ui(QV_U8(cbIRCColor2, kIrc, 0, 0, 15), List(P::IrcScript, 2, "cbColor2", kChatColours)),
    Ui(QV_U8(doIRCtype, kIrc, 2, 0, 2),
       List(P::IrcScript, 1, "cbIRCtypes", kChatFormats, "lAutoCopyFormat", kCapFormat0332)),
    Ui(QV_BOOL(cbBlastedCopyTemplate, kIrc, 0),
       Check(P::IrcScript, 3, "cbBlastedCopyIrc", kCapTemplateForAutocopyingBlastedGames)),
    Ui(QV_BOOL(cbFinishedCopyTemplate, kIrc, 1),
       Check(P::IrcScript, 4, "cbFinishedCopyIRC", kCapTemplateForAutocopyingFinishedGames)),
    Ui(QV_BOOL(cbCountersExcludeList, kIrc, 0),
       Check(P::IrcScript, 5, "cbCountersExcludeList", kCapListOfExcludedCountersIndicators)),
    Ui(QV_TEXT(mCntExcludeList, kIrc, "debug\\nleft\\nright\\ndouble\\n"),
       EnabledBy(Control(P::IrcScript, 6, C::Memo, "mCntExcludeList", {}, -1), "cbCountersExcludeList")),
    Ui(QV_BOOL(ShowIDText, kPlayer, 1), Check(P::Player, 1, "cbLUserid", kCapShowPlayerIdentificationText)),
    Ui(QV_TEXT(UserIDText, kPlayer, "Anonymous! Press F5 for Setup"), Edit(P::Player, 2, "edIdText", 256)),
    Ui(QV_BOOL(doHistoryLog, kPlayer, 1),
       Noted(Check(P::Player, 3, "cbHistLog", kCapGameHistoryLogRecommended), 0, true, kHistoryLogNote)),
    Ui(QV_TEXT(ReplayName, kPlayer, "Anonymous"),
       Edit(P::Player, 4, "edReplayName", 50, "lReplayName", kCapReplayPlayerName)),
    Ui(QV_TEXT(BegName, kPlayer, "Beg"), Edit(P::Player, 7, "edBeg", 16, "lModeName", kCapModeNames)),
    Ui(QV_TEXT(IntName, kPlayer, "Int"), Edit(P::Player, 7, "edInt", 16)),
    Ui(QV_TEXT(ExpName, kPlayer, "Exp"), Edit(P::Player, 7, "edExp", 16)),
    Ui(QV_TEXT(ReplayFileName, kPlayer, kFileNameTemplate),
       Edit(P::Player, 6, "edReplayFileName", 128, "lReplayFileName", kCapDefaultReplayFileName)),
    Ui(QV_U8(CountryNumber, kPlayer, 0, 0, 83),
       Control(P::Player, 5, C::CountryList, "boxCountry", "lCountry", kCapCountry)),
    Kept(NotStored(Number("TimeDecimalSeparator", {}, TOptionKind::Char, ',', 0, 255,
                          &tOptionsSet::TimeDecimalSeparator))),
    Kept(NotStored(QV_U8(DateOrder, {}, 0, 0, 1))),
    Ui(QV_U8(doStartUpMode, kStyle, 0, 0, 3),
       Control(P::GameStyle, 1, C::LevelButtons, "rBeg", "lstartupmode", kCapStartupMode)),
    Ui(QV_U8(skinNumber, kStyle, 0, 0, 1), List(P::GameStyle, 2, "skinBox", kBoardSkins, "lskin", kCapSkin)),
    Ui(QV_U8(skinTimerNumber, kStyle, 0, 0, 1),
       List(P::GameStyle, 3, "skinTimer", kTimerSkins, "ltimerskin", kCapTimerSkin)),
    Ui(QV_BOOL(doMarks, kStyle, 0),
       Noted(Check(P::GameStyle, 4, "cbMarks", kCapMarksNotRecommended), 1, true, kMarksNote)),
    Ui(QV_BOOL(doShowTenths, kStyle, 0), Check(P::GameStyle, 5, "cbTenths", kCapTenthsAndHundredthsInTimer)),
    Ui(QV_BOOL(doTimer, kStyle, 1), Check(P::GameStyle, 6, "cbDoTimer", kCapShowTimerWhileGameIs)),
    Ui(QV_BOOL(doShowCounters, kStyle, 1),
       Check(P::Counters, 1, "cbShowCounters", kCapShowCountersWindowRecommended)),
    Ui(QV_BOOL(doBoardClearance, kStyle, 0),
       Check(P::GameStyle, 9, "cbClearanceOnFail", kCapBoardClearanceOnFailRecommended)),
    Ui(QV_BOOL(doClearanceOnMiddleBtn, kStyle, 0),
       Check(P::GameStyle, 11, "cbClearanceOnMiddleBtn", kCapBoardClearanceOnMiddleMouse)),
    Ui(QV_BOOL(doClearanceOnLeftBtn, kStyle, 0),
       Check(P::GameStyle, 12, "cbClearanceOnLeftBtn", kCapBoardClearanceOnLeftMouse)),
    Ui(QV_BOOL(doFillFlags, kStyle, 1),
       Check(P::GameStyle, 7, "cbFillFlags", kCapFillFinishedBoardWithFlags)),
    Ui(QV_BOOL(doShowEquals, kStyle, 1),
       Check(P::GameStyle, 8, "cbShowEquals", kCapShowEqualsInStatisticsTables)),
    Ui(QV_BOOL(doShowCountersTitle, kStyle, 1),
       Check(P::Counters, 2, "cbShowCountersTitle", kCapShowCountersWindowsTitle)),
    Ui(QV_BOOL(doShowCntGreenBorder, kStyle, 1),
       Check(P::Counters, 3, "cbShowCntGreenBorder", kCapGreenColorNotifierOnGame)),
    Ui(QV_U8(seClearanceCompl, kStyle, 10, 0, 100),
       EnabledBy(Spin(P::GameStyle, 10, "seBoardClearanceCompl", "LBoardClearanceCompl", -1,
                      "Clear Board if Completion Less Then"),
                 "doBoardClearance")),
    Ui(QV_BOOL(doDisableTimer, kCheat, 0), Check(P::CheatMode, 1, "cbDisableTimer", kCapDisableTimer)),
    Ui(QV_BOOL(doZeroTimer0, kCheat, 0), Check(P::CheatMode, 2, "cbZeroTimer0", kCapStartTimerFromZero0)),
    Ui(QV_BOOL(doAutoFlag, kCheat, 0), Check(P::CheatMode, 3, "cbAutoFlagSet", kCapAutoFlagSetAtThe)),
    Ui(QV_BOOL(doDisableGroupOpen, kCheat, 0),
       Check(P::CheatMode, 4, "cbDisableGroupOpen", kCapDisableGroupAutoOpenOn)),
    Ui(QV_BOOL(doDisableRightClicks, kCheat, 0),
       Check(P::CheatMode, 5, "cbDisableRightClick", kCapDisableRightMouseClicks)),
    Ui(QV_BOOL(doInfiniteLives, kCheat, 0), Check(P::CheatMode, 6, "cbInfiniteLives", kCapInfiniteLives)),
    Ui(QV_BOOL(doShowProbabilities, kCheat, 0),
       Check(P::CheatMode, 7, "cbShowProbabilities", kCapShowMinesPresenceProbabilities)),
    Ui(QV_BOOL(doShowMinesPos, kCheat, 0), Check(P::CheatMode, 8, "cbShowMines", kCapShowMinesPositions)),
    Ui(QV_BOOL(doShow3BVAfterGameStart, kCheat, 0),
       Check(P::CheatMode, 9, "cbShow3BVafterGameStart", kCapShow3BVAfterGameStart)),
    Ui(QV_BOOL(doMustHave7, kCheat, 0), Check(P::CheatMode, 10, "cbMustHave7", kCapBoardMustHave7)),
    Ui(QV_BOOL(doMustHave8, kCheat, 0), Check(P::CheatMode, 11, "cbMustHave8", kCapBoardMustHave8)),
    Ui(QV_BOOL(doApprox3BV, kCheat, 0), Check(P::CheatMode, 12, "cbApprox3BV", kCap3BV0161)),
    Ui(QV_BOOL(doApprox3BV2, kCheat, 0), Check(P::CheatMode, 13, "cbApprox3BV2", kCap3BV0356)),
    Ui(QV_U16(se3BVValue, kCheat, 200, 1, 640), EnabledBy(Spin(P::CheatMode, 12, "se3BV"), "doApprox3BV")),
    Ui(QV_U16(se3BVValue2, kCheat, 1, 1, 640), EnabledBy(Spin(P::CheatMode, 13, "se3BV2"), "doApprox3BV2")),
    Ui(QV_U8(seAttemptsValue, kCheat, 1, 1, 50),
       Spin(P::CheatMode, 14, "seAttempts", "lattempts", kCapAttempts1000)),
    Ui(QV_BOOL(doHighPriority, kSystem, 1),
       Check(P::System, 1, "cbSetHighPriority", kCapSetHighProcessPriorityRecommended)),
    Ui(QV_BOOL(doEnableBossKey, kSystem, 1), Check(P::System, 4, "cbEnableBossKey", kCapEnableBossKeyAltF2)),
    Ui(QV_BOOL(doClipCursor, kSystem, 0), Check(P::System, 5, "cbClipCur", kCapClipCursorToTheBoard)),
    Ui(QV_BOOL(doBitBlt, kSystem, 1),
       Noted(Check(P::System, 3, "cbBlit", kCapUseBitBltToDrawBoard), 0, false, kBitBltNote)),
    Ui(QV_BOOL(doAlwaysOnTop, kSystem, 0), Check(P::System, 6, "cbAlwaysOnTop", kCapAlwaysOnTop)),
    Ui(QV_BOOL(doProhibitMultInstances, kSystem, 1),
       Check(P::System, 7, "cbProhibitMultInstances", kCapProhibitMultipleInstances)),
    Ui(QV_BOOL(doSeekPlugins, kSystem, 0), Check(P::System, 2, "cbSeekPlugins", kCapSeekPluginsAtStartupMay)),
    Ui(QV_TEXT(langFileName, "LANGUAGE", "_english.lng"),
       Control(P::Language, 1, C::FileList, "LangFLB", "llangsel", kCapPleaseSelectYourLanguage)),
    Ui(QV_BOOL(doCond1, kAuto, 1), Check(P::Automation, 1, "cbCond1", kCapReplaySaveCondition1Rule)),
    Ui(QV_TEXT(Rule1, kAuto, "mode=1 and time<10 and completion=100"),
       EnabledBy(Edit(P::Automation, 2, "eRule1", 256), "doCond1")),
    Ui(QV_TEXT(fName1, kAuto, kFileNameTemplate),
       EnabledBy(Edit(P::Automation, 2, "eName1", 256), "doCond1")),
    Ui(QV_BOOL(doCond2, kAuto, 1), Check(P::Automation, 3, "cbCond2", kCapReplaySaveCondition2Rule)),
    Ui(QV_TEXT(Rule2, kAuto, "mode=2 and time<50 and completion=100"),
       EnabledBy(Edit(P::Automation, 4, "eRule2", 256), "doCond2")),
    Ui(QV_TEXT(fName2, kAuto, kFileNameTemplate),
       EnabledBy(Edit(P::Automation, 4, "eName2", 256), "doCond2")),
    Ui(QV_BOOL(doCond3, kAuto, 1), Check(P::Automation, 5, "cbCond3", kCapReplaySaveCondition3Rule)),
    Ui(QV_TEXT(Rule3, kAuto, "mode=3 and time<150 and completion=100"),
       EnabledBy(Edit(P::Automation, 6, "eRule3", 256), "doCond3")),
    Ui(QV_TEXT(fName3, kAuto, kFileNameTemplate),
       EnabledBy(Edit(P::Automation, 6, "eName3", 256), "doCond3")),
    Ui(QV_BOOL(doBlockChat, "MULTIPLAYER", 0),
       Disabled(Check(P::Multiplayer, 3, "cbBlockChat", kCapBlockIncomingChatMessages))),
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
    Ui(QV_U8(widthCr1, "COUNTER", 60, 50, 150),
       Spin(P::Counters, 4, "seCr1", "lserowswidth", kCapRowsWidths)),
    Ui(QV_U8(widthCr2, "COUNTER", 60, 50, 150), Spin(P::Counters, 4, "seCr2")),
    Ui(QV_BOOL(ShowMousePath, kChart, 1),
       Check(P::MouseChart, 1, "cbShowMousePath", kCapShowMouseCursorPath)),
    Ui(QV_BOOL(ShowDownState, kChart, 1),
       Check(P::MouseChart, 2, "cbShowDownState", kCapHighlightMousePathWhenButtons)),
    Ui(QV_BOOL(ShowLeftCl, kChart, 1), Check(P::MouseChart, 3, "cbShowLeftCl", kCapShowLeftClicks)),
    Ui(QV_BOOL(ShowRightCl, kChart, 1), Check(P::MouseChart, 4, "cbShowRightCl", kCapShowRightClicks)),
    Ui(QV_BOOL(ShowDoubleCl, kChart, 1), Check(P::MouseChart, 5, "cbShowDoubleCl", kCapShowDoubleClicks)),
    Ui(QV_BOOL(DarkenBoard, kChart, 1), Check(P::MouseChart, 6, "cbDarkenBoard", kCapUseDarkenBoardSkin)),
    Ui(QV_BOOL(mpShowCells, kChart, 1), Check(P::MouseChart, 7, "cbShowCells", kCapShowCells)),
    Ui(QV_U8(mPathColor, kChart, 0, 0, 13),
       EnabledBy(List(P::MouseChart, 8, "cbMpColor", kChartColours, "lmpcolor", kCapMouseCursorPathColor),
                 "ShowMousePath")),  // white
    Ui(QV_U8(mpLColor, kChart, 3, 0, 13),
       EnabledBy(List(P::MouseChart, 9, "cbLClColor", kChartColours, "llclcolor", kCapLeftClicksColor),
                 "ShowLeftCl")),  // lime
    Ui(QV_U8(mpRColor, kChart, 8, 0, 13),
       EnabledBy(List(P::MouseChart, 10, "cbRClColor", kChartColours, "lrclcolor", kCapRightClicksColor),
                 "ShowRightCl")),  // red
    Ui(QV_U8(mpDColor, kChart, 7, 0, 13),
       EnabledBy(List(P::MouseChart, 11, "cbDClColor", kChartColours, "ldclcolor", kCapDoubleClicksColor),
                 "ShowDoubleCl")),  // green
};

// Every slot filled: a missing entry would leave a nameless descriptor behind.
constexpr bool AllNamed() {
  for (const TOptionDescriptor& d : kDescriptors)
    if (d.name.empty()) return false;
  return true;
}
static_assert(AllNamed());

#undef QV_BOOL
#undef QV_U8
#undef QV_U16
#undef QV_I32
#undef QV_TEXT

}  // namespace

std::span<const TOptionDescriptor> OptionDescriptors() {
  return kDescriptors;
}

const TOptionDescriptor* FindOptionByName(std::string_view name) {
  for (const TOptionDescriptor& d : kDescriptors)
    if (d.name == name) return &d;
  return nullptr;
}

const TOptionDescriptor* FindOptionByKey(std::string_view key) {
  if (key.empty()) return nullptr;
  for (const TOptionDescriptor& d : kDescriptors)
    if (EqualsIgnoringAsciiCase(d.key, key)) return &d;
  return nullptr;
}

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
      const TScreenSize screen = PrimaryScreenSize();
      const int64_t size = d.defaultKind == TOptionDefault::ScreenWidth ? screen.width : screen.height;
      SetOptionNumber(options, d, size > d.defaultNumber ? d.defaultNumber : size);
      return;
    }
    case TOptionDefault::Value:
      if (std::string* text = OptionText(options, d))
        *text = d.defaultText;
      else
        SetOptionNumber(options, d, d.defaultNumber);
      return;
  }
}

std::vector<const TOptionDescriptor*> OptionsOnPage(TOptionsPage page) {
  std::vector<const TOptionDescriptor*> fields;
  for (const TOptionDescriptor& d : kDescriptors)
    if (d.ui.page == page && page != TOptionsPage::None) fields.push_back(&d);
  std::stable_sort(fields.begin(), fields.end(), [](const TOptionDescriptor* a, const TOptionDescriptor* b) {
    return a->ui.row < b->ui.row;
  });
  return fields;
}

std::span<const std::string_view> CountryNames() {
  return kCountries;
}

int CountryNumberOfName(std::string_view name) {
  const auto it = std::find(kCountries.begin(), kCountries.end(), name);
  return it == kCountries.end() ? -1 : static_cast<int>(it - kCountries.begin());
}

const std::vector<std::string_view>& SortedCountryNames() {
  static const std::vector<std::string_view> sorted = [] {
    std::vector<std::string_view> names(kCountries.begin() + 1, kCountries.end());
    std::sort(names.begin(), names.end());
    names.insert(names.begin(), kCountries.front());
    return names;
  }();
  return sorted;
}

}  // namespace qv
