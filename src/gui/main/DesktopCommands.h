#pragma once
// The main window's commands that hand something to the desktop: the five
// Open Folder commands, Index, Send Feedback and the community pages.

namespace qv {

class TMain;

// Wires and enables the commands.
void InstallDesktopCommands(TMain& main);

}  // namespace qv
