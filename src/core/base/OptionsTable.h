#pragma once
// One descriptor per field of the options record, in declaration order: its
// name, configuration key and section, kind, default and allowed range, and
// the member it binds to. The defaults, the configuration file and the
// preferences window are all driven by this table.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/Options.h"

namespace qv {

enum class TOptionKind : uint8_t { Bool, U8, U16, I32, Char, Text };

// Whether the configuration file holds the field.
enum class TOptionStorage : uint8_t {
  Stored,       // written and read back
  WrittenOnly,  // written for the user's information, never read back
  NotStored,    // not in the file at all
};

// How ApplyDefaultOptions treats the field.
enum class TOptionDefault : uint8_t {
  Value,         // defaultNumber or defaultText
  Kept,          // left as it is (set at start-up)
  ScreenWidth,   // the primary screen's width, at most defaultNumber
  ScreenHeight,  // the primary screen's height, at most defaultNumber
};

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

using TOptionMember = std::variant<bool tOptionsSet::*, uint8_t tOptionsSet::*, uint16_t tOptionsSet::*,
                                   int32_t tOptionsSet::*, char tOptionsSet::*, std::string tOptionsSet::*>;

struct TOptionDescriptor {
  std::string_view name;     // the field's name
  std::string_view key;      // configuration key ("" when not stored)
  std::string_view section;  // configuration section without brackets ("" when not stored)
  TOptionKind kind;
  TOptionStorage storage;
  TOptionDefault defaultKind;
  int64_t defaultNumber;         // numbers, bools and chars; the cap of a screen default
  std::string_view defaultText;  // texts
  int64_t minValue;              // allowed range of a number (bools 0..1)
  int64_t maxValue;
  TOptionMember member;
  TOptionControlLayout ui{};  // the preferences window's control
};

// All 104 descriptors in the record's declaration order.
std::span<const TOptionDescriptor> OptionDescriptors();

// The descriptor of a field by its name, or nullptr.
const TOptionDescriptor* FindOptionByName(std::string_view name);
// The descriptor of a stored or written-only field by its configuration key,
// compared without regard to ASCII case; nullptr when no field has that key.
const TOptionDescriptor* FindOptionByKey(std::string_view key);

// The value of a number, bool or char field (bools 0 or 1, chars 0..255);
// 0 for a text field.
int64_t GetOptionNumber(const tOptionsSet& options, const TOptionDescriptor& d);
// Stores a number into a number, bool or char field, reduced to the field's
// width (the low 8, 16 or 32 bits; a bool becomes value != 0). Ignored for texts.
void SetOptionNumber(tOptionsSet& options, const TOptionDescriptor& d, int64_t value);
// The text of a text field, or nullptr for other kinds.
std::string* OptionText(tOptionsSet& options, const TOptionDescriptor& d);
const std::string* OptionText(const tOptionsSet& options, const TOptionDescriptor& d);

// Gives the field its default (nothing for a kept field).
void ApplyOptionDefault(tOptionsSet& options, const TOptionDescriptor& d);

// The fields the preferences window shows on a page, top to bottom (fields
// of one row in declaration order).
std::vector<const TOptionDescriptor*> OptionsOnPage(TOptionsPage page);

// The country numbering: 84 names, index = CountryNumber, "(N/A)" for 0.
inline constexpr int kCountryCount = 84;
std::span<const std::string_view> CountryNames();
// The number of a country name, or -1 when the text is none of the names.
int CountryNumberOfName(std::string_view name);
// The names as the country list shows them: "(N/A)" first, then the others
// sorted alphabetically.
const std::vector<std::string_view>& SortedCountryNames();

}  // namespace qv
