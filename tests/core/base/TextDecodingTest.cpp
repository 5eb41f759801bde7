#include "base/TextDecoding.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Names from files are shown without control characters and without the
// marks that turn the writing direction.
TEST(TextDecodingTest, ShownNamesDropControlsAndDirectionOverrides) {
  struct Case {
    std::string_view bytes, shown;
  } cases[] = {
      {"Deutsch", "Deutsch"},
      {"Fran\xc3\xa7"
       "ais",
       "Fran\xc3\xa7"
       "ais"},
      {"Fran\xe7"
       "ais",
       "Fran\xc3\xa7"
       "ais"},  // Windows-1252
      {"a\tb\x01"
       "c\x7f"
       "d\x1b[31me",
       "abcd[31me"},
      {"\xc2\x85"
       "x\xc2\x9f",
       "x"},  // C1 controls
      {"\xe2\x80\xae"
       "hsilgnE",
       "hsilgnE"},  // U+202E
      {"a\xe2\x80\xaa"
       "b\xe2\x80\xac"
       "c\xe2\x81\xa6"
       "d\xe2\x81\xa9",
       "abcd"},  // U+202A, U+202C, U+2066, U+2069
      {"\xe2\x80\x8e"
       "a\xe2\x80\x8f"
       "b\xd8\x9c",
       "ab"},  // U+200E, U+200F, U+061C
      {"a\xe2\x80\xa8"
       "b\xe2\x80\xa9"
       "c",
       "abc"},  // U+2028, U+2029: the line and paragraph separators
      {"\xd7\xa2\xd7\x91\xd7\xa8\xd7\x99\xd7\xaa",
       "\xd7\xa2\xd7\x91\xd7\xa8\xd7\x99\xd7\xaa"},  // Hebrew stays
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownName(c.bytes), c.shown) << c.bytes;
}

}  // namespace
}  // namespace qv
