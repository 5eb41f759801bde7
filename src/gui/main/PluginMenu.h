// The main window's side of the plug-in host: items added by plug-ins go to
// its Plugins menu.
#pragma once

namespace qv {

class TMain;

// Searches the plug-ins of the program folder (Options.LastPath) and lets
// them add items to `main`'s Plugins menu.
void SeekPluginsInto(TMain& main);

}  // namespace qv
