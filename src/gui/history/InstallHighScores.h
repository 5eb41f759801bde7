#pragma once
// Creates the local high scores window and the new-record dialog for the
// main window and wires the Local High Scores command.

#include "flows/GameEnd.h"

namespace qv {

class TMain;
class TLocal_High_Scores;
class Tlhs_gain;

// Creates both windows (top-level, the main window as their owner in the
// window manager's sense) and connects "HighScoresBtn". The windows are
// destroyed with the main window.
void InstallHighScores(TMain& main);

// Opens the new-record dialog; forwards to the installed dialog, does
// nothing before InstallHighScores. May be kept for the whole run.
IGameEndHooks& NewRecordHook();

// The installed windows; nullptr before InstallHighScores or after the main window is gone.
TLocal_High_Scores* LocalHighScoresWindow();
Tlhs_gain* NewRecordDialog();

}  // namespace qv
