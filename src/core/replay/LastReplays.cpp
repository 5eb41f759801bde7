#include "replay/LastReplays.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/CountersWindowOps.h"
#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/InstanceLock.h"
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

bool RemoveEntry(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
  return !ec;
}

// A name beside slot 1 the rotation does not go on from: a file (or a link)
// is a rotation's leftover and is removed; anything else (a folder, a named
// pipe) is the player's and is moved aside, the player told where.
bool ClearStrayName(const fs::path& path) {
  std::error_code ec;
  const fs::file_type type = fs::symlink_status(path, ec).type();
  if (type == fs::file_type::regular || type == fs::file_type::symlink) return RemoveEntry(path);
  return ClearOwnFileName(path);
}

// Moves from's replay to to's place, where from's board has just been
// copied; a replay without its board is dropped instead.
bool MoveReplay(const TSlotPair& from, const TSlotPair& to) {
  if (!EntryExists(from.replay)) return true;
  if (!EntryExists(from.board)) return RemoveEntry(from.replay);
  return RenameReplacing(from.replay, to.replay);
}

// Whether two slots hold the same board bytes, or neither holds a board.
bool SameBoard(const fs::path& a, const fs::path& b) {
  const auto x = ReadWholeFile<std::string>(a, kMaxRotatedFileBytes);
  const auto y = ReadWholeFile<std::string>(b, kMaxRotatedFileBytes);
  if (x.status == TReadStatus::Missing || y.status == TReadStatus::Missing) return x.status == y.status;
  return x.status == TReadStatus::Ok && y.status == TReadStatus::Ok && x.bytes == y.bytes;
}

// Whether to holds a copy of from's board that a rotation made before it
// moved from's replay along: at most one of the two holds a replay.
bool HoldsBoardCopy(const TSlotPair& to, const TSlotPair& from) {
  return SameBoard(from.board, to.board) && !(EntryExists(from.replay) && EntryExists(to.replay));
}

// How far the interrupted rotation whose new board waits beside slot 1 came.
enum class TRotationStage { None, Pending, Shifted };

// The stage a waiting new board stands for, when the slots are at that
// stage. Pending: slot 3 holds a copy of slot 2's board, or slot 2 also holds
// a copy of slot 1's board and no replay. Shifted: slot 2 holds a copy of
// slot 1's board. A name the slots do not match (a stray file, or the
// leftover of a rotation that was finished otherwise) stands for nothing:
// going on from it would pair a board with another game's replay.
TRotationStage InterruptedStage(const TRotationSlots& slots) {
  if (EntryExists(ShiftedRotationFile(slots)) && HoldsBoardCopy(slots[1], slots[0]))
    return TRotationStage::Shifted;
  if (EntryExists(PendingRotationFile(slots)) &&
      (HoldsBoardCopy(slots[2], slots[1]) ||
       (SameBoard(slots[0].board, slots[1].board) && !EntryExists(slots[1].replay))))
    return TRotationStage::Pending;
  return TRotationStage::None;
}

// The names beside slot 1 that the rotation does not go on from: the new
// board's names of other stages, and those older versions left beside slot
// 1's replay.
std::vector<fs::path> StrayRotationFiles(const TRotationSlots& slots, TRotationStage stage) {
  std::vector<fs::path> stray = {slots[0].replay.string() + ".next", slots[0].replay.string() + ".shifted"};
  if (stage != TRotationStage::Pending) stray.push_back(PendingRotationFile(slots));
  if (stage != TRotationStage::Shifted) stray.push_back(ShiftedRotationFile(slots));
  std::erase_if(stray, [](const fs::path& p) { return !EntryExists(p); });
  return stray;
}

TRotationSlots Slots(const TRotation& r) {
  TRotationSlots slots;
  for (int i = 0; i < 3; ++i) slots[i] = {Slot(r, i, "board.qbf"), Slot(r, i, "replay.qvf")};
  return slots;
}

using TSharedFile = std::shared_ptr<std::optional<TPreparedFile>>;

}  // namespace

