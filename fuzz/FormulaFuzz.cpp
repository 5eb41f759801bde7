// Feeds arbitrary bytes to the counters formula evaluator as a template line.
// The evaluator must return a finite value for every input, bounded in time,
// never one below the normal range of long double, and its value text must
// hold no exponent-free surprises (no "inf"/"nan").

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/DebugProtocol.h"
#include "base/FData.h"
#include "base/Options.h"
#include "counters/FMath.h"
#include "engine/GameState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool initialised = [] {
    qv::ResetSharedState();
    return true;
  }();
  (void)initialised;
  if (size == 0) return 0;
  // The first byte picks the debug switch and a little game state.
  const uint8_t mode = data[0];
  qv::debugShowMathModuleErrors = mode & 1;
  qv::GameOver = (mode >> 1) & 1;
  qv::Options.doZeroTimer0 = (mode >> 2) & 1;
  qv::Options.doShow3BVAfterGameStart = (mode >> 3) & 1;
  qv::GameClock = {static_cast<uint16_t>(mode * 4), static_cast<uint8_t>(mode % 100)};
  qv::Board3BV = mode;
  qv::Solved3BV = mode / 2;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const long double v = qv::EvaluateFormulaText(text);
  if (!std::isfinite(v) || std::fpclassify(v) == FP_SUBNORMAL) std::abort();
  const std::string shown = qv::CounterValueText(text);
  if (shown.find("inf") != std::string::npos || shown.find("nan") != std::string::npos) std::abort();
  qv::ClearDebugProtocol();
  return 0;
}
