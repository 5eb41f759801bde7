#pragma once
// The main window's commands that save and load files by hand: Save replay,
// Save board, Load board and the board picture and text exports, with the
// file dialogs they ask.

#include <QString>

#include <string>

#include "replay/BoardExport.h"
#include "replay/ManualSave.h"

namespace qv {

class IMainWindow;

// The filter of a file dialog ("Text File (TXT)|*.TXT|Any File|*.*") in the
// toolkit's form, each pattern also in lower case: "Text File (TXT) (*.TXT *.txt);;Any File (*.*)".
QString DialogFilter(const std::string& filter);

// Connects the commands sbSavereplay, btnSaveBoard, btnLoadBoard,
// saveboarsbmpBtn and saveboarstxtBtn of the main window. The save commands
// start disabled (the game end enables them). The dialogs live as long as
// the main window.
void InstallReplaySaving(IMainWindow& main);

}  // namespace qv
