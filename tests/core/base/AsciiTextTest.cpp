/*
 * Checks the byte-level text helpers, which treat only ASCII as letters or blanks: case mapping
 * and case-insensitive comparison, trimming of chosen bytes at the ends, strict whole-text integer
 * parsing, and line splitting at a chosen set of break bytes.
 */
#include "base/AsciiText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qv {
namespace {

TEST(AsciiTextTest, CaseChangesOnlyAsciiLetters) {
  // Bytes beyond ASCII (UTF-8 "ä", Windows-1252 "é") and the neighbours of the
  // letter ranges stay as they are.
  const std::string text = "aZ@[`{09 \xC3\xA4\xE9_mIx";
  EXPECT_EQ(UpperAscii(text), "AZ@[`{09 \xC3\xA4\xE9_MIX");
  EXPECT_EQ(LowerAscii(text), "az@[`{09 \xC3\xA4\xE9_mix");
  EXPECT_TRUE(EqualsIgnoringAsciiCase("LastPath", "LASTpath"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("Last", "LastPath"));
  // Bytes beyond ASCII are compared exactly, so two different ones never match.
  EXPECT_FALSE(EqualsIgnoringAsciiCase("\xE9", "\xC9"));
  EXPECT_TRUE(StartsWithIgnoringAsciiCase("ShowBoard", "show"));
  // A prefix longer than the text gives false rather than reading past the end; the suffix check
  // on the next lines behaves the same.
  EXPECT_FALSE(StartsWithIgnoringAsciiCase("sh", "show"));
  EXPECT_TRUE(EndsWithIgnoringAsciiCase("german.LNG", ".lng"));
  EXPECT_FALSE(EndsWithIgnoringAsciiCase("lng", ".lng"));
}

TEST(AsciiTextTest, TrimRemovesOnlyTheListedBytesAtTheEnds) {
  EXPECT_EQ(Trim(" \t a b \t "), "a b");
  // The second argument is the set of bytes to strip. With only a space listed, the tabs at both
  // ends stop the trim before the inner spaces.
  EXPECT_EQ(Trim("\t a \t", " "), "\t a \t");
  EXPECT_EQ(Trim(" \t \t"), "");
  EXPECT_EQ(TrimStart("  a  "), "a  ");
  EXPECT_EQ(TrimEnd("  a  "), "  a");
  EXPECT_EQ(TrimLine("\t key=value \r"), "key=value");
  EXPECT_EQ(TrimLine("\rkey"), "\rkey");  // a CR counts only at the end
}

TEST(AsciiTextTest, WholeNumberIsTheWholeTextAndFits) {
  struct Case {
    std::string_view text;
    std::optional<int32_t> value;
  };
  // A match needs an optional single sign followed by decimal digits that fill the whole text and
  // fit the type: 2147483647 passes, 2147483648 does not, and blanks, commas and a hex prefix all
  // fail.
  for (const Case& c :
       {Case{"0", 0}, Case{"+17", 17}, Case{"-17", -17}, Case{"2147483647", 2147483647},
        Case{"-2147483648", INT32_MIN}, Case{"2147483648", std::nullopt}, Case{"", std::nullopt},
        Case{"+", std::nullopt}, Case{"-", std::nullopt}, Case{"++1", std::nullopt}, Case{" 1", std::nullopt},
        Case{"1 ", std::nullopt}, Case{"1,5", std::nullopt}, Case{"0x10", std::nullopt}})
    EXPECT_EQ(ParseWholeNumber<int32_t>(c.text), c.value) << c.text;
  // The range comes from the type argument, so for uint8_t 255 fits and 256 does not.
  EXPECT_EQ(ParseWholeNumber<uint8_t>("255"), 255);
  EXPECT_EQ(ParseWholeNumber<uint8_t>("256"), std::nullopt);
}

// NextLine hands back one line at a time and moves past its break, returning false once nothing is
// left, so a text that ends in a break gives no extra empty line.
std::vector<std::string> Lines(std::string_view text, std::string_view breaks) {
  std::vector<std::string> lines;
  std::string_view line;
  while (NextLine(text, line, breaks)) lines.emplace_back(line);
  return lines;
}

TEST(AsciiTextTest, NextLineSplitsAtTheListedBreaks) {
  using L = std::vector<std::string>;
  EXPECT_EQ(Lines("", "\r\n"), L{});
  EXPECT_EQ(Lines("a", "\r\n"), L{"a"});
  EXPECT_EQ(Lines("a\r\nb\rc\nd\n", "\r\n"), (L{"a", "b", "c", "d"}));
  // Traced: "a" ends at LF, then CR LF closes an empty line, "b" ends at CR and the last CR closes
  // another empty line.
  EXPECT_EQ(Lines("a\n\r\nb\r\r", "\r\n"), (L{"a", "", "b", ""}));
  // With LF alone a CR stays in the line for the caller to judge.
  EXPECT_EQ(Lines("a\r\nb\rc\n\n", "\n"), (L{"a\r", "b\rc", ""}));
}

}  // namespace
}  // namespace qv
