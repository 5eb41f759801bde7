/*
 * Keeps the primary screen size in one shared variable, read and replaced whole.
 */
#include "base/Screen.h"

#include "base/FData.h"

namespace qv {
namespace {
TScreenSize g_screen;
QV_SHARED(g_screen);
}  // namespace

TScreenSize PrimaryScreenSize() {
  return g_screen;
}
void SetPrimaryScreenSize(TScreenSize size) {
  g_screen = size;
}

}  // namespace qv
