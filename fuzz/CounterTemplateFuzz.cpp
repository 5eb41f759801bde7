// Feeds arbitrary bytes to the counters template reader as the file's
// content: decoding, line splitting and one rendering of the template.
// Whatever the bytes, the rendering shows at most 40 rows of bounded texts
// within the rendering's step budget, and the lines come back unchanged when
// written and read again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/DebugProtocol.h"
#include "base/FData.h"
#include "base/Options.h"
#include "counters/CounterTemplate.h"
#include "counters/CountersWindow.h"
#include "counters/FMath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qv;
  static bool initialised = [] {
    ResetSharedState();
    return true;
  }();
  (void)initialised;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = SplitTemplateText(DecodeTemplateBytes(bytes));
  for (const std::string& line : lines)
    if (line.find_first_of("\r\n") != std::string::npos) std::abort();
  if (SplitTemplateText(JoinTemplateText(lines)) != lines) std::abort();
  SetCounterTemplateLines(lines);
  debugShowMathModuleErrors = size % 2;
  RenderCounters();
  const TCountersGrid& grid = CountersGrid();
  if (grid.shownRows > kMaxTemplateLines) std::abort();
  // A row holds at most its lines' texts and one value text per formula.
  size_t textBytes = 0;
  for (const std::string& line : lines) textBytes += line.size() + 64;
  for (const TCounterRow& row : grid.rows)
    if (row.caption.size() + row.value.size() > textBytes) std::abort();
  ClearDebugProtocol();
  return 0;
}
