#pragma once
// The automatic replays of a finished game: the last three replays and
// boards of won and of lost games, and the replay of a new record.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace qv {

// The largest file a slot of the rotation is copied from.
inline constexpr uint64_t kMaxRotatedFileBytes = 64ull << 20;

enum class TGameResult { Won, Lost };

// Shifts the last three replays and boards of won or of lost games by one
// place and writes the newest as number 1. The new file is safely on the
// disk before anything is renamed; old files are only replaced by renames.
// The replay is written only when the game may be saved (no aid option);
// the board always.
void RotateLastThree(TGameResult result);

// Places bytes in slots[0] after copying slots[1] over slots[2] and
// slots[0] over slots[1], whatever the files hold: a game played on the same
// board again is a game of its own. Whenever the process stops, every slot
// holds a whole file and no slot that held a file is empty; the new file is
// on the disk before any slot changes. The pending file below tells the next
// rotation how far an interrupted one came, so it neither shifts a file
// twice nor takes a stale copy for a game.
bool RotateSlots(const std::array<std::filesystem::path, 3>& slots, std::string_view bytes);

// The new file of a rotation in progress, named beside the slots once
// slots[2] holds the file of slots[1] and renamed over slots[0] last: while
// it exists, slots[2] is shifted already and slots[0] is the file still to
// be copied to slots[1]. Slots without it are a finished rotation, whatever
// they hold.
std::filesystem::path PendingRotationFile(const std::array<std::filesystem::path, 3>& slots);

// Writes the replay of a new record as "HI-SCORE " + the expanded replay
// name template + ".qvf" in the program folder, never over an existing file.
// Nothing for a game that is not standard.
void SaveHighScoreReplay();

}  // namespace qv
