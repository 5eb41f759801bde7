#pragma once
// Connects the history chat commands and the chat text format items of the
// main menu.

namespace qv {

class TMain;

// Wires the eight chat commands and the three format items (their check
// marks follow doIRCtype).
void InstallChatCommands(TMain& main);

}  // namespace qv
