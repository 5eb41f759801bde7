#pragma once
// Connects the history chat commands and the chat text format items of the
// main menu.

namespace qv {

class IMainWindow;

// Wires the eight chat commands and the three format items (their check
// marks follow doIRCtype).
void InstallChatCommands(IMainWindow& main);

}  // namespace qv
