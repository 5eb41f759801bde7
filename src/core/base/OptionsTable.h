#pragma once
// One descriptor per field of the options record, in declaration order: its
// name, configuration key and section, kind, default and allowed range, and
// the member it binds to. The defaults and the configuration file are driven
// by this table; the preferences window places each field by its own table.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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

namespace detail {
// Converts to any field's type; only named in unevaluated braces.
struct TAnyField {
  template <class T>
  operator T() const;
};
template <class T, size_t... I>
constexpr bool BracesFit(std::index_sequence<I...>) {
  return requires {
    T{(static_cast<void>(I), TAnyField{})...};
  };
}
// The number of fields of an aggregate whose fields are neither arrays nor
// aggregates: the most initialisers its braces take.
template <class T, size_t N = 0>
constexpr size_t FieldCount() {
  if constexpr (BracesFit<T>(std::make_index_sequence<N + 1>{}))
    return FieldCount<T, N + 1>();
  else
    return N;
}
}  // namespace detail

// The fields of the options record, counted by the compiler: a field added to
// the record leaves an empty slot in every table sized by this count, which
// fails to compile.
inline constexpr size_t kOptionFieldCount = detail::FieldCount<tOptionsSet>();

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
};

// All kOptionFieldCount descriptors in the record's declaration order.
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

// The country numbering: 84 names, index = CountryNumber, "(N/A)" for 0.
inline constexpr int kCountryCount = 84;
std::span<const std::string_view> CountryNames();
// The number of a country name, or -1 when the text is none of the names.
int CountryNumberOfName(std::string_view name);
// The names as the country list shows them: "(N/A)" first, then the others
// sorted alphabetically.
const std::vector<std::string_view>& SortedCountryNames();

}  // namespace qv
