#pragma once
// The history chat commands: one chat line per command, built from the list
// of won games in the markup `doIRCtype` and put on the clipboard.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/GameState.h"

namespace qv {

class IFileDialogs;

// Index of the last game: the entry before the first one whose Day is 0
// (0 for an empty history, which is then the all-zero end entry).
uint32_t LastGameIndex();

// The texts; each draws its colour pair and emoticon when built. Empty for
// an unknown markup.
std::string LastGameInfoText();
// Game n (1-based, checked by the caller) of the history.
std::string GameInfoText(uint32_t n);
std::string TimeRecordsInfoText();
std::string BbbvsRecordsInfoText();
std::string AveragesInfoText();
// The games of today on one of the three standard levels.
std::string TodayInfoText(TGameMode mode);

// The game number an answer of the input box asks for: its digits in order,
// when they form a number from 1 to `count`.
std::optional<uint32_t> ParseGameNumber(const std::string& answer, uint32_t count, std::string& digits);

void IRCLastGameInfoBtnClick();
// Asks for the number with the input box; a wrong answer is logged and shown.
void IRCNGameInfoBtnClick(IFileDialogs& dialogs);
void IRCTimeRecordsInfoBtnClick();
void IRC3BVSRecordsInfoBtnClick();
void IRCAVGSInfoBtnClick();
void IRCTodayInfoBtnClick(TGameMode mode);

// The three format commands: doIRCtype := 0 (mIRC), 1 (CGI) or 2 (plain).
void SetIrcTextFormat(uint8_t type);

}  // namespace qv
