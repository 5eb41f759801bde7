// Expands arbitrary templates with arbitrary player names and game state and
// checks that every resulting file stays inside its base folder.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "engine/GameState.h"
#include "replay/FileNameTemplate.h"

namespace fs = std::filesystem;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qv;
  if (size < 8) return 0;
  // Eight bytes of game state, then the template and the player name split at the first 0xFF.
  GameMode = static_cast<TGameMode>(data[0] & 3);
  BoardMaxX = data[1] % 30;
  BoardMaxY = data[2] % 30;
  Board3BV = static_cast<uint16_t>(data[3] * 4);
  Solved3BV = static_cast<uint16_t>(data[4] * 4);
  GameClock.Seconds = static_cast<uint16_t>(data[5] * 4);
  GameClock.Hundredths = data[6] % 100;
  const std::string rest(reinterpret_cast<const char*>(data + 8), size - 8);
  const size_t split = rest.find('\xFF');
  const std::string tmpl = rest.substr(0, split);
  Options.ReplayName = split == std::string::npos ? "" : rest.substr(split + 1);
  Options.ExpName = "Exp";
  ResetDebugProtocol();

  // An empty base folder: nothing is created, the names are still checked.
  const std::string name = ExpandFileNameTemplate(tmpl, fs::path());
  Check(!name.empty());
  Check(name.find('/') == std::string::npos);
  Check(std::count(name.begin(), name.end(), '\\') <= 1);
  for (char c : name) Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);

  const fs::path base = "/nonexistent-base/program";
  const auto file = UniqueFileName(base, name, ".qvf", data[7] & 1, (data[7] & 2) ? "HI-SCORE " : "");
  Check(file.has_value());
  const fs::path rel = file->lexically_relative(base);
  Check(!rel.empty() && *rel.begin() != "..");
  Check(file->lexically_normal() == *file);
  for (const fs::path& part : rel) Check(part.string().size() <= 255 && part != "." && part != "..");
  return 0;
}
