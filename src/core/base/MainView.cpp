/*
 * One named seam holds the main view; MainView reads it, and SetMainView replaces it.
 */
#include "base/MainView.h"

#include "base/Seams.h"

namespace qv {
namespace {
TSeam<IMainView> g_view("MainView");
}

IMainView& MainView() {
  return g_view.Get();
}

void SetMainView(IMainView* view) {
  g_view.Install(view);
}

}  // namespace qv
