/*
 * Builds TError values from an error number, reading its text with strerror and keeping errno
 * unchanged.
 */
#include "base/Error.h"

#include <cstring>

namespace qv {

TError SystemError(std::string_view what, int code) {
  const int saved = errno;
  TError error{std::string(what) + ": " + std::strerror(code), code};
  errno = saved;
  return error;
}

bool FailErrno(TError* error, std::string_view what, int code) {
  if (error != nullptr) *error = SystemError(what, code);
  return false;
}

}  // namespace qv
