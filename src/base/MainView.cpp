/*
 * Keeps the installed main view; without one, MainView returns a shared default-constructed
 * IMainView.
 */
#include "base/MainView.h"

#include "base/Seams.h"

namespace qv {
namespace {
IMainView* g_view = nullptr;
}

IMainView& MainView() {
  return InstalledOrNothing(g_view);
}

void SetMainView(IMainView* view) {
  g_view = view;
}

}  // namespace qv
