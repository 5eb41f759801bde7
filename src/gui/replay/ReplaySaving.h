#pragma once
// The main window's commands that save and load files by hand: Save replay,
// Save board, Load board and the board picture and text exports, with the
// file dialogs they ask.

#include "replay/BoardExport.h"
#include "replay/ManualSave.h"

namespace qv {

class IMainWindow;

class TReplaySaving;

// The file dialogs and the board picture of the commands below, owned by the
// main window (they live as long as it).
TReplaySaving& MakeReplaySaving(IMainWindow& main);

// Save replay: after a save or a failed one the command is disabled until
// the next game ends.
void SaveReplayCommand(TReplaySaving& saving);
// Load board, and the board picture and text exports.
void LoadBoardCommand(TReplaySaving& saving);
void ExportBoardBmpCommand(TReplaySaving& saving);
void ExportBoardTxtCommand(TReplaySaving& saving);

}  // namespace qv
