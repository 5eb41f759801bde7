/*
 * Describes, at compile time, where the preferences window shows each field of the options record,
 * and answers questions about that placement. Control, Check, Edit, Spin and List each build a
 * layout. EnabledBy, Noted and Disabled each take a layout, set one more member and return the
 * copy. kRows holds one TOptionRow per field. UiOf finds a descriptor's row by the descriptor's
 * index in OptionDescriptors(), so kRows must follow that table's order and length.
 * OptionFieldCaption, OptionsOnPage and ShowStartUpReminders all read the table through UiOf.
 */
#include "gui/preferences/OptionsLayout.h"

#include <algorithm>
#include <array>

#include "base/CaptionKeys.h"
#include "base/DateTime.h"
#include "base/FCap.h"
#include "base/Options.h"

namespace qv {
namespace {

using P = TOptionsPage;
using C = TOptionControl;

// The common builder the others start from. The row is narrowed to uint8_t (the table uses 1 to
// 14). A key of -1 means no caption key: OptionFieldCaption only uses keys of 0 or more.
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

// A check box carries its caption in the key and has no label in front of it.
constexpr TOptionControlLayout Check(P page, int row, std::string_view control, int key) {
  return Control(page, row, C::CheckBox, control, {}, key);
}

// maxLength is the number of characters Apply keeps. For example, "edIdText" keeps 256 and each
// mode name keeps 16.
constexpr TOptionControlLayout Edit(P page, int row, std::string_view control, uint16_t maxLength,
                                    std::string_view label = {}, int key = -1) {
  TOptionControlLayout ui = Control(page, row, C::Edit, control, label, key);
  ui.maxLength = maxLength;
  return ui;
}

// The fixed caption is for a spin with no caption key; seClearanceCompl is the one row here that
// uses it.
constexpr TOptionControlLayout Spin(P page, int row, std::string_view control, std::string_view label = {},
                                    int key = -1, std::string_view caption = {}) {
  TOptionControlLayout ui = Control(page, row, C::Spin, control, label, key);
  ui.caption = caption;
  return ui;
}

// The span does not copy the entries. Every list here points at a namespace-scope constexpr array,
// so the entries outlive the table.
constexpr TOptionControlLayout List(P page, int row, std::string_view control,
                                    std::span<const std::string_view> items, std::string_view label = {},
                                    int key = -1) {
  TOptionControlLayout ui = Control(page, row, C::List, control, label, key);
  ui.items = items;
  return ui;
}

// The name is a field of the record (such as "doBoardClearance"), not a control.
// OptionFieldCaption looks it up with FindOptionByName.
constexpr TOptionControlLayout EnabledBy(TOptionControlLayout ui, std::string_view field) {
  ui.enabledBy = field;
  return ui;
}

// The value is narrowed to int8_t; the default of -1 means no note. The table uses 0 (the note
// belongs to the unchecked state) and 1 (the checked state).
constexpr TOptionControlLayout Noted(TOptionControlLayout ui, int value, bool red, std::string_view text) {
  ui.note.value = static_cast<int8_t>(value);
  ui.note.red = red;
  ui.note.text = text;
  return ui;
}

// Only doBlockChat is built with this, so its box is never enabled.
constexpr TOptionControlLayout Disabled(TOptionControlLayout ui) {
  ui.disabled = true;
  return ui;
}

// The fixed entries of the window's lists.
constexpr std::array<std::string_view, 2> kBoardSkins = {"Classic Grey", "Slate Blue"};
// For a List, the stored value is the entry index. For example, skinTimerNumber 1 shows "Green
// LED".
constexpr std::array<std::string_view, 2> kTimerSkins = {"Red LED", "Green LED"};
constexpr std::array<std::string_view, 3> kChatFormats = {"mIRC color format ( CTRL+K# )",
                                                          "CGI color format ( %C# )", "TXT no color"};
// Both IRC colour lists use these 16 entries. Index 4 is "Red".
constexpr std::array<std::string_view, 16> kChatColours = {
    "##",     "Black", "Navy", "Green", "Red",  "Maroon",  "Purple", "Orange",
    "Yellow", "Lime",  "Teal", "Aqua",  "Blue", "Fuchsia", "Grey",   "Silver"};
// All four mouse chart colour lists share these 14 entries; value 8 shows "Red".
constexpr std::array<std::string_view, 14> kChartColours = {"White",   "Aqua",   "Yellow", "Lime", "Silver",
                                                            "Teal",    "Grey",   "Green",  "Red",  "Purple",
                                                            "Fuchsia", "Maroon", "Blue",   "Navy"};

// This note has value 0 and red, so it belongs to the unchecked history log box.
constexpr std::string_view kHistoryLogNote =
    "Do not forget to check the history logging on when you will start the serious trainings.";
// The marks note has value 1. It is the only note in this table that ShowStartUpReminders can
// show, once the loaded record has doMarks set.
constexpr std::string_view kMarksNote =
    "Do not forget to check the marks off when you will start the serious trainings.";
// This note has value 0 without red: it is shown when the box is unchecked, but the box's text
// stays its usual colour.
constexpr std::string_view kBitBltNote =
    "BitBlt draw method is the fastest method and allocates less system resources. It is strongly "
    "recommended to "
    "check it ON.";

// Pairs a record field's name with its layout.
constexpr TOptionRow Row(std::string_view field, TOptionControlLayout ui) {
  return {field, ui};
}

// A field the window does not show.
constexpr TOptionRow Off(std::string_view field) {
  // The default layout has page None, so OptionsOnPage never lists the field. Its kind None gives
  // it no control, and its note value of -1 gives it no reminder.
  return {field, {}};
}

// Slot i must describe the record's field i, because UiOf indexes by position. The order of the
// slots does not decide the order on screen; page and row do. For example, doShowCounters sits
// among GameStyle fields but goes to Counters row 1. Fields that share a page and row share a
// line: BegName, IntName and ExpName on Player row 7, or doApprox3BV with se3BVValue on CheatMode
// row 12.
constexpr std::array<TOptionRow, kOptionFieldCount> kRows = {
    Row("cbIRCColor1", List(P::IrcScript, 2, "cbColor1", kChatColours, "lColorScheme", kCapColors)),
    Row("cbIRCColor2", List(P::IrcScript, 2, "cbColor2", kChatColours)),
    Row("doIRCtype", List(P::IrcScript, 1, "cbIRCtypes", kChatFormats, "lAutoCopyFormat", kCapFormat0332)),
    Row("cbBlastedCopyTemplate",
        Check(P::IrcScript, 3, "cbBlastedCopyIrc", kCapTemplateForAutocopyingBlastedGames)),
    Row("cbFinishedCopyTemplate",
        Check(P::IrcScript, 4, "cbFinishedCopyIRC", kCapTemplateForAutocopyingFinishedGames)),
    Row("cbCountersExcludeList",
        Check(P::IrcScript, 5, "cbCountersExcludeList", kCapListOfExcludedCountersIndicators)),
    Row("mCntExcludeList",
        EnabledBy(Control(P::IrcScript, 6, C::Memo, "mCntExcludeList", {}, -1), "cbCountersExcludeList")),
    Row("ShowIDText", Check(P::Player, 1, "cbLUserid", kCapShowPlayerIdentificationText)),
    Row("UserIDText", Edit(P::Player, 2, "edIdText", 256)),
    Row("doHistoryLog",
        Noted(Check(P::Player, 3, "cbHistLog", kCapGameHistoryLogRecommended), 0, true, kHistoryLogNote)),
    Row("ReplayName", Edit(P::Player, 4, "edReplayName", 50, "lReplayName", kCapReplayPlayerName)),
    Row("BegName", Edit(P::Player, 7, "edBeg", 16, "lModeName", kCapModeNames)),
    Row("IntName", Edit(P::Player, 7, "edInt", 16)),
    Row("ExpName", Edit(P::Player, 7, "edExp", 16)),
    Row("ReplayFileName",
        Edit(P::Player, 6, "edReplayFileName", 128, "lReplayFileName", kCapDefaultReplayFileName)),
    Row("CountryNumber", Control(P::Player, 5, C::CountryList, "boxCountry", "lCountry", kCapCountry)),
    Off("TimeDecimalSeparator"),
    Off("DateOrder"),
    Row("doStartUpMode", Control(P::GameStyle, 1, C::LevelButtons, "rBeg", "lstartupmode", kCapStartupMode)),
    Row("skinNumber", List(P::GameStyle, 2, "skinBox", kBoardSkins, "lskin", kCapSkin)),
    Row("skinTimerNumber", List(P::GameStyle, 3, "skinTimer", kTimerSkins, "ltimerskin", kCapTimerSkin)),
    Row("doMarks", Noted(Check(P::GameStyle, 4, "cbMarks", kCapMarksNotRecommended), 1, true, kMarksNote)),
    Row("doShowTenths", Check(P::GameStyle, 5, "cbTenths", kCapTenthsAndHundredthsInTimer)),
    Row("doTimer", Check(P::GameStyle, 6, "cbDoTimer", kCapShowTimerWhileGameIs)),
    Row("doShowCounters", Check(P::Counters, 1, "cbShowCounters", kCapShowCountersWindowRecommended)),
    Row("doBoardClearance", Check(P::GameStyle, 9, "cbClearanceOnFail", kCapBoardClearanceOnFailRecommended)),
    Row("doClearanceOnMiddleBtn",
        Check(P::GameStyle, 11, "cbClearanceOnMiddleBtn", kCapBoardClearanceOnMiddleMouse)),
    Row("doClearanceOnLeftBtn",
        Check(P::GameStyle, 12, "cbClearanceOnLeftBtn", kCapBoardClearanceOnLeftMouse)),
    Row("doFillFlags", Check(P::GameStyle, 7, "cbFillFlags", kCapFillFinishedBoardWithFlags)),
    Row("doShowEquals", Check(P::GameStyle, 8, "cbShowEquals", kCapShowEqualsInStatisticsTables)),
    Row("doShowCountersTitle", Check(P::Counters, 2, "cbShowCountersTitle", kCapShowCountersWindowsTitle)),
    Row("doShowCntGreenBorder", Check(P::Counters, 3, "cbShowCntGreenBorder", kCapGreenColorNotifierOnGame)),
    Row("seClearanceCompl", EnabledBy(Spin(P::GameStyle, 10, "seBoardClearanceCompl", "LBoardClearanceCompl",
                                           -1, "Clear Board if Completion Less Then"),
                                      "doBoardClearance")),
    Row("doDisableTimer", Check(P::CheatMode, 1, "cbDisableTimer", kCapDisableTimer)),
    Row("doZeroTimer0", Check(P::CheatMode, 2, "cbZeroTimer0", kCapStartTimerFromZero0)),
    Row("doAutoFlag", Check(P::CheatMode, 3, "cbAutoFlagSet", kCapAutoFlagSetAtThe)),
    Row("doDisableGroupOpen", Check(P::CheatMode, 4, "cbDisableGroupOpen", kCapDisableGroupAutoOpenOn)),
    Row("doDisableRightClicks", Check(P::CheatMode, 5, "cbDisableRightClick", kCapDisableRightMouseClicks)),
    Row("doInfiniteLives", Check(P::CheatMode, 6, "cbInfiniteLives", kCapInfiniteLives)),
    Row("doShowProbabilities",
        Check(P::CheatMode, 7, "cbShowProbabilities", kCapShowMinesPresenceProbabilities)),
    Row("doShowMinesPos", Check(P::CheatMode, 8, "cbShowMines", kCapShowMinesPositions)),
    Row("doShow3BVAfterGameStart",
        Check(P::CheatMode, 9, "cbShow3BVafterGameStart", kCapShow3BVAfterGameStart)),
    Row("doMustHave7", Check(P::CheatMode, 10, "cbMustHave7", kCapBoardMustHave7)),
    Row("doMustHave8", Check(P::CheatMode, 11, "cbMustHave8", kCapBoardMustHave8)),
    Row("doApprox3BV", Check(P::CheatMode, 12, "cbApprox3BV", kCap3BV0161)),
    Row("doApprox3BV2", Check(P::CheatMode, 13, "cbApprox3BV2", kCap3BV0356)),
    Row("se3BVValue", EnabledBy(Spin(P::CheatMode, 12, "se3BV"), "doApprox3BV")),
    Row("se3BVValue2", EnabledBy(Spin(P::CheatMode, 13, "se3BV2"), "doApprox3BV2")),
    Row("seAttemptsValue", Spin(P::CheatMode, 14, "seAttempts", "lattempts", kCapAttempts1000)),
    Row("doHighPriority", Check(P::System, 1, "cbSetHighPriority", kCapSetHighProcessPriorityRecommended)),
    Row("doEnableBossKey", Check(P::System, 4, "cbEnableBossKey", kCapEnableBossKeyAltF2)),
    Row("doClipCursor", Check(P::System, 5, "cbClipCur", kCapClipCursorToTheBoard)),
    Row("doBitBlt", Noted(Check(P::System, 3, "cbBlit", kCapUseBitBltToDrawBoard), 0, false, kBitBltNote)),
    Row("doAlwaysOnTop", Check(P::System, 6, "cbAlwaysOnTop", kCapAlwaysOnTop)),
    Row("doProhibitMultInstances",
        Check(P::System, 7, "cbProhibitMultInstances", kCapProhibitMultipleInstances)),
    Row("doSeekPlugins", Check(P::System, 2, "cbSeekPlugins", kCapSeekPluginsAtStartupMay)),
    Row("langFileName",
        Control(P::Language, 1, C::FileList, "LangFLB", "llangsel", kCapPleaseSelectYourLanguage)),
    Row("doCond1", Check(P::Automation, 1, "cbCond1", kCapReplaySaveCondition1Rule)),
    Row("Rule1", EnabledBy(Edit(P::Automation, 2, "eRule1", 256), "doCond1")),
    Row("fName1", EnabledBy(Edit(P::Automation, 2, "eName1", 256), "doCond1")),
    Row("doCond2", Check(P::Automation, 3, "cbCond2", kCapReplaySaveCondition2Rule)),
    Row("Rule2", EnabledBy(Edit(P::Automation, 4, "eRule2", 256), "doCond2")),
    Row("fName2", EnabledBy(Edit(P::Automation, 4, "eName2", 256), "doCond2")),
    Row("doCond3", Check(P::Automation, 5, "cbCond3", kCapReplaySaveCondition3Rule)),
    Row("Rule3", EnabledBy(Edit(P::Automation, 6, "eRule3", 256), "doCond3")),
    Row("fName3", EnabledBy(Edit(P::Automation, 6, "eName3", 256), "doCond3")),
    Row("doBlockChat", Disabled(Check(P::Multiplayer, 3, "cbBlockChat", kCapBlockIncomingChatMessages))),
    Off("LastPath"),
    Off("ExeName"),
    Off("hsBegTime"),
    Off("hsBeg3bvs"),
    Off("hsBegName"),
    Off("hsBegJump"),
    Off("hsIntTime"),
    Off("hsInt3bvs"),
    Off("hsIntName"),
    Off("hsIntJump"),
    Off("hsExpTime"),
    Off("hsExp3bvs"),
    Off("hsExpName"),
    Off("hsExpJump"),
    Off("posMainX"),
    Off("posMainY"),
    Off("posCountersX"),
    Off("posCountersY"),
    Off("posProgressBarX"),
    Off("posProgressBarY"),
    Off("posHistX"),
    Off("posHistY"),
    Off("posHistW"),
    Off("posHistH"),
    Row("widthCr1", Spin(P::Counters, 4, "seCr1", "lserowswidth", kCapRowsWidths)),
    Row("widthCr2", Spin(P::Counters, 4, "seCr2")),
    Row("ShowMousePath", Check(P::MouseChart, 1, "cbShowMousePath", kCapShowMouseCursorPath)),
    Row("ShowDownState", Check(P::MouseChart, 2, "cbShowDownState", kCapHighlightMousePathWhenButtons)),
    Row("ShowLeftCl", Check(P::MouseChart, 3, "cbShowLeftCl", kCapShowLeftClicks)),
    Row("ShowRightCl", Check(P::MouseChart, 4, "cbShowRightCl", kCapShowRightClicks)),
    Row("ShowDoubleCl", Check(P::MouseChart, 5, "cbShowDoubleCl", kCapShowDoubleClicks)),
    Row("DarkenBoard", Check(P::MouseChart, 6, "cbDarkenBoard", kCapUseDarkenBoardSkin)),
    Row("mpShowCells", Check(P::MouseChart, 7, "cbShowCells", kCapShowCells)),
    Row("mPathColor",
        EnabledBy(List(P::MouseChart, 8, "cbMpColor", kChartColours, "lmpcolor", kCapMouseCursorPathColor),
                  "ShowMousePath")),
    Row("mpLColor",
        EnabledBy(List(P::MouseChart, 9, "cbLClColor", kChartColours, "llclcolor", kCapLeftClicksColor),
                  "ShowLeftCl")),
    Row("mpRColor",
        EnabledBy(List(P::MouseChart, 10, "cbRClColor", kChartColours, "lrclcolor", kCapRightClicksColor),
                  "ShowRightCl")),
    Row("mpDColor",
        EnabledBy(List(P::MouseChart, 11, "cbDClColor", kChartColours, "ldclcolor", kCapDoubleClicksColor),
                  "ShowDoubleCl")),
};

// Every slot filled: a field without a row would leave a nameless one behind.
constexpr bool AllNamed() {
  // The array size is kOptionFieldCount. Missing initializers would leave trailing slots with an
  // empty field, which is what this loop catches.
  for (const TOptionRow& r : kRows)
    if (r.field.empty()) return false;
  return true;
}
// The assert runs at compile time. It checks only that every slot has a name; whether the names
// match the record's fields in order is not checked here.
static_assert(AllNamed(), "every field of the options record needs a row (Off for none)");

}  // namespace

std::span<const TOptionRow> OptionRows() {
  // The span includes the Off rows, so callers get all kOptionFieldCount entries.
  return kRows;
}

const TOptionControlLayout& UiOf(const TOptionDescriptor& d) {
  // Pointer subtraction gives the descriptor's index. d must be an element of OptionDescriptors()
  // itself; a copy gives no valid index. For example, the third descriptor (index 2) maps to
  // kRows[2], the doIRCtype row.
  return kRows[static_cast<size_t>(&d - OptionDescriptors().data())].ui;
}

std::string OptionFieldCaption(const TOptionDescriptor& d) {
  const TOptionControlLayout& ui = UiOf(d);
  // A caption key wins, then the fixed caption, then the caption of the enabling field. For
  // example, seClearanceCompl has key -1 but a fixed caption, so it shows "Clear Board if
  // Completion Less Then".
  if (ui.captionKey >= 0) return Caption(ui.captionKey);
  if (!ui.caption.empty()) return std::string(ui.caption);
  // Fields without a caption of their own take the caption of the field that enables them.
  // se3BVValue takes doApprox3BV's kCap3BV0161 caption, and mCntExcludeList takes
  // cbCountersExcludeList's. The box != &d test stops a field that names itself from recursing
  // forever.
  if (const TOptionDescriptor* box = FindOptionByName(ui.enabledBy); box != nullptr && box != &d)
    return OptionFieldCaption(*box);
  // Fields with no key, no fixed caption and no enabling field fall back to the descriptor's own
  // name. widthCr2 is such a field.
  return std::string(d.name);
}

std::vector<const TOptionDescriptor*> OptionsOnPage(TOptionsPage page) {
  std::vector<const TOptionDescriptor*> fields;
  // Every Off row has page None, so asking for None returns nothing rather than every hidden
  // field.
  if (page == TOptionsPage::None) return fields;
  for (const TOptionDescriptor& d : OptionDescriptors())
    if (UiOf(d).page == page) fields.push_back(&d);
  // stable_sort orders by row number while keeping declaration order within a row. For example, on
  // Player, ReplayFileName (row 6) comes before BegName, IntName and ExpName (row 7), even though
  // it is declared after them. The three mode names keep their own order.
  std::stable_sort(fields.begin(), fields.end(), [](const TOptionDescriptor* a, const TOptionDescriptor* b) {
    return UiOf(*a).row < UiOf(*b).row;
  });
  return fields;
}

void ShowStartUpReminders() {
  for (const TOptionDescriptor& d : OptionDescriptors()) {
    const TOptionNote& note = UiOf(d).note;
    // Only notes tied to the checked state (value 1) are shown, and only when the field in the
    // global Options reads 1. Each such field gets its own ShowInfo call.
    if (note.value == 1 && GetOptionNumber(Options, d) == 1) ShowInfo(std::string(note.text));
  }
}

}  // namespace qv