fs::path PendingRotationFile(const TRotationSlots& slots) {
  return slots[0].board.string() + ".next";
}

fs::path ShiftedRotationFile(const TRotationSlots& slots) {
  return slots[0].board.string() + ".shifted";
}

std::vector<TRotationStep> RotationSteps(const TRotationSlots& slots, std::string_view board,
                                         std::optional<std::string_view> replay) {
  // The new files are complete on the disk before any slot changes.
  const TSharedFile newBoard =
      std::make_shared<std::optional<TPreparedFile>>(PrepareFileBeside(slots[0].board, board));
  if (!*newBoard) return {};
  TSharedFile newReplay;
  if (replay) {
    newReplay = std::make_shared<std::optional<TPreparedFile>>(PrepareFileBeside(slots[0].replay, *replay));
    if (!*newReplay) return {};
  }
  const fs::path pending = PendingRotationFile(slots), shifted = ShiftedRotationFile(slots);
  const TRotationStage stage = InterruptedStage(slots);
  std::vector<TRotationStep> steps;
  for (const fs::path& stray : StrayRotationFiles(slots, stage))
    steps.push_back([=] { return ClearStrayName(stray); });
  // Each stage is marked by the new board's name before the moves that
  // could not be told from a finished rotation: the replay of slot 2 is
  // moved only under the pending name, that of slot 1 only under the shifted
  // one. The interrupted rotation's own board gives way to this one.
  if (stage == TRotationStage::Shifted) {
    steps.push_back([=] { return (*newBoard)->PlaceReplacing(shifted); });
  } else {
    if (stage == TRotationStage::None) {
      steps.push_back([=] { return RemoveEntry(slots[2].replay); });
      steps.push_back([=] { return CopySlot(slots[1].board, slots[2].board); });
    }
    steps.push_back([=] { return (*newBoard)->PlaceReplacing(pending); });
    steps.push_back([=] { return MoveReplay(slots[1], slots[2]); });
    steps.push_back([=] { return CopySlot(slots[0].board, slots[1].board); });
    steps.push_back([=] { return RenameReplacing(pending, shifted); });
  }
  steps.push_back([=] { return MoveReplay(slots[0], slots[1]); });
  steps.push_back([=] { return RenameReplacing(shifted, slots[0].board); });
  if (newReplay) steps.push_back([=] { return (*newReplay)->PlaceReplacing(slots[0].replay); });
  return steps;
}

fs::path RotationLockPath(const TRotationSlots& slots) {
  return slots[0].board.parent_path() / "last_games.lock";
}

bool RotateSlots(const TRotationSlots& slots, std::string_view board,
                 std::optional<std::string_view> replay) {
  // Another instance's rotation ends before this one reads the slots. A lock
  // that cannot be had keeps no game from its slot: the rotation then goes
  // ahead without it.
  const TInstanceLock lock(RotationLockPath(slots));
  const std::vector<TRotationStep> steps = RotationSteps(slots, board, replay);
  if (steps.empty()) return false;
  for (const TRotationStep& step : steps)
    if (!step()) return false;
  return true;
}

void RotateLastThree(TGameResult result) {
  const TRotation& r = result == TGameResult::Won ? kWon : kLost;
  std::optional<std::string> replay;
  if (ReplayMayBeSaved()) {
    replay = BuildReplayFile(ReplayInfoText());
    if (replay->empty()) {
      DebugLog("fatal error: file/memory access violation");
      replay.reset();
    }
  }
  if (!RotateSlots(Slots(r), BoardFileText, replay)) {
    DebugLog(r.errorLine);
    return;
  }
  if (replay) {
    DebugLog("replay saved");
    MarkReplaySavedOnCounters();
    DebugLog(r.replayLine);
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
      ShowInfo(Caption(kCapTheHighScoreReplayWas) + "\r\n\"HI-SCORE " + name + ".qvf\"");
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
  ShowInfo(Caption(kCapTheHighScoreReplayCould) + "\r\n\"" + Options.LastPath + "\"");
}

}  // namespace qv
