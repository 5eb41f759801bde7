/*
 * Keeps the installed counters view and shows it only while the counters option is on, hiding it
 * otherwise.
 */
#include "counters/CountersView.h"

#include "shell/Options.h"

namespace qv {
namespace {
ICountersView* g_view = nullptr;
}

void SetCountersView(ICountersView* view) { g_view = view; }

void ShowCountersWindow() {
  if (!Options.doShowCounters) {
    HideCountersWindow();
    return;
  }
  if (g_view) g_view->Show();
}

void HideCountersWindow() {
  if (g_view) g_view->Hide();
}

}  // namespace qv
