/*
 * Defines the global options record and the flag for showing math-module errors, which starts at
 * 0.
 */
#include "shell/Options.h"

namespace qv {

tOptionsSet Options;
uint8_t debugShowMathModuleErrors = 0;

}  // namespace qv
