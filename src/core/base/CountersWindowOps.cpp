/*
 * Keeps the installed counters-window operations in a named seam and turns the window green after
 * a saved replay when doShowCntGreenBorder is set.
 */
#include "base/CountersWindowOps.h"

#include "base/Options.h"
#include "base/Seams.h"

namespace qv {
namespace {
TSeam<ICountersWindowOps> g_ops("CountersWindowOps");
}

ICountersWindowOps& CountersWindowOps() {
  return g_ops.Get();
}

void SetCountersWindowOps(ICountersWindowOps* ops) {
  g_ops.Install(ops);
}

void MarkReplaySavedOnCounters() {
  if (Options.doShowCntGreenBorder) CountersWindowOps().SetGreen(true);
}

}  // namespace qv
