/*
 * MainView returns the installed view, or a static default IMainView while none is set, so callers
 * always get an object to call.
 */
#include "shell/MainView.h"

namespace qv {
namespace {
IMainView* g_view = nullptr;
}

IMainView& MainView() {
  static IMainView nothing;
  return g_view ? *g_view : nothing;
}

void SetMainView(IMainView* view) { g_view = view; }

}  // namespace qv
