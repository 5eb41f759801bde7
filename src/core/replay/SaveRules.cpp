/*
 * Decides at each game end which of the three save rules hold, and saves the game for each one
 * that does. CurrentRuleValues takes the game's numbers once. EvaluateSaveRule normalises a rule
 * text, checks its MODE= tests and then walks kClauses; for each clause it finds the keyword,
 * reads an operator and a number, and compares one of the values. RunReplaySaveAutomation runs the
 * active rules in order 1 to 3 against the same values. It hands each accepted rule to
 * SaveForRule, which writes the board when the template asks for it and then the replay under a
 * free name.
 */
#include "replay/SaveRules.h"

#include <array>
#include <optional>
#include <string>
#include <tuple>

#include "base/AsciiText.h"
#include "base/DebugProtocol.h"
#include "base/Decimal.h"
#include "base/Options.h"
#include "engine/GameTexts.h"
#include "engine/Generation.h"
#include "replay/BoardFile.h"
#include "replay/FileNameTemplate.h"
#include "replay/ReplayFile.h"

namespace qv {
namespace {

// The value a clause compares; it also decides how the clause's number is read and whether a
// decimal comma may appear in it.
enum class TValueKind : uint8_t { Time, Board3BV, Rate, Completion };

// keyword is searched in the normalised upper-case text. With isAnd set, a failing comparison
// rejects the rule; otherwise a holding comparison accepts it.
struct TClauseForm {
  std::string_view keyword;
  bool isAnd;
  TValueKind kind;
};

// The clauses in the order they are evaluated.
constexpr std::array<TClauseForm, 8> kClauses = {{
    {"AND TIME", true, TValueKind::Time},
    {"OR TIME", false, TValueKind::Time},
    {"AND 3BV", true, TValueKind::Board3BV},
    {"OR 3BV", false, TValueKind::Board3BV},
    {"AND 3BV/S", true, TValueKind::Rate},
    {"OR 3BV/S", false, TValueKind::Rate},
    {"AND COMPLETION", true, TValueKind::Completion},
    {"OR COMPLETION", false, TValueKind::Completion},
}};

// Absent: the keyword is not in the text. ComparesNothing: the keyword is not directly followed by
// one of the six operators, as in "AND TIME <10" or "AND TIME=>5"; such a clause is passed over.
// Malformed: a valid operator with no readable number after it.
enum class TClauseResult : uint8_t { Absent, Holds, Fails, ComparesNothing, Malformed };

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

template <class Value, class Number>
bool Compare(Value value, std::string_view op, Number number) {
  // The two-character operators are tested before "<" and ">". The last line can stand for ">"
  // because EvaluateClause only passes operators that ValidOperator accepted.
  if (op == "<>") return value != number;
  if (op == "<=") return value <= number;
  if (op == ">=") return value >= number;
  if (op == "=") return value == number;
  if (op == "<") return value < number;
  return value > number;  // ">"
}

bool ValidOperator(std::string_view op) {
  return op == "<>" || op == "<=" || op == ">=" || op == "=" || op == "<" || op == ">";
}

// The number behind the operator as the clause's kind reads it.
std::optional<long double> ParseNumber(std::string_view digits, TValueKind kind) {
  if (digits.empty()) return std::nullopt;
  // Time and 3BV numbers are read as int32 whole numbers; text that ParseWholeNumber refuses makes
  // the clause Malformed.
  if (kind == TValueKind::Time || kind == TValueKind::Board3BV) {
    const auto value = ParseWholeNumber<int32_t>(digits);
    if (!value) return std::nullopt;
    return static_cast<long double>(*value);
  }
  return ParseCommaNumber(digits);  // "1,2,3" and numbers beyond range fail here
}

TClauseResult EvaluateClause(const std::string& text, const TClauseForm& clause, const TRuleValues& v) {
  // Only the first occurrence of the keyword in the text is evaluated.
  const size_t found = text.find(clause.keyword);
  if (found == std::string::npos) return TClauseResult::Absent;
  size_t pos = found + clause.keyword.size();
  // The operator is the first character after the keyword, extended by a following '=' or '>':
  // "<=10" gives "<=", "<>3" gives "<>", "=10" stays "=". At the very end of the text op is empty
  // and fails ValidOperator.
  std::string op = text.substr(pos, 1);
  if (pos + 1 < text.size() && (text[pos + 1] == '=' || text[pos + 1] == '>')) op += text[pos + 1];
  if (!ValidOperator(op)) return TClauseResult::ComparesNothing;
  pos += op.size();
  // Only 3BV/S may carry a decimal comma, as in "AND 3BV/S>2,5". For the other kinds the digits
  // end at the first comma, so "TIME<1,5" compares with 1.
  const bool commaAllowed = clause.kind == TValueKind::Rate;
  size_t end = pos;
  while (end < text.size() && (IsDigit(text[end]) || (commaAllowed && text[end] == ','))) ++end;
  const auto number = ParseNumber(std::string_view(text).substr(pos, end - pos), clause.kind);
  if (!number) return TClauseResult::Malformed;
  // Every kind is compared as long double, so the int64 values and the float rate meet the parsed
  // number the same way.
  bool holds = false;
  switch (clause.kind) {
    case TValueKind::Time:
      holds = Compare(static_cast<long double>(v.time), op, *number);
      break;
    case TValueKind::Board3BV:
      holds = Compare(static_cast<long double>(v.board3BV), op, *number);
      break;
    case TValueKind::Rate:
      holds = Compare(static_cast<long double>(v.rate), op, *number);
      break;
    case TValueKind::Completion:
      holds = Compare(static_cast<long double>(v.completion), op, *number);
      break;
  }
  return holds ? TClauseResult::Holds : TClauseResult::Fails;
}

std::string NumberText(int n) {
  return DecimalText(n);
}

// Saves the board (when asked) and the replay of one accepted rule. False
// when no free file name is left.
bool SaveForRule(int number, const std::string& tmpl, const TRuleValues& v) {
  // <BOARD> is matched regardless of case, and the board is saved before the name is expanded and
  // the replay written.
  if (UpperAscii(tmpl).find("<BOARD>") != std::string::npos) SaveBoardByHand();
  const std::string name = ExpandFileNameTemplate(tmpl);
  // No target means every numbered variant of the name already exists; nothing is saved for this
  // rule and the caller stops.
  const auto target = UniqueFileName(Options.LastPath, name, ".qvf", v.completion < 100);
  if (!target) {
    DebugLog("#replay save automation: every numbered name of \"" + name + ".qvf\" is taken (condition " +
             NumberText(number) + ")");
    return false;
  }
  SaveReplay(*target);  // a failed write is reported there
  return true;
}

}  // namespace

TRuleValues CurrentRuleValues() {
  TRuleValues v;
  v.mode = GameMode;
  v.time = GameClock.Seconds;
  const uint16_t board3BV = Get3BV();
  // A 3BV of 0 counts as 1, so the completion below never divides by zero.
  v.board3BV = board3BV == 0 ? 1 : board3BV;
  // Elapsed time is the shown seconds less one, plus the hundredths: 10 s and 50 hundredths give
  // 9.5, so 19 solved 3BV give a rate of 2.0. An elapsed time of exactly 0 gives a rate of 0.
  const long double elapsed = static_cast<long double>(GameClock.Seconds) - 1 + GameClock.Hundredths / 100.0L;
  v.rate = elapsed == 0 ? 0.0f : static_cast<float>(Solved3BV / elapsed);
  // Truncated percentage: 30 of 40 gives 75, and 39 of 40 gives 97.
  v.completion = int64_t{Solved3BV} * 100 / v.board3BV;
  return v;
}

std::string NormaliseRuleText(std::string_view rule) {
  std::string out;
  out.reserve(rule.size());
  // Only blanks are merged: "and   time" becomes "AND TIME". A leading blank stays as one blank.
  for (char c : UpperAscii(rule))
    if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
  return out;
}

TRuleOutcome EvaluateSaveRule(std::string_view rule, const TRuleValues& values) {
  const std::string text = NormaliseRuleText(rule);
  // MODE=n for n from 1 to 4 requires mode n-1, so "MODE=2" rejects unless values.mode is 1. When
  // several MODE tests appear, each must match.
  for (int digit = 1; digit <= 4; ++digit)
    if (text.find("MODE=" + NumberText(digit)) != std::string::npos && values.mode != digit - 1)
      return TRuleOutcome::Rejected;
  // Clauses run in kClauses order and the first decision wins: with "AND TIME<10 OR 3BV>50" and
  // time 12, the rule is rejected before OR 3BV is looked at.
  for (const TClauseForm& clause : kClauses) {
    switch (EvaluateClause(text, clause, values)) {
      case TClauseResult::Malformed:
        return TRuleOutcome::Malformed;
      case TClauseResult::Holds:
        if (!clause.isAnd) return TRuleOutcome::Accepted;
        break;
      case TClauseResult::Fails:
        if (clause.isAnd) return TRuleOutcome::Rejected;
        break;
      case TClauseResult::Absent:
      case TClauseResult::ComparesNothing:
        break;  // holds for AND, does not hold for OR
    }
  }
  // Reached when no OR held and no AND failed, which includes a rule with no clauses at all.
  return TRuleOutcome::Accepted;
}

void RunReplaySaveAutomation() {
  if (!ReplayMayBeSaved()) return;
  const TRuleValues values = CurrentRuleValues();
  const std::array<std::tuple<bool, const std::string*, const std::string*>, 3> rules = {{
      {Options.doCond1, &Options.Rule1, &Options.fName1},
      {Options.doCond2, &Options.Rule2, &Options.fName2},
      {Options.doCond3, &Options.Rule3, &Options.fName3},
  }};
  // Each active rule is checked on the same values and each accepted one saves, so one game end
  // can save up to three replays. A malformed rule, or a rule that finds no free name, ends the
  // loop.
  for (int i = 0; i < 3; ++i) {
    const auto& [active, rule, tmpl] = rules[static_cast<size_t>(i)];
    if (!active) continue;
    const TRuleOutcome outcome = EvaluateSaveRule(*rule, values);
    if (outcome == TRuleOutcome::Malformed) {
      DebugLog("#replay save automation stopped: condition " + NumberText(i + 1) + " cannot be read (\"" +
               *rule + "\"); the later conditions are skipped");
      return;
    }
    if (outcome == TRuleOutcome::Rejected) continue;
    if (!SaveForRule(i + 1, *tmpl, values)) return;
    DebugLog("replay save automation done for condition " + NumberText(i + 1));
  }
}

}  // namespace qv
