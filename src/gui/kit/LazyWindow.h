#pragma once
// A secondary window built the first time something needs it: start-up
// builds only what the first paint shows. Its owner holds it for the life of
// the program (or until Reset) and says how to build it.

#include <functional>
#include <memory>
#include <utility>

namespace qv {

template <class W>
class TLazyWindow {
 public:
  using TMake = std::function<std::unique_ptr<W>()>;

  TLazyWindow() = default;
  explicit TLazyWindow(TMake make) : make_(std::move(make)) {}
  TLazyWindow(const TLazyWindow&) = delete;
  TLazyWindow& operator=(const TLazyWindow&) = delete;

  void SetMaker(TMake make) { make_ = std::move(make); }
  // The window, built now when it does not exist yet.
  W& Get() {
    if (!window_) window_ = make_();
    return *window_;
  }
  // The window when it exists; nullptr otherwise.
  W* IfCreated() const { return window_.get(); }
  void Reset() { window_.reset(); }

 private:
  TMake make_;
  std::unique_ptr<W> window_;
};

}  // namespace qv
