// Feeds arbitrary bytes to the configuration reader: it must never crash,
// no text it stores may hold a control character or a folder part in the
// language file name, and every number is within its range (but those whose
// every value has a meaning).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/OptionsTable.h"
#include "shell/ConfigFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::tOptionsSet options;
  for (const qv::TOptionDescriptor& d : qv::OptionDescriptors()) qv::ApplyOptionDefault(options, d);
  uint8_t math = 0;
  qv::ReadConfigText(std::string_view(reinterpret_cast<const char*>(data), size), options, math);
  qv::ClampOptions(options);
  for (const qv::TOptionDescriptor& d : qv::OptionDescriptors()) {
    if (const std::string* text = qv::OptionText(options, d)) {
      for (unsigned char c : *text)
        if (c < 0x20 || c == 0x7F) std::abort();
    } else if (d.storage == qv::TOptionStorage::Stored && d.kind != qv::TOptionKind::Char &&
               d.name != "CountryNumber" && d.name != "doIRCtype") {  // every value of these has a meaning
      const int64_t v = qv::GetOptionNumber(options, d);
      if (v < d.minValue || v > d.maxValue) std::abort();
    }
  }
  if (options.langFileName.find_first_of("/\\:") != std::string::npos) std::abort();
  return 0;
}
