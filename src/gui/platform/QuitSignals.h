#pragma once
// Ending the program by signal (SIGTERM, SIGINT, SIGHUP: a logout, a kill, a
// closed terminal) takes the same way as closing the main window, so that
// the configuration and the protocol are written.

#include <functional>

namespace qv {

// From now on the signals call `handler` on the user-interface thread (the
// signal handler itself only writes one byte to a pipe). Call once, after
// the QApplication exists.
void HandleQuitSignals(std::function<void()> handler);

}  // namespace qv
