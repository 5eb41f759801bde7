/*
 * Holds the builder dialog's button tables and help texts, and the edits the dialog applies to one
 * TFormulaBuilderState. Every button edit builds the whole new formula first and hands it to
 * SetFormula, which either rejects it or commits it. On commit, SetFormula moves the previous
 * formula into undoText, so undo reaches back exactly one step. FirstFormulaPlaceholder serves
 * both the myVar button and Apply's last question. FormulaTemplateLine and FormulaApplyQuestions
 * only read the state.
 */
#include "counters/FormulaBuilder.h"

#include <utility>

namespace qv {

// The second field is what lands in the formula, and it can differ from the caption: "DONE BBBV"
// inserts " BBBVDONE" and "BBBV/s" inserts a whole division.
const std::array<TFormulaButton, 26> kFormulaVariableButtons{{
    {"TIMEREAL", " TIMEREAL", "The elapsed game time in seconds"},
    {"EST TIME", " TIMEEST", "The clock reading at which the game would end at the present pace"},
    {"TIME", " TIME", "The clock as shown"},
    {"BBBV", " BBBV", "The board's 3BV"},
    {"DONE BBBV", " BBBVDONE", "The 3BV solved so far"},
    {"BBBV/s", " BBBV/TIMEREAL", "The 3BV per second of the whole board"},
    {"IOS", " IOS", "The index of speed: ln 3BV / ln time (after the game)"},
    {"RQP", " RQP", "The rapidity quality point: time x (time + 1) / 3BV (after the game)"},
    {"RANK TIME", " RANKTIME", "The rank by time among the games of this level and style (after a win)"},
    {"RANK BBBVS", " RANKBBBVS", "The rank by 3BV/s among the games of this level and style (after a win)"},
    {"GL RANK TIME", " GLRANKTIME", "The rank by time among all games of this level (after a win)"},
    {"GL RANK BBBVS", " GLRANKBBBVS", "The rank by 3BV/s among all games of this level (after a win)"},
    {"TOTAL GAMES", " TOTALGAMES", "The number of games played on this level"},
    {"RANK RPI", " RPI", "The rank performance index of this level and style (after a win)"},
    {"GL RANK RPI", " GLOBRPI", "The rank performance index among all games of this level (after the game)"},
    {"L CLK", " LCLK", "The left clicks"},
    {"R CLK", " RCLK", "The right clicks"},
    {"D CLK", " DCLK", "The double clicks"},
    {"TOTAL CLK", " TOTALCLK", "All clicks"},
    {"L WASTE", " LWASTE", "Wasted left clicks (always 0)"},
    {"R WASTE", " RWASTE", "Wasted right clicks (always 0)"},
    {"D WASTE", " DWASTE", "Wasted double clicks (always 0)"},
    {"TOTAL WASTE", " TOTALWASTE", "All wasted clicks (always 0)"},
    {"OPENING", " OPENING", "Openings (always 0)"},
    {"FORCED", " FORCED", "Forced cells (always 0)"},
    {"PATH", " PATH", "Path length (always 0)"},
}};

// Function texts carry names from kFormulaPlaceholders for FirstFormulaPlaceholder to find later.
// For example, POWER leaves " POWER( myBase, myGrade )" with two of them.
const std::array<TFormulaButton, 20> kFormulaOperationButtons{{
    {"( )", " ( )", "Brackets; write the inner formula between them"},
    {"+", " +", "Addition"},
    {"-", " -", "Subtraction, or a minus sign"},
    {"*", " *", "Multiplication"},
    {"/", " /", "Division; a division by 0 gives 0"},
    {"INC", " INC( myVar )", "myVar + 1"},
    {"DEC", " DEC( myVar )", "myVar - 1"},
    {"SQR", " SQR( myVar )", "myVar x myVar"},
    {"SQRT", " SQRT( myVar )", "The square root of myVar"},
    {"POWER", " POWER( myBase, myGrade )", "myBase to the power myGrade"},
    {"ABS", " ABS( myVar )", "The absolute value of myVar"},
    {"SGN", " SGN( myVar )", "1 for a positive myVar, -1 for a negative one, else 0"},
    {"LN", " LN( myVar )", "The natural logarithm of myVar"},
    {"LG", " LG( myVar )", "The logarithm of myVar to base 10"},
    {"LOG", " LOG( myBase, myValue )", "The logarithm of myValue to base myBase"},
    {"EXP", " EXP( myVar )", "e to the power myVar"},
    {"FAKT", " FAKT( myVar )", "The factorial of myVar's whole part"},
    {"SUM( i0, iN, formula(i) )", " SUM( myValue1, myValueN, myFunction(i) )",
     "myFunction added up once for each whole number from myValue1 to myValueN"},
    {"MAX( formula1, ..., formulaN )", " MAX( myVar1, myVar, myVarN )", "The largest of the values"},
    {"MIN( formula1, ..., formulaN )", " MIN( myVar1, myVar, myVarN )", "The smallest of the values"},
}};

// Its text is empty because WrapFormulaInBrackets writes its own text around the formula.
const TFormulaButton kFormulaBracketsButton{"(...)", "", "Puts the whole formula in brackets"};

// Order matters because find matches prefixes. If "myVar" came before "myVar1", then " MAX(
// myVar1, myVar, myVarN )" would select only the first five bytes of myVar1. With this order, that
// formula gives the span {6, 6}.
const std::array<std::string_view, 9> kFormulaPlaceholders{
    "myBase", "myGrade", "myVar1", "myVarN", "myVar", "myValue1", "myValueN", "myValue", "myFunction"};

namespace {

// Takes the new formula when it fits the edit, keeping the old one for Undo.
bool SetFormula(TFormulaBuilderState& state, std::string formula) {
  // A rejected formula leaves formula and undoText untouched, so the previous undo step survives.
  if (formula.size() > kFormulaMaxLength) return false;
  // This must run before the next line, so that undoText receives the old text before formula is
  // overwritten.
  state.undoText = std::move(state.formula);
  state.formula = std::move(formula);
  return true;
}

}  // namespace

bool PutFormulaVariable(TFormulaBuilderState& state, std::string_view text,
                        std::optional<TFormulaSpan> selection) {
  // The edit is made on a copy, so a formula that is too long never reaches the state.
  std::string work = state.formula;
  // A selection that is empty, or that starts at or past the end, falls back to appending. A
  // length that runs past the end is clamped by erase. Example: with " POWER( myBase, myGrade )"
  // and span {8, 6}, the TIME button gives " POWER(  TIME, myGrade )".
  if (selection && selection->length > 0 && selection->start < work.size()) {
    work.erase(selection->start, selection->length);
    work.insert(selection->start, text);
  } else {
    work += text;
  }
  return SetFormula(state, std::move(work));
}

bool AppendFormulaOperation(TFormulaBuilderState& state, std::string_view text) {
  // Any selection is ignored here, unlike with variables.
  return SetFormula(state, state.formula + std::string(text));
}

bool WrapFormulaInBrackets(TFormulaBuilderState& state) {
  // This adds five bytes; " TIME" becomes " (  TIME )". An empty formula still commits as " (  )".
  return SetFormula(state, " ( " + state.formula + " )");
}

std::string FormulaTooLongText(std::string_view buttonText) {
  // The caller passes the text to quote, so the note can name the button's caption rather than its
  // inserted text.
  return "A formula holds at most " + std::to_string(kFormulaMaxLength) + " characters: \"" +
         std::string(buttonText) + "\" was not added.";
}

std::optional<TFormulaSpan> FirstFormulaPlaceholder(std::string_view formula) {
  for (std::string_view name : kFormulaPlaceholders) {
    // Only each name's first occurrence is tested. If that occurrence sits at offset 0, the search
    // moves to the next name and does not look for a later copy of the same name.
    const size_t at = formula.find(name);
    // Button texts begin with a blank, so a placeholder they insert never starts at offset 0.
    if (at != std::string_view::npos && at >= 1) return TFormulaSpan{at, name.size()};
  }
  return std::nullopt;
}

void ClearFormulaBuilder(TFormulaBuilderState& state) {
  // This is a copy rather than a move because formula is cleared afterwards. Undo then restores
  // the formula, but not the name or the marks.
  state.undoText = state.formula;
  state.name = std::string(kDefaultIndicatorName);
  state.formula.clear();
  state.asText = false;
  state.asForm = false;
}

void UndoFormula(TFormulaBuilderState& state) {
  // undoText is left as it is. A second Undo therefore gives the same text and never steps further
  // back or forward.
  state.formula = state.undoText;
}

// Unchecking one mark leaves the other as it was.
void CheckFormulaAsText(TFormulaBuilderState& state, bool checked) {
  state.asText = checked;
  if (checked) state.asForm = false;
}

void CheckFormulaAsForm(TFormulaBuilderState& state, bool checked) {
  state.asForm = checked;
  if (checked) state.asText = false;
}

std::optional<std::string> FormulaTemplateLine(const TFormulaBuilderState& state) {
  if (state.formula.empty()) return std::nullopt;
  // If both marks were somehow set, "#" wins. The Check functions keep at most one set. Example:
  // name "Two?", formula " 1 + 1" and asText give "#Two?|  1 + 1".
  const std::string prefix = state.asText ? "#" : (state.asForm ? "@" : "");
  return prefix + state.name + "| " + state.formula;
}

std::vector<TFormulaApplyQuestion> FormulaApplyQuestions(const TFormulaBuilderState& state) {
  std::vector<TFormulaApplyQuestion> questions;
  if (state.name == kDefaultIndicatorName) questions.push_back(TFormulaApplyQuestion::NameIsDefault);
  // When the formula is marked as text, an empty formula is not asked about.
  if (state.formula.empty() && !state.asText) questions.push_back(TFormulaApplyQuestion::NoFormula);
  // Example: a fresh state with name "myName" and an empty formula yields NameIsDefault, then
  // NoFormula.
  if (FirstFormulaPlaceholder(state.formula)) questions.push_back(TFormulaApplyQuestion::PlaceholdersLeft);
  return questions;
}

// Each array element is one shown line, and an empty string is a blank line. Adjacent literals
// join into a single line.
const std::array<std::string_view, 17> kFormulaFormatLines{
    "You may use usual algebraic correct formulas. The default variables set is below. Compile variables and "
    "functions, add numbers and operations.",
    "",
    "There is no a super-smart correctness check engine. Check the stability of formula by yourself. If a "
    "error "
    "in calculaions would be found, the 0 (zero) value would be returned.",
    "",
    "When you press Apply button, the indicator's Name would be prefixed with \"|\" symbol to the formula "
    "and "
    "pasted to to Counters Template Editor.",
    "",
    "Acknowledgements:",
    "1) space symbols in the line are just for you. The formula compiler will ignore them.",
    "   Simple example: Two? | 1 + 1",
    "2) ; symbol at the line beginning means that the line is a comment.",
    "   Simple example: ;this is comment",
    "3) # symbol at the line beginning means that the text of formula would be written on the indicator "
    "above.",
    "   Simple example: #hello|world",
    "4) @ symbol at the line beginning means that the text (left formula part) would be added to the above "
    "indicator's text and the formula would be added as the result to the same indicator above.",
    "   Simple example: @test| TIME",
    "",
    "Finally, read the Help file!",
};

const std::array<std::string_view, 15> kFormulaHelpLines{
    "1) the big edit box is the formula editor.",
    "",
    "2) second edit box is the name of your indicator.",
    "",
    "3) click on a variable to add it to the formula. If you have selected something inside the formula, the "
    "variable will replace the selection.",
    "",
    "4) operations would be added to the formula. Note, that each operation has one or more parameters, "
    "which "
    "must be replaced for the normal work of formula.",
    "",
    "5) you may mark formula as \"text\" or as \"text and formula\" using proper checkboxes.",
    "",
    "6) press \"myVar\" button to select all the artifical variables in formula. Then click on a variable "
    "button "
    "to replace the selection.",
    "",
    "7) press \"Clear\" button to clear text fields",
    "",
    "8) press \"Undo\" button to make a step backward.",
};

// The third line repeats kFormulaPlaceholders in search order, but by hand: editing the array does
// not update it.
const std::array<std::string_view, 3> kNoPlaceholderLines{
    "Any of these variables found:", "",
    "myBase myGrade myVar1 myVarN myVar myValue1 myValueN myValue myFunction"};

}  // namespace qv
