#pragma once
// The automatic replays of a finished game: the last three replays and
// boards of won and of lost games, and the replay of a new record.

namespace qv {

enum class TGameResult { Won, Lost };

// Shifts the last three replays and boards of won or of lost games by one
// place and writes the newest as number 1. The new file is safely on the
// disk before anything is renamed; old files are only replaced by renames.
// The replay is written only when the game may be saved (no aid option);
// the board always.
void RotateLastThree(TGameResult result);

// Writes the replay of a new record as "HI-SCORE " + the expanded replay
// name template + ".qvf" in the program folder, never over an existing file.
// Nothing for a game that is not standard.
void SaveHighScoreReplay();

}  // namespace qv
