/*
 * Stores the primary screen size callers set; reset restores a default-constructed TScreenSize.
 */
#include "base/Screen.h"

namespace qv {
namespace {
TScreenSize g_screen;
}

TScreenSize PrimaryScreenSize() {
  return g_screen;
}
void SetPrimaryScreenSize(TScreenSize size) {
  g_screen = size;
}
void ResetPrimaryScreenSize() {
  g_screen = TScreenSize{};
}

}  // namespace qv
