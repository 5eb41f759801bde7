#pragma once
// Finds the process-wide variables of our libraries, so that a test can
// check that ResetSharedState() reaches each of them: every writable variable
// the libraries define, at any scope and in any namespace or none (a
// function's own statics included), and every thread_local one. The caller
// links the libraries whole (--whole-archive, --no-gc-sections), so each of
// their variables is in the program even when nothing uses it.

#include <set>
#include <string>
#include <vector>

namespace qv::test {

// One variable of the libraries, as this program holds it.
struct TLibraryVariable {
  std::string name;          // demangled, without ABI tags
  bool threadLocal = false;  // a reset on one thread cannot reach the others' copies
  bool registered = false;   // some shared entry holds its first byte
};

// The variables of the static libraries at the given paths (separated by
// ':', as in PATH) that this program holds. Left out by where they come from:
// what the compiler makes under its reserved names (guard variables), what
// the libraries we build on declare in their headers (standard library and Qt
// template instantiations; the debug information says where a variable is
// declared), and the default objects of seams that hold no data.
std::vector<TLibraryVariable> LibraryVariables(const std::string& libraries);

// The variables that hold state ResetSharedState() misses: those that are
// neither registered nor named by isNotState. A thread_local variable counts
// as never registered: the reset runs on one thread only.
std::vector<std::string> StrayVariables(const std::vector<TLibraryVariable>& variables,
                                        bool (*isNotState)(const std::string& name));

// The names of a list of storage without state that no variable bears any
// more: the list names only what exists, so no name on it can cover a new
// variable.
std::vector<std::string> NamesGone(const std::vector<TLibraryVariable>& variables,
                                   const std::set<std::string>& listed);

}  // namespace qv::test
