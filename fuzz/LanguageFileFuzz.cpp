// Feeds arbitrary bytes to the language file reader: decoding, line splitting
// and the definition rules. Every caption must stay within the file's size.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "shell/LanguageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qv;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  SetEnglishCaptions();
  ResetDebugProtocol();
  const TLanguageLoadResult result = ApplyLanguageBytes(bytes);
  if (result.applied < 0 || result.unknown < 0) std::abort();
  // Decoded text is UTF-8, at most three bytes per input byte (plus the product name).
  for (int key = 0; key <= kMaxCaptionKey; ++key)
    if (Caption(key).size() > 3 * size + 200 && Caption(key).size() > 200) std::abort();
  if (!IsValidUtf8(DecodeLanguageText(bytes))) std::abort();
  return 0;
}
