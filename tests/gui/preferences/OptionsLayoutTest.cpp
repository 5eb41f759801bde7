#include "gui/preferences/OptionsLayout.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "base/FCap.h"

namespace qv {
namespace {

// Each field of the options record has its row, in the record's order, so a
// field is placed on the window (or explicitly left off) where it is declared.
TEST(OptionsLayoutTest, EveryFieldHasItsRowInDeclarationOrder) {
  const auto descriptors = OptionDescriptors();
  const auto rows = OptionRows();
  ASSERT_EQ(rows.size(), descriptors.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].field, descriptors[i].name) << "row " << i;
    EXPECT_EQ(&UiOf(descriptors[i]), &rows[i].ui) << descriptors[i].name;
  }
}

// The window is built from the rows: every control has a unique name, a page
// and a row; a rule names a check box; lists have one entry per value.
TEST(OptionsLayoutTest, TheWindowDescriptionIsConsistent) {
  std::set<std::string_view> names;
  int onWindow = 0;
  for (const TOptionDescriptor& d : OptionDescriptors()) {
    const TOptionControlLayout& ui = UiOf(d);
    if (ui.page == TOptionsPage::None) {
      EXPECT_EQ(ui.kind, TOptionControl::None) << d.name;
      continue;
    }
    ++onWindow;
    EXPECT_TRUE(names.insert(ui.control).second) << "two controls named " << ui.control;
    if (!ui.label.empty()) {
      EXPECT_TRUE(names.insert(ui.label).second) << ui.label;
    }
    EXPECT_GT(ui.row, 0) << d.name;
    EXPECT_EQ(ui.kind == TOptionControl::CheckBox, d.kind == TOptionKind::Bool) << d.name;
    if (ui.kind == TOptionControl::Edit) {
      EXPECT_GT(ui.maxLength, 0) << d.name;
    }
    if (ui.kind == TOptionControl::List) {
      EXPECT_EQ(static_cast<int64_t>(ui.items.size()), d.maxValue + 1) << d.name;
    }
    if (ui.kind == TOptionControl::CheckBox) {
      EXPECT_TRUE(IsCaptionKey(ui.captionKey)) << d.name;
    }
    if (!ui.enabledBy.empty()) {
      const TOptionDescriptor* by = FindOptionByName(ui.enabledBy);
      ASSERT_NE(by, nullptr) << d.name;
      EXPECT_EQ(UiOf(*by).kind, TOptionControl::CheckBox) << d.name;
    }
    if (ui.note.value >= 0) {
      EXPECT_FALSE(ui.note.text.empty()) << d.name;
    }
  }
  EXPECT_EQ(onWindow, 78);  // every field but the high scores, positions and start-up values
  for (int p = 1; p <= kOptionsPageCount; ++p)
    EXPECT_FALSE(OptionsOnPage(static_cast<TOptionsPage>(p)).empty()) << p;
  EXPECT_TRUE(OptionsOnPage(TOptionsPage::None).empty());
}

}  // namespace
}  // namespace qv
