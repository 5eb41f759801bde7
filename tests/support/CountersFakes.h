#pragma once
// Fakes for the counters layer's seams: the counters window and the clipboard.

#include <string>
#include <string_view>
#include <vector>

#include "counters/Clipboard.h"
#include "counters/CountersWindow.h"

namespace qv::test {

// A counters window that records its showings and hidings ("Show", "Hide")
// and counts the renderings it was given; it is on the screen while `shown`.
class FakeCountersView : public ICountersView {
 public:
  std::vector<std::string> calls;
  int grids = 0;
  bool shown = true;
  void ShowGrid(const TCountersGrid&) override { ++grids; }
  bool Shown() override { return shown; }
  void Show() override { calls.push_back("Show"); }
  void Hide() override { calls.push_back("Hide"); }
};

// Keeps every text put on the clipboard, oldest first.
class FakeClipboard : public IClipboard {
 public:
  std::vector<std::string> texts;
  bool SetText(std::string_view text) override {
    texts.emplace_back(text);
    return true;
  }
};

}  // namespace qv::test
