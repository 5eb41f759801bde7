#include "replay/LastReplays.h"

#include <filesystem>
#include <optional>
#include <string>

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

// Whether the folder has an entry of that name (a dangling link included).
bool EntryExists(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// Replaces to with a copy of from, one step; a from that is missing or
// cannot be read leaves to as it is.
bool CopySlot(const fs::path& from, const fs::path& to) {
  const auto file = ReadWholeFile<std::string>(from, kMaxRotatedFileBytes);
  return file.status != TReadStatus::Ok || WriteFileSafely(to, file.bytes);
}

// false: the rotation failed and must end.
bool RotateOne(const TRotation& r, const char* suffix, const std::string& bytes) {
  return RotateSlots({Slot(r, 0, suffix), Slot(r, 1, suffix), Slot(r, 2, suffix)}, bytes);
}

}  // namespace

fs::path PendingRotationFile(const std::array<fs::path, 3>& slots) {
  return slots[0].string() + ".next";
}

bool RotateSlots(const std::array<fs::path, 3>& slots, std::string_view bytes) {
  // The new file is complete on the disk before any slot changes.
  std::optional<TPreparedFile> newest = PrepareFileBeside(slots[0], bytes);
  if (!newest) return false;
  // A pending file left by an interrupted rotation says that slot 3 has been
  // shifted already; slot 1 is unchanged until the pending file replaces it,
  // so copying it to slot 2 again is harmless. The interrupted rotation's own
  // new file gives way to this one.
  const fs::path pending = PendingRotationFile(slots);
  if (!EntryExists(pending) && !CopySlot(slots[1], slots[2])) return false;
  if (!newest->PlaceReplacing(pending)) return false;
  if (!CopySlot(slots[0], slots[1])) return false;
  return RenameReplacing(pending, slots[0]);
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
      MarkReplaySavedOnCounters();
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
      MarkReplaySavedOnCounters();
      return;
    }
  }
  DebugLog("fatal error: file/memory access violation");
  ShowInfo("The high score replay could not be saved in \"" + Options.LastPath + "\".");
}

}  // namespace qv
