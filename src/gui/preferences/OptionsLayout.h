#pragma once
// Where the preferences window shows each field of the options record: the
// page, the row, the kind of control, the widget's name, its caption and its
// note. One row per field in the record's declaration order; a field the
// window does not show has a row on no page.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/OptionsTable.h"

namespace qv {

// The preferences window's pages, in the order of its outline.
enum class TOptionsPage : uint8_t {
  None,  // the field is not on the window
  Player,
  GameStyle,
  CheatMode,
  System,
  Language,
  Automation,
  Multiplayer,
  Counters,
  IrcScript,
  MouseChart,
};
inline constexpr int kOptionsPageCount = 10;

// The control that shows and sets a field in the preferences window.
enum class TOptionControl : uint8_t {
  None,
  CheckBox,      // a bool
  Edit,          // a one-line text of at most maxLength characters
  Spin,          // a number within the field's minValue..maxValue
  List,          // a drop-down list of `items`; the entry index is the value
  CountryList,   // the country names sorted, "(N/A)" first; the value is the country number
  LevelButtons,  // three option buttons Beg, Int, Exp for the levels 0, 1, 2
  FileList,      // the language files of the program folder; the value is the file name
  Memo,          // several lines, stored with escaped line breaks
};

// A check box's note: shown when the box comes to show `value` (a click, or
// a load that changes it); with `red`, the box's text is red while it shows
// that value.
struct TOptionNote {
  int8_t value = -1;  // -1: no note
  bool red = false;
  std::string_view text;
};

// Where and how the preferences window shows a field.
struct TOptionControlLayout {
  TOptionsPage page = TOptionsPage::None;
  uint8_t row = 0;  // top to bottom on the page; fields of one row share a line
  TOptionControl kind = TOptionControl::None;
  std::string_view control;                 // the control's name ("cbMarks")
  std::string_view label;                   // the label in front of it ("" for none)
  int captionKey = -1;                      // caption of the check box, or of the label
  std::string_view caption;                 // a fixed caption where there is no key
  uint16_t maxLength = 0;                   // edits: characters kept by Apply
  std::span<const std::string_view> items;  // a list's fixed entries
  std::string_view enabledBy;  // a bool field whose check box enables the control ("" always enabled)
  bool disabled = false;       // never enabled
  TOptionNote note;
};

// One field's place on the window, by the field's name.
struct TOptionRow {
  std::string_view field;
  TOptionControlLayout ui;
};

// The rows of all kOptionFieldCount fields, in the record's declaration order.
std::span<const TOptionRow> OptionRows();

// The control of a descriptor of OptionDescriptors().
const TOptionControlLayout& UiOf(const TOptionDescriptor& d);

// The name the window gives a field: its caption, else the caption of the
// check box that enables it, else the field's name.
std::string OptionFieldCaption(const TOptionDescriptor& d);

// The fields the preferences window shows on a page, top to bottom (fields
// of one row in declaration order).
std::vector<const TOptionDescriptor*> OptionsOnPage(TOptionsPage page);

// The reminders of the check boxes that the loaded configuration calls for,
// shown once at start-up: a box whose note belongs to its checked state and
// whose field is set (marks on).
void ShowStartUpReminders();

}  // namespace qv
