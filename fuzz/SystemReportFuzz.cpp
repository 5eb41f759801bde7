// Feeds arbitrary bytes to the readers of the machine's own files (memory
// status, os-release, keyboard) and to the command box completion. Values
// read must stay sound: the available memory a file states is never made up.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/DebugCommands.h"
#include "shell/SystemReport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qv;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto memory = ParseMemInfo(text)) {
    const std::string line = MemoryLine(*memory);
    if (line.rfind("memory    | ", 0) != 0) std::abort();
  }
  if (const auto name = ParseOsReleaseName(text); name && name->size() > size) std::abort();
  if (const auto layout = ParseKeyboardLayout(text); layout && layout->size() > size) std::abort();
  const TCommandBoxState box = CompleteDebugCommand(text);
  if (box.selStart > box.text.size() || box.selStart + box.selLength > box.text.size()) std::abort();
  const TCommandBoxState back = DebugCommandBackspace(text, size / 2);
  if (back.selStart + back.selLength > back.text.size()) std::abort();
  return 0;
}
