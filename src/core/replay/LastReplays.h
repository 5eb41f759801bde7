#pragma once
// The automatic replays of a finished game: the last three replays and
// boards of won and of lost games, and the replay of a new record.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace qv {

// The largest file a slot of the rotation is copied from.
inline constexpr uint64_t kMaxRotatedFileBytes = 64ull << 20;

enum class TGameResult { Won, Lost };

// Shifts the last three boards and replays of won or of lost games by one
// place and writes the newest as number 1. A game with an aid option shifts
// the replays too but has no replay of its own, so slot 1 then holds its
// board alone.
void RotateLastThree(TGameResult result);

// One slot of the rotation: a board and the replay of the same game, or the
// board alone.
struct TSlotPair {
  std::filesystem::path board, replay;
};
using TRotationSlots = std::array<TSlotPair, 3>;

// One file operation of a rotation; false when it failed and the rotation
// must end.
using TRotationStep = std::function<bool()>;

// The file operations that place board (and replay, when the game has one)
// in slots[0] after moving slots[1] to slots[2] and slots[0] to slots[1].
// The new files are on the disk before the first step. Whichever step the
// process stops after, every slot holds a board and the replay of the same
// game, or a board alone, and no slot that held a board is empty. The new
// board waits beside slot 1 under the two pending names below; the next
// rotation goes on from there, so no file is shifted twice, when the slots
// are at the stage the name stands for. A name they do not match is removed
// (as are the names older versions left beside slot 1's replay), or moved
// aside when it is no file. Empty when the new files cannot be written.
std::vector<TRotationStep> RotationSteps(const TRotationSlots& slots, std::string_view board,
                                         std::optional<std::string_view> replay);
// Runs every step, holding the rotation lock (RotationLockPath), so the
// rotations of two instances ending a game at once run one after the other;
// false at the first step that fails.
bool RotateSlots(const TRotationSlots& slots, std::string_view board, std::optional<std::string_view> replay);
// "last_games.lock" in the slots' folder.
std::filesystem::path RotationLockPath(const TRotationSlots& slots);

// The new board of a rotation in progress: while the first exists, slot 3
// holds slot 2's board; while the second exists, slot 2 also holds slot 1's
// board and the replays of slots 3 and 2 are moved.
std::filesystem::path PendingRotationFile(const TRotationSlots& slots);
std::filesystem::path ShiftedRotationFile(const TRotationSlots& slots);

// Writes the replay of a new record as "HI-SCORE " + the expanded replay
// name template + ".qvf" in the program folder, never over an existing file.
// Nothing for a game that is not standard.
void SaveHighScoreReplay();

}  // namespace qv
