// Feeds arbitrary bytes to the save-rule evaluator as a rule text, with game
// values taken from the first bytes. Every text gives one of the three
// outcomes, the normalised text holds no two blanks in a row, and a rule is
// judged the same once normalised.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "replay/SaveRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qv;
  if (size < 8) return 0;
  TRuleValues values;
  values.mode = static_cast<TGameMode>(data[0] % 4);
  values.time = data[1] * 4;
  values.board3BV = data[2] + 1;
  values.completion = data[3] % 101;
  float rate = 0;
  std::memcpy(&rate, data + 4, sizeof rate);
  values.rate = rate;
  const std::string_view rule(reinterpret_cast<const char*>(data + 8), size - 8);
  const std::string normal = NormaliseRuleText(rule);
  if (normal.find("  ") != std::string::npos) std::abort();
  const TRuleOutcome outcome = EvaluateSaveRule(rule, values);
  if (outcome != TRuleOutcome::Rejected && outcome != TRuleOutcome::Accepted &&
      outcome != TRuleOutcome::Malformed)
    std::abort();
  if (EvaluateSaveRule(normal, values) != outcome) std::abort();
  return 0;
}
