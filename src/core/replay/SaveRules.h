#pragma once
// The three user save rules of the game end. A rule is a short condition over
// the game's mode, time, 3BV, 3BV per second and completion, for example
// "mode=1 and time<10 and completion=100"; each rule that holds saves the
// replay (and the board, when its file-name template asks for it) in the
// program folder.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/GameState.h"

namespace qv {

// The values a rule compares, taken once per game end.
struct TRuleValues {
  TGameMode mode = gmBeginner;
  int64_t time = 0;        // the clock's whole seconds as displayed
  int64_t board3BV = 1;    // the board's 3BV, 1 when it is 0
  float rate = 0;          // 3BV done per second of elapsed time
  int64_t completion = 0;  // 3BV done x 100 / board3BV, truncated
};

enum class TRuleOutcome : uint8_t { Rejected, Accepted, Malformed };

// The values of the game just ended.
TRuleValues CurrentRuleValues();

// The rule text in upper case (ASCII) with every run of blanks cut to one.
std::string NormaliseRuleText(std::string_view rule);

// Evaluates one rule text: its mode tests, then the clauses AND TIME, OR TIME,
// AND 3BV, OR 3BV, AND 3BV/S, OR 3BV/S, AND COMPLETION, OR COMPLETION in this
// order. A failing AND rejects, a holding OR accepts at once. Malformed when a
// clause that is reached has a valid operator but no readable number.
TRuleOutcome EvaluateSaveRule(std::string_view rule, const TRuleValues& values);

// The game end's save rules: for each active rule that holds, the board (when
// its template holds "<BOARD>") and the replay under the rule's template in
// the program folder, never over an existing file. A malformed rule stops the
// later rules; the stop is logged. Nothing for a game with aid options that
// may not be saved.
void RunReplaySaveAutomation();

}  // namespace qv
