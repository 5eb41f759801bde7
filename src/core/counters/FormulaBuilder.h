#pragma once
// The formula builder's model: the texts its buttons put into a formula, the
// placeholders the function buttons leave for the user to replace, its one
// step of undo, and the template line its Apply builds. The dialog shows
// this state and calls these operations; nothing here checks the formula's
// syntax (the evaluator does that when the counters are rendered).

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// One button: its caption, the text it puts into the formula (every text
// begins with a blank), and a line of help shown as its tool tip.
struct TFormulaButton {
  std::string_view caption;
  std::string_view text;
  std::string_view help;
};

// The 26 variable buttons, in their four-column order.
extern const std::array<TFormulaButton, 26> kFormulaVariableButtons;
// The operation buttons that append their text; the brackets button, which
// wraps the whole formula, comes on top of these.
extern const std::array<TFormulaButton, 20> kFormulaOperationButtons;
extern const TFormulaButton kFormulaBracketsButton;

// The placeholder names the function buttons leave in a formula, in the
// order the myVar button looks for them (a longer name before the shorter
// one it begins with).
extern const std::array<std::string_view, 9> kFormulaPlaceholders;

// A part of the formula text: 0-based byte offset and length.
struct TFormulaSpan {
  size_t start = 0;
  size_t length = 0;
  bool operator==(const TFormulaSpan&) const = default;
};

inline constexpr std::string_view kDefaultIndicatorName = "myName";
inline constexpr size_t kFormulaMaxLength = 1024;

struct TFormulaBuilderState {
  std::string formula;                                    // the formula edit
  std::string name = std::string(kDefaultIndicatorName);  // the indicator name edit
  bool asText = false;                                    // "# - Text"
  bool asForm = false;                                    // "@ - Previous Formula"
  std::string undoText;                                   // the text Undo brings back
};

// The button operations below change nothing and give false when the
// formula would grow past kFormulaMaxLength bytes: a button's text goes in
// whole or not at all.

// A variable button: the text replaces the selection when one is given (of
// one character or more), else it is appended.
bool PutFormulaVariable(TFormulaBuilderState& state, std::string_view text,
                        std::optional<TFormulaSpan> selection);
// An operation button: its text is appended whatever is selected.
bool AppendFormulaOperation(TFormulaBuilderState& state, std::string_view text);
// The brackets button: " ( " + formula + " )".
bool WrapFormulaInBrackets(TFormulaBuilderState& state);
// The note of a button whose text did not fit.
std::string FormulaTooLongText(std::string_view buttonText);
// The first placeholder, in the search order, whose first occurrence does
// not start the formula (a name at its very start is taken as the user's).
std::optional<TFormulaSpan> FirstFormulaPlaceholder(std::string_view formula);
// Name "myName", empty formula, both marks off; the formula can be undone.
void ClearFormulaBuilder(TFormulaBuilderState& state);
void UndoFormula(TFormulaBuilderState& state);
// Checking one mark unchecks the other.
void CheckFormulaAsText(TFormulaBuilderState& state, bool checked);
void CheckFormulaAsForm(TFormulaBuilderState& state, bool checked);

// The line Apply appends to the template: "#" or "@" as marked, the name,
// "| " and the formula; nothing for an empty formula.
std::optional<std::string> FormulaTemplateLine(const TFormulaBuilderState& state);

// What Apply asks before it appends, in this order; each question's Yes
// ends Apply (the name edit gets the focus, editing resumes, or the first
// placeholder is selected), its No goes on.
enum class TFormulaApplyQuestion { NameIsDefault, NoFormula, PlaceholdersLeft };
std::vector<TFormulaApplyQuestion> FormulaApplyQuestions(const TFormulaBuilderState& state);

// The lines of the Format and Help information boxes.
extern const std::array<std::string_view, 17> kFormulaFormatLines;
extern const std::array<std::string_view, 15> kFormulaHelpLines;
// The box the myVar button shows when no placeholder is left.
extern const std::array<std::string_view, 3> kNoPlaceholderLines;

}  // namespace qv
