/*
 * Caption returns one static empty string for every key, and SetEnglishCaptions changes nothing.
 */
#include "shell/FCap.h"

namespace qv {

const std::string& Caption(int key) {
  static const std::string empty;
  return empty;
}

void SetEnglishCaptions() {}

}  // namespace qv
