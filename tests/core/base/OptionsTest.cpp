#include "base/Options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/AsciiText.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/OptionsTable.h"
#include "base/Screen.h"
#include "support/BaseFakes.h"

namespace qv {
namespace {

class OptionsTest : public test::BaseTest {};

// Puts a non-default value into every field.
void FillWithJunk(tOptionsSet& o) {
  for (const TOptionDescriptor& d : OptionDescriptors()) {
    if (std::string* text = OptionText(o, d))
      *text = "junk";
    else
      SetOptionNumber(o, d, d.kind == TOptionKind::Bool ? 1 - d.defaultNumber : 77);
  }
}

// The default values themselves are guarded by the configuration file's
// golden file; here: the defaults reach every field and keep the values the
// start-up has already set.
TEST_F(OptionsTest, DefaultsSetEveryFieldAndKeepStartUpValues) {
  ApplyDefaultOptions();
  const tOptionsSet defaults = Options;

  FillWithJunk(Options);
  Options.posMainX = -40;
  Options.posMainY = 1200;
  Options.LastPath = "/home/player/quorvex/";
  Options.ExeName = "QUORVEX";
  Options.TimeDecimalSeparator = ',';
  Options.DateOrder = 1;
  debugShowMathModuleErrors = 1;
  ApplyDefaultOptions();

  tOptionsSet expected = defaults;
  expected.posMainX = -40;
  expected.posMainY = 1200;
  expected.LastPath = "/home/player/quorvex/";
  expected.ExeName = "QUORVEX";
  expected.TimeDecimalSeparator = ',';
  expected.DateOrder = 1;
  for (const TOptionDescriptor& d : OptionDescriptors()) {
    if (const std::string* text = OptionText(Options, d))
      EXPECT_EQ(*text, *OptionText(expected, d)) << d.name;
    else
      EXPECT_EQ(GetOptionNumber(Options, d), GetOptionNumber(expected, d)) << d.name;
  }
  EXPECT_TRUE(Options == expected);
  EXPECT_EQ(debugShowMathModuleErrors, 1);
  EXPECT_EQ(NewestDebugLine(), "default preferences applied");
}

TEST_F(OptionsTest, DefaultTextsGiveTheKnownChecksumSum) {
  // The configuration file's checksum adds the bytes of these texts; for the
  // defaults the sum is 33474.
  ApplyDefaultOptions();
  const tOptionsSet& o = Options;
  unsigned sum = 0;
  for (const std::string* s :
       {&o.UserIDText, &o.ReplayName, &o.BegName, &o.IntName, &o.ExpName, &o.ReplayFileName, &o.langFileName,
        &o.Rule1, &o.Rule2, &o.Rule3, &o.fName1, &o.fName2, &o.fName3, &o.hsBegTime, &o.hsBegName,
        &o.hsIntTime, &o.hsIntName, &o.hsExpTime, &o.hsExpName})
    for (unsigned char c : *s) sum += c;
  EXPECT_EQ(sum, 33474u);
  EXPECT_EQ(o.mCntExcludeList.size(), 28u);
}

TEST_F(OptionsTest, StatisticsWindowDefaultFollowsTheScreen) {
  struct Case {
    TScreenSize screen;
    int32_t w, h;
  };
  for (const Case& c : {Case{{1024, 768}, 800, 600}, Case{{640, 480}, 640, 480}, Case{{800, 1280}, 800, 600},
                        Case{{1920, 599}, 800, 599}}) {
    SetPrimaryScreenSize(c.screen);
    ApplyDefaultOptions();
    EXPECT_EQ(Options.posHistW, c.w) << c.screen.width;
    EXPECT_EQ(Options.posHistH, c.h) << c.screen.height;
  }
}

// Where a field lies in its record.
struct TFieldPlace {
  size_t offset, size, align;
};

template <class R, class T>
TFieldPlace PlaceOf(const R& r, T R::*member) {
  const auto offset = reinterpret_cast<const char*>(&(r.*member)) - reinterpret_cast<const char*>(&r);
  return {static_cast<size_t>(offset), sizeof(T), alignof(T)};
}

// Whether the described fields, in order, are the whole record R: as many as
// its braces take, each at the first offset its alignment allows after the
// one before, and after the last only the record's own padding. A field
// without a descriptor adds to the count, shifts a later field or makes the
// record larger, whatever its type (an array too).
template <class R>
bool DescribesTheWholeRecord(const std::vector<TFieldPlace>& fields) {
  if (fields.size() != detail::FieldCount<R>()) return false;
  size_t end = 0;
  for (const TFieldPlace& f : fields) {
    if (f.offset != (end + f.align - 1) / f.align * f.align) return false;
    end = f.offset + f.size;
  }
  return (end + alignof(R) - 1) / alignof(R) * alignof(R) == sizeof(R);
}

TEST_F(OptionsTest, TheTableDescribesEveryFieldOfTheRecordInOrder) {
  const tOptionsSet o;
  std::vector<TFieldPlace> places;
  std::set<std::string_view> names;
  for (const TOptionDescriptor& d : OptionDescriptors()) {
    places.push_back(std::visit([&](auto m) { return PlaceOf(o, m); }, d.member));
    EXPECT_TRUE(names.insert(d.name).second) << d.name;
  }
  EXPECT_TRUE(DescribesTheWholeRecord<tOptionsSet>(places));
}

// The check above, on small records: a field planted without a descriptor
// fails it wherever it sits and whatever its type.
struct TSound {
  int32_t a;
  uint8_t b;
  std::string c;
};
struct TPlantedInPadding {
  int32_t a;
  uint8_t b;
  uint8_t planted;
  std::string c;
};
struct TPlantedFirst {
  uint16_t planted;
  int32_t a;
  uint8_t b;
  std::string c;
};
struct TPlantedArrayLast {
  int32_t a;
  uint8_t b;
  std::string c;
  uint8_t planted[3];
};

template <class R>
std::vector<TFieldPlace> PlacesOfABC() {
  const R r{};
  return {PlaceOf(r, &R::a), PlaceOf(r, &R::b), PlaceOf(r, &R::c)};
}

TEST_F(OptionsTest, AFieldWithoutDescriptorFailsTheRecordCheck) {
  EXPECT_TRUE(DescribesTheWholeRecord<TSound>(PlacesOfABC<TSound>()));
  EXPECT_FALSE(DescribesTheWholeRecord<TPlantedInPadding>(PlacesOfABC<TPlantedInPadding>()));
  EXPECT_FALSE(DescribesTheWholeRecord<TPlantedFirst>(PlacesOfABC<TPlantedFirst>()));
  EXPECT_FALSE(DescribesTheWholeRecord<TPlantedArrayLast>(PlacesOfABC<TPlantedArrayLast>()));
  // Described out of order.
  const TSound r{};
  EXPECT_FALSE(DescribesTheWholeRecord<TSound>(
      {PlaceOf(r, &TSound::b), PlaceOf(r, &TSound::a), PlaceOf(r, &TSound::c)}));
}

TEST_F(OptionsTest, LookupAndNumberAccess) {
  ASSERT_NE(FindOptionByKey("DOMARKS"), nullptr);
  EXPECT_EQ(FindOptionByKey("domarks")->name, "doMarks");
  EXPECT_EQ(FindOptionByKey("LASTPATH")->name, "LastPath");
  EXPECT_EQ(FindOptionByKey("doMarks "), nullptr);
  EXPECT_EQ(FindOptionByKey("TimeDecimalSeparator"), nullptr);
  EXPECT_EQ(FindOptionByKey(""), nullptr);
  EXPECT_EQ(FindOptionByName("ExeName")->kind, TOptionKind::Text);
  EXPECT_EQ(FindOptionByName("exename"), nullptr);

  // Values are reduced to the field's width, as the configuration reader needs.
  struct Case {
    const char* field;
    int64_t stored, readBack;
  };
  for (const Case& c : {Case{"CountryNumber", 300, 44}, Case{"se3BVValue", 70000, 4464},
                        Case{"posMainX", -5, -5}, Case{"posHistW", 0x1'0000'0007, 7}, Case{"doMarks", 2, 1},
                        Case{"doMarks", 256, 1}, Case{"TimeDecimalSeparator", '.', '.'},
                        Case{"TimeDecimalSeparator", 0xE9, 0xE9}, Case{"widthCr1", -1, 255}}) {
    const TOptionDescriptor& d = *FindOptionByName(c.field);
    SetOptionNumber(Options, d, c.stored);
    EXPECT_EQ(GetOptionNumber(Options, d), c.readBack) << c.field << " " << c.stored;
  }
  EXPECT_EQ(Options.CountryNumber, 44);
  EXPECT_EQ(OptionText(Options, *FindOptionByName("doMarks")), nullptr);
  *OptionText(Options, *FindOptionByName("Rule2")) = "x";
  EXPECT_EQ(Options.Rule2, "x");
}

TEST_F(OptionsTest, InitTextDefaultsSetsConventionsAndUpperCasesWords) {
  Options.TimeDecimalSeparator = '.';
  Options.DateOrder = 1;
  InitTextDefaults();
  EXPECT_EQ(Options.TimeDecimalSeparator, ',');
  EXPECT_EQ(Options.DateOrder, 0);
  std::set<std::string> distinct;
  for (const std::string& word : ForbiddenWords) {
    EXPECT_FALSE(word.empty());
    for (char c : word) EXPECT_FALSE(c >= 'a' && c <= 'z') << word;
    distinct.insert(word);
  }
  EXPECT_EQ(distinct.size(), ForbiddenWordCount);
}

TEST_F(OptionsTest, PlayerIdFilter) {
  struct Case {
    const char* text;
    bool allowed;
  };
  for (const Case& c :
       {Case{"", true}, Case{"Anonymous! Press F5 for Setup", true}, Case{"xXfUcKXx", false},
        Case{"my ShItTy name", false},
        Case{"\xC3\xA4"
             "Bitch"
             "\xC3\xB6",
             false},
        Case{"Saturday", true}, Case{"Cassandra", true}, Case{"Therapist", true}, Case{"Cuckoo", true},
        Case{"Fukuoka", true}, Case{"Arsenal", true}, Case{"Peacock", true}, Case{"Torpedo", true},
        Case{"Petits Fours", true}, Case{"Analyst", true}, Case{"Dickens", true}}) {
    EXPECT_EQ(IsPlayerIdAllowed(c.text), c.allowed) << c.text;
  }
}

TEST_F(OptionsTest, EveryWordIsRefusedInAnyCaseBeforeAndAfterStartUp) {
  auto mixed = [](std::string w) {
    for (size_t i = 0; i < w.size(); i += 2) w[i] = LowerAscii(w[i]);
    return w;
  };
  // Each test starts with the words as the process starts with them.
  ASSERT_EQ(ForbiddenWords[0], "fuck");
  for (int pass = 0; pass < 2; ++pass) {
    for (const std::string& word : ForbiddenWords) {
      const std::string upper = UpperAscii(word);
      EXPECT_FALSE(IsPlayerIdAllowed("Player " + mixed(upper) + "!")) << word;
      EXPECT_FALSE(IsPlayerIdAllowed(upper)) << word;
    }
    InitTextDefaults();
  }
}

TEST_F(OptionsTest, CountryNumbering) {
  EXPECT_EQ(CountryNames().size(), size_t{kCountryCount});
  EXPECT_EQ(CountryNumberOfName("Russia"), 31);
  EXPECT_EQ(CountryNumberOfName("Atlantis"), -1);
  EXPECT_EQ(SortedCountryNames().front(), "(N/A)");
  EXPECT_TRUE(std::is_sorted(SortedCountryNames().begin() + 1, SortedCountryNames().end()));
}

}  // namespace
}  // namespace qv
