#pragma once
// What the core asks of the counters window: to be shown or hidden. The
// window installs itself when it is created; until then (and in tests without
// a fake) both calls do nothing, as for a window that does not exist yet.

namespace qv {

class ICountersView {
 public:
  virtual ~ICountersView() = default;
  virtual void Show() {}
  virtual void Hide() {}
};

void SetCountersView(ICountersView* view);

// Shows the counters window when doShowCounters is set, else hides it.
void ShowCountersWindow();
void HideCountersWindow();

}  // namespace qv
