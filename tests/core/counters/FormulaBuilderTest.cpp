/*
 * Checks the formula builder's editing state. Buttons append fixed texts, variables replace a
 * placeholder or a selection, brackets wrap the formula, and each change keeps the previous
 * formula in undoText for one step of undo. The tests also cover the length limit, the order in
 * which placeholders are looked for, and the @ and # marks of the template line. They check the
 * questions asked before applying, and that every button text passes CheckFormulaText once its
 * placeholders are filled with numbers.
 */
#include "counters/FormulaBuilder.h"

#include <gtest/gtest.h>

#include <string>

#include "counters/FMath.h"
#include "support/Fakes.h"

namespace qv {
namespace {

class FormulaBuilderTest : public test::CoreTest {};

// Looks up an operation button's text by its caption; an unknown caption fails the test and yields
// an empty text.
std::string_view Op(std::string_view caption) {
  for (const TFormulaButton& b : kFormulaOperationButtons)
    if (b.caption == caption) return b.text;
  ADD_FAILURE() << caption;
  return {};
}

TEST_F(FormulaBuilderTest, ButtonsBuildAFormulaAndPlaceholdersAreReplacedInTurn) {
  TFormulaBuilderState s;
  AppendFormulaOperation(s, Op("INC"));
  AppendFormulaOperation(s, Op("+"));
  PutFormulaVariable(s, " TIME", std::nullopt);
  // The INC button leaves the placeholder myVar in its text, and PutFormulaVariable with no
  // selection appends.
  EXPECT_EQ(s.formula, " INC( myVar ) + TIME");
  const auto found = FirstFormulaPlaceholder(s.formula);
  ASSERT_TRUE(found);
  // myVar sits right after " INC( ", at offset 6 with length 5.
  EXPECT_EQ(*found, (TFormulaSpan{6, 5}));  // characters 7 to 11
  PutFormulaVariable(s, " BBBV", found);
  // The variable's leading blank is kept, hence two blanks after the bracket. undoText holds the
  // formula from before this last change.
  EXPECT_EQ(s.formula, " INC(  BBBV ) + TIME");
  EXPECT_FALSE(FirstFormulaPlaceholder(s.formula));
  EXPECT_EQ(s.undoText, " INC( myVar ) + TIME");
  // An empty selection appends.
  PutFormulaVariable(s, " IOS", TFormulaSpan{3, 0});
  EXPECT_EQ(s.formula, " INC(  BBBV ) + TIME IOS");
}

// Every button either puts its whole text in or changes nothing, Undo included.
TEST_F(FormulaBuilderTest, AButtonTextThatWouldPassTheLimitChangesNothing) {
  const std::string power(Op("POWER"));  // 25 bytes
  enum { kAppend, kReplaceOne, kBrackets };
  // A change fits when the new length is at most kFormulaMaxLength. Appending adds 25 bytes,
  // replacing one byte with POWER adds 24, and brackets add 5, so each pair of cases straddles the
  // limit by one byte.
  const struct {
    int button;
    size_t before;
    bool fits;
  } cases[] = {
      {kAppend, kFormulaMaxLength - 25, true},     {kAppend, kFormulaMaxLength - 24, false},
      {kReplaceOne, kFormulaMaxLength - 24, true}, {kReplaceOne, kFormulaMaxLength - 23, false},
      {kBrackets, kFormulaMaxLength - 5, true},    {kBrackets, kFormulaMaxLength - 4, false},
  };
  ASSERT_EQ(power.size(), 25u);
  for (const auto& c : cases) {
    TFormulaBuilderState s;
    s.formula = std::string(c.before, '1');
    s.undoText = "old";
    const bool changed = c.button == kAppend       ? AppendFormulaOperation(s, power)
                         : c.button == kReplaceOne ? PutFormulaVariable(s, power, TFormulaSpan{0, 1})
                                                   : WrapFormulaInBrackets(s);
    EXPECT_EQ(changed, c.fits) << c.button << " " << c.before;
    EXPECT_LE(s.formula.size(), kFormulaMaxLength);
    // A change that fits moves the old formula into undoText; one that does not leaves both the
    // formula and undoText as they were.
    EXPECT_EQ(s.undoText, c.fits ? std::string(c.before, '1') : "old") << c.button << " " << c.before;
    EXPECT_EQ(s.formula == std::string(c.before, '1'), !c.fits) << c.button << " " << c.before;
  }
  // The refusal message names the button that was not added.
  EXPECT_NE(FormulaTooLongText("POWER").find("\"POWER\" was not added"), std::string::npos);
}

TEST_F(FormulaBuilderTest, PlaceholderSearchOrder) {
  const struct {
    const char* formula;
    std::optional<TFormulaSpan> found;
  } cases[] = {
      {" SUM( myValue1, x ) + myVar", TFormulaSpan{22, 5}},   // myVar comes first in the order
      {" MAX( myVar1, myVar, myVarN )", TFormulaSpan{6, 6}},  // myVar1 before myVar
      {" myVar + myVarN", TFormulaSpan{9, 6}},                // myVarN before myVar
      {" LOG( myBase, myValue )", TFormulaSpan{6, 6}},
      {" myValue", TFormulaSpan{1, 7}},
      {" f( myFunction(i) )", TFormulaSpan{4, 10}},
      {"myVar+1", std::nullopt},  // at the very start: the user's own name
      {" TIME", std::nullopt},
  };
  // Placeholders are looked for by name in a fixed order, not by position: myVar at 22 wins over
  // myValue1 at 6. myVar1 and myVarN are tried before myVar, which would otherwise match their
  // first five letters. A name at offset 0 is not taken as a placeholder.
  for (const auto& c : cases) EXPECT_EQ(FirstFormulaPlaceholder(c.formula), c.found) << c.formula;
}

TEST_F(FormulaBuilderTest, BracketsClearAndTheOneStepOfUndo) {
  TFormulaBuilderState s;
  WrapFormulaInBrackets(s);
  // On an empty formula the brackets enclose nothing, which takes five bytes.
  EXPECT_EQ(s.formula, " (  )");
  s.formula = " TIME";
  s.name = "speed";
  s.asForm = true;
  // Clearing resets the formula, the name and the form mark, but keeps the old formula for undo.
  ClearFormulaBuilder(s);
  EXPECT_EQ(s.formula, "");
  EXPECT_EQ(s.name, "myName");
  EXPECT_FALSE(s.asForm);
  UndoFormula(s);
  EXPECT_EQ(s.formula, " TIME");  // the formula comes back, not the name
  EXPECT_EQ(s.name, "myName");
  // Undo has one step, so a second one changes nothing.
  UndoFormula(s);
  EXPECT_EQ(s.formula, " TIME");
}

TEST_F(FormulaBuilderTest, MarksAreExclusiveAndPrefixTheLine) {
  TFormulaBuilderState s;
  s.name = "speed";
  s.formula = " BBBV/TIMEREAL";
  // The name and a bar come before the formula, whose own leading blank gives two blanks.
  EXPECT_EQ(FormulaTemplateLine(s), "speed|  BBBV/TIMEREAL");
  CheckFormulaAsForm(s, true);
  EXPECT_EQ(FormulaTemplateLine(s), "@speed|  BBBV/TIMEREAL");
  // The text and form marks exclude each other: checking one unchecks the other.
  CheckFormulaAsText(s, true);
  EXPECT_FALSE(s.asForm);
  EXPECT_EQ(FormulaTemplateLine(s), "#speed|  BBBV/TIMEREAL");
  CheckFormulaAsText(s, false);
  EXPECT_FALSE(s.asForm);
  s.formula.clear();
  CheckFormulaAsText(s, true);
  EXPECT_EQ(FormulaTemplateLine(s), std::nullopt);  // nothing, also marked as text
}

TEST_F(FormulaBuilderTest, ApplyQuestionsInTheirOrder) {
  using Q = TFormulaApplyQuestion;
  TFormulaBuilderState s;
  // With the default name and an empty formula both questions come, the name first.
  EXPECT_EQ(FormulaApplyQuestions(s), (std::vector<Q>{Q::NameIsDefault, Q::NoFormula}));
  s.asText = true;
  // A line marked as text is not asked about a missing formula.
  EXPECT_EQ(FormulaApplyQuestions(s), (std::vector<Q>{Q::NameIsDefault}));
  s.name = "x";
  s.formula = " INC( myVar )";
  EXPECT_EQ(FormulaApplyQuestions(s), (std::vector<Q>{Q::PlaceholdersLeft}));
  s.formula = "myVar+1";
  // myVar at the very start is the user's own name, not a placeholder, so nothing is asked.
  EXPECT_TRUE(FormulaApplyQuestions(s).empty());
}

// Every button's text, with its placeholders replaced by numbers, is a
// formula the evaluator reads without an error.
TEST_F(FormulaBuilderTest, EveryButtonTextIsInTheLanguage) {
  for (const TFormulaButton& b : kFormulaVariableButtons)
    EXPECT_FALSE(CheckFormulaText(b.text).failed) << b.text;
  for (const TFormulaButton& b : kFormulaOperationButtons) {
    const bool binary = b.text.size() == 2;  // " +", " -", " *", " /"
    std::string f = (binary ? "2" : "") + std::string(b.text);
    // The whole call myFunction(i) becomes 3, since replacing only the placeholder name would
    // leave "3(i)" behind.
    if (const size_t at = f.find("myFunction(i)"); at != std::string::npos) f.replace(at, 13, "3");
    for (std::string_view p : kFormulaPlaceholders)
      for (size_t at; (at = f.find(p)) != std::string::npos;) f.replace(at, p.size(), "3");
    if (binary) f += " 5";
    // The bracket button's text encloses nothing, so a filled-in form of it is checked instead.
    if (b.caption == "( )") f = "2*( 5 )";
    const TFormulaCheck check = CheckFormulaText(f);
    EXPECT_FALSE(check.failed) << f << " " << check.logLine;
  }
}

}  // namespace
}  // namespace qv
