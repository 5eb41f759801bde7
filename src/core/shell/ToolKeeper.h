#pragma once
// The keeper of a helper program: a small child process that runs the
// program and ends everything the program started once the program has
// ended or is stopped. A process group alone would not do: a child that
// calls setsid leaves its group. The keeper is the reaper of its
// descendants (PR_SET_CHILD_SUBREAPER), so every process the program leaves
// behind becomes the keeper's child, is found among the keeper's children
// and is ended. Nothing of the program outlives its run, nor this process:
// the keeper is stopped when this process ends, however it ends.

#include <sys/types.h>

#include "base/Error.h"

namespace qv {

// What the program is run with, prepared before the keeper starts: after the
// fork nothing may allocate.
struct TToolLaunch {
  const char* program = nullptr;  // the full path
  char* const* argv = nullptr;    // with a null at the end
  char* const* envp = nullptr;    // with a null at the end
  int output = -1;                // the program's standard output (a pipe's writing end)
  bool errorsToOutput = false;    // its error output joins the output, else it goes to /dev/null
  int execError = -1;             // close-on-exec: receives errno when the program cannot be run
};

// Starts the keeper, which runs the program with its standard input empty, in
// a process group of its own. The keeper ends with the program's exit status,
// or by a signal when the program did not exit normally. SIGTERM to the keeper
// stops the program: the keeper ends every process below it, then itself.
// Returns the keeper's process id, or -1 (error says why).
pid_t StartToolKeeper(const TToolLaunch& launch, TError* error = nullptr);

}  // namespace qv
