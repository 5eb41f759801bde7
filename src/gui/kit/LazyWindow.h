#pragma once
// A secondary window built the first time something needs it: start-up
// builds only what the first paint shows. Its owner holds it for the life of
// the program (or until Reset) and says how to build it. It is the one
// keeper of whether the window is created: the core's created flag of the
// window, when it has one, is 1 exactly while the window exists.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace qv {

template <class W>
class TLazyWindow {
 public:
  using TMake = std::function<std::unique_ptr<W>()>;

  TLazyWindow() = default;
  // createdFlag: the window's created flag in the core (not owned), or nullptr.
  explicit TLazyWindow(uint8_t* createdFlag) : created_(createdFlag) {}
  explicit TLazyWindow(TMake make, uint8_t* createdFlag = nullptr)
      : make_(std::move(make)), created_(createdFlag) {}
  TLazyWindow(const TLazyWindow&) = delete;
  TLazyWindow& operator=(const TLazyWindow&) = delete;
  ~TLazyWindow() { Reset(); }

  void SetMaker(TMake make) { make_ = std::move(make); }
  // Whether a maker is set: the window can be built.
  bool HasMaker() const { return static_cast<bool>(make_); }
  // The window, built now when it does not exist yet.
  W& Get() {
    if (!window_) {
      window_ = make_();
      SetCreated(1);
    }
    return *window_;
  }
  // The window when it exists; nullptr otherwise.
  W* IfCreated() const { return window_.get(); }
  void Reset() {
    window_.reset();
    SetCreated(0);
  }

 private:
  void SetCreated(uint8_t created) {
    if (created_ != nullptr) *created_ = created;
  }

  TMake make_;
  std::unique_ptr<W> window_;
  uint8_t* created_ = nullptr;
};

}  // namespace qv
