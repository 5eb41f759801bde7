#pragma once
// The chat commands of the main menu that need a window: the game-by-number
// command's input box and the chat text format items.

#include <cstdint>

namespace qv {

class IMainWindow;

// Copy Game Info by Number: asks the number in a box owned by the main window.
void ChatGameByNumberCommand(IMainWindow& main);
// A chat text format item: sets doIRCtype (0 mIRC, 1 CGI, 2 TXT) and moves
// the check mark.
void ChatFormatCommand(IMainWindow& main, uint8_t format);

}  // namespace qv
