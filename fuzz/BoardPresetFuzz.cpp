// Reads arbitrary bytes as a board preset's file name, as the Load command
// does, and checks that a name is either refused or gives three numbers from
// their places, that the fields then hold values Apply accepts, and that the
// name saved for those values reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/AsciiText.h"
#include "base/DebugProtocol.h"
#include "shell/CustomBoard.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qv;
  static const bool once = [] {
    ResetDebugProtocol();
    return true;
  }();
  (void)once;
  const std::string_view name(reinterpret_cast<const char*>(data), size);

  const std::optional<TBoardSize> parsed = ParsePresetName(name);
  const std::optional<TBoardSize> loaded = LoadBoardPreset(name.substr(0, name.find('/')));
  if (name.find('/') == std::string_view::npos) Check(parsed == loaded);
  if (!parsed) return 0;

  const std::string upper = UpperAscii(name);
  const size_t x = upper.find('X');
  Check(x != std::string::npos && x >= 1);
  Check(upper.find("MINES_(") != std::string::npos);

  // Whatever the name holds, the fields bring it into the game's limits.
  const TBoardSize fields = ClampToFields(*parsed);
  Check(fields.width >= 8 && fields.width <= 30 && fields.height >= 8 && fields.height <= 30);
  Check(fields.mines >= 1 && fields.mines <= CustomMaxMines(fields.width, fields.height));

  const std::string saved = PresetFileName(fields);
  Check(IsPlainFileName(saved));
  Check(ParsePresetName(saved) == fields);
  const std::string density = DensityText(parsed->width, parsed->height, parsed->mines);
  Check(!density.empty());
  return 0;
}
