// Feeds arbitrary bytes to the replay reader and, for accepted files, to the
// acceptance steps that run on the parsed events.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "replay/Recording.h"
#include "replay/ReplayReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static qv::TParsedReplay parsed;
  const qv::TReplayCheck check =
      qv::ParseReplay(std::string_view(reinterpret_cast<const char*>(data), size), parsed);
  (void)qv::ReplayVerdictLine(check);
  if (check.Verdict == qv::TReplayVerdict::Accepted) {
    if (parsed.Events.size() != parsed.EventCount + 1u) __builtin_trap();
    if (qv::CheckReplayTimesIn(parsed.Events.data(), parsed.EventCount))
      qv::FillMissingPositionsIn(parsed.Events.data(), parsed.EventCount);
  }
  return 0;
}
