#pragma once
// The one shape of a failed file or system operation: what failed, in words
// for the debug protocol and the user. Nothing is thrown for such a failure.
//
// An operation that succeeds or fails returns bool (or its status, or what
// it made: empty on failure) and takes `TError* error` last, which it fills
// only when it fails and which the caller may leave out (nullptr) when the
// reason is of no use to it:
//
//   TError error;
//   if (!WriteFileSafely(file, bytes, &error)) DebugLog("not saved: " + error.message);
//
// An operation whose result says more than success (counts, paths, notes)
// returns a struct that carries its failure as a `TError error` member. A
// failed system call also leaves its error number in code, for a caller
// that tells cases apart (EEXIST: the name is taken): FailErrno fills both
// from errno, and a failure passed on keeps the code of the one it wraps.
//
// An out-parameter rather than a type holding a value or an error: most
// operations have no value to return beyond success, and a caller that has
// no use for the reason passes nothing.

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

namespace qv {

struct TError {
  std::string message;  // what failed and why
  int code = 0;         // errno of the failed system call; 0 when no system call failed
};

// Puts message (and the error number of the system call behind it, if any)
// into error when the caller asked for the reason; returns false, so that a
// failing operation can end with `return Fail(error, ...)`.
inline bool Fail(TError* error, std::string message, int code = 0) {
  if (error != nullptr) *error = {std::move(message), code};
  return false;
}

// The failure of a system call: what was being done, ": " and the system's
// words for the error number, which becomes the code. The number is errno
// unless given; a caller that builds the text of `what` first (which may
// allocate, and so change errno) reads errno into `code` before. errno keeps
// its value.
TError SystemError(std::string_view what, int code = errno);

// Puts SystemError(what, code) into error when the caller asked; returns false.
bool FailErrno(TError* error, std::string_view what, int code = errno);

}  // namespace qv
