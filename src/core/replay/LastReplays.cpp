#include "replay/LastReplays.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/CountersWindowOps.h"
#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "base/SafeFile.h"
#include "engine/GameState.h"
#include "engine/GameTexts.h"
#include "replay/FileNameTemplate.h"
#include "replay/ReplayFile.h"

namespace fs = std::filesystem;

namespace qv {
namespace {

struct TRotation {
  const char* prefix[3];
  const char* replayLine;
  const char* boardLine;
  const char* errorLine;
};

const TRotation kWon = {{"_last_1_", "_last_2_", "_last_3_"},
                        "last finished replay automatically saved",
                        "last finished board automatically saved",
                        "#error: cannot save last game automatically"};
const TRotation kLost = {{"_#last_1_", "_#last_2_", "_#last_3_"},
                         "last blasted replay automatically saved",
                         "last blasted board automatically saved",
                         "#error: cannot save last blasted game automatically"};

fs::path Slot(const TRotation& r, int i, const char* suffix) {
  return fs::path(Options.LastPath) / (std::string(r.prefix[i]) + suffix);
}

// false: the rotation failed and must end.
bool RotateOne(const TRotation& r, const char* suffix, const std::string& bytes) {
  return RotateSlots({Slot(r, 0, suffix), Slot(r, 1, suffix), Slot(r, 2, suffix)}, bytes);
}

}  // namespace

bool RotateSlots(const std::array<fs::path, 3>& slots, std::string_view bytes) {
  // The new file is complete on the disk before any slot changes.
  std::optional<TPreparedFile> newest = PrepareFileBeside(slots[0], bytes);
  if (!newest) return false;
  std::array<std::optional<std::string>, 3> held;
  for (size_t k = 0; k < slots.size(); ++k) {
    auto file = ReadWholeFile<std::string>(slots[k], kMaxRotatedFileBytes);
    if (file.status == TReadStatus::Ok) held[k] = std::move(file.bytes);
  }
  // The replays the slots hold, newest first, each once: a rotation that was
  // interrupted leaves one of them in two neighbouring slots.
  std::vector<std::string> distinct;
  for (const auto& h : held)
    if (h && (distinct.empty() || distinct.back() != *h)) distinct.push_back(*h);
  // Slots 3 and 2 get the second and the first of them, each replaced by a
  // copy in one step, so that every slot always holds a whole replay: two
  // neighbours may briefly hold the same one, none is ever empty, and running
  // the rotation again after an interruption drops nothing more.
  for (size_t k = 2; k >= 1; --k) {
    if (k - 1 >= distinct.size() || held[k] == distinct[k - 1]) continue;
    if (!WriteFileSafely(slots[k], distinct[k - 1])) return false;
    held[k] = distinct[k - 1];
  }
  return newest->PlaceReplacing(slots[0]);
}

void RotateLastThree(TGameResult result) {
  const TRotation& r = result == TGameResult::Won ? kWon : kLost;
  if (ReplayMayBeSaved()) {
    const std::string bytes = BuildReplayFile(ReplayInfoText());
    if (bytes.empty()) {
      DebugLog("fatal error: file/memory access violation");
    } else if (!RotateOne(r, "replay.qvf", bytes)) {
      DebugLog(r.errorLine);
      return;
    } else {
      DebugLog("replay saved");
      if (Options.doShowCntGreenBorder) CountersWindowOps().SetGreen(true);
      DebugLog(r.replayLine);
    }
  }
  if (!RotateOne(r, "board.qbf", BoardFileText)) {
    DebugLog(r.errorLine);
    return;
  }
  DebugLog(r.boardLine);
}

void SaveHighScoreReplay() {
  if (IsUnofficialGame()) return;
  const std::string name = ExpandFileNameTemplate(Options.ReplayFileName);
  const std::string bytes = BuildReplayFile(HighScoreInfoText());
  // A name taken between the search and the rename is searched again.
  for (int attempt = 0; attempt < 3 && !bytes.empty(); ++attempt) {
    const std::optional<fs::path> target = UniqueFileName(Options.LastPath, name, ".qvf", false, "HI-SCORE ");
    if (!target) {
      DebugLog("# high score replay not saved: every numbered file name is taken");
      ShowInfo("The high score replay was not saved: every numbered name of \"HI-SCORE " + name +
               ".qvf\" is taken.");
      return;
    }
    std::optional<TPreparedFile> file = PrepareFileBeside(*target, bytes);
    if (!file) break;
    if (file->PlaceNew(*target)) {
      DebugLog("high score replay automatically saved");
      if (Options.doShowCntGreenBorder) CountersWindowOps().SetGreen(true);
      return;
    }
  }
  DebugLog("fatal error: file/memory access violation");
  ShowInfo("The high score replay could not be saved in \"" + Options.LastPath + "\".");
}

}  // namespace qv
