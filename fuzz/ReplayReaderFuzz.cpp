// Feeds arbitrary bytes to the replay reader and, for accepted files, to the
// acceptance steps that run on the parsed events. An input refused only for
// its checksum is read a second time with the right checksum written in, so
// that the checks behind the checksum are reached as well.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Recording.h"
#include "replay/ReplayReader.h"

namespace {

void Accept(qv::TParsedReplay& parsed) {
  if (parsed.Events.size() != parsed.EventCount + 1u) __builtin_trap();
  if (qv::CheckReplayTimesIn(parsed.Events.data(), parsed.EventCount))
    qv::FillMissingPositionsIn(parsed.Events.data(), parsed.EventCount);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static qv::TParsedReplay parsed;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  qv::TReplayCheck check = qv::ParseReplay(bytes, parsed);
  (void)qv::ReplayVerdictLine(check);
  if (check.Verdict == qv::TReplayVerdict::Hacked) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, check.Checksum);
    const size_t len = static_cast<size_t>(r.ptr - digits);
    if (check.ChecksumAt + len > bytes.size()) __builtin_trap();
    bytes.replace(check.ChecksumAt, len, digits, len);
    check = qv::ParseReplay(bytes, parsed);
    if (check.Verdict == qv::TReplayVerdict::Hacked) __builtin_trap();
  }
  if (check.Verdict == qv::TReplayVerdict::Accepted) Accept(parsed);
  return 0;
}
