#pragma once
// The New command and the three level commands: every way of starting over
// puts the game back into the waiting phase.

#include "engine/GameState.h"

namespace qv {

// New (F2, the face button): a new game of the same level.
void NewBtnClick();
// Beginner, Intermediate, Expert: a new game of that level, stored as the start-up level.
void BeginnerBtnClick();
void IntermediateBtnClick();
void ExpertBtnClick();
void LevelBtnClick(TGameMode level);

// The face button while it is held, and when it is released.
void bNewGameMouseDown();
void bNewGameMouseUp();

// Applies the level table to the board size and mine count (not for custom boards).
void ApplyLevelTable();
// The game side of reloading the main window: the level's size and the
// clock's start value (nothing for an unknown level).
void ReloadLevel();
// Opening the debug protocol window ends a running game and stops the clock.
void StopGameForDebugWindow();

}  // namespace qv
