#include "gui/kit/LazyWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace qv {
namespace {

// A window that counts how many of it live.
struct TCountedWindow {
  explicit TCountedWindow(int& alive) : alive_(alive) { ++alive_; }
  ~TCountedWindow() { --alive_; }
  int& alive_;
};

// The created flag follows the window: 0 until it is built, 1 while it
// lives, 0 again once it is gone (Reset or the owner's end); built once.
TEST(LazyWindowTest, TheCreatedFlagIsOneExactlyWhileTheWindowLives) {
  uint8_t created = 0;
  int alive = 0, builds = 0;
  {
    TLazyWindow<TCountedWindow> window(&created);
    EXPECT_FALSE(window.HasMaker());
    window.SetMaker([&] {
      ++builds;
      return std::make_unique<TCountedWindow>(alive);
    });
    EXPECT_TRUE(window.HasMaker());
    EXPECT_EQ(window.IfCreated(), nullptr);
    EXPECT_EQ(created, 0);
    TCountedWindow& built = window.Get();
    EXPECT_EQ(&window.Get(), &built);
    EXPECT_EQ(window.IfCreated(), &built);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(created, 1);
    window.Reset();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(created, 0);
    window.Get();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(created, 1);
  }
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(created, 0);
}

}  // namespace
}  // namespace qv
