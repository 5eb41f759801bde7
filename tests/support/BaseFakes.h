#pragma once
// Fakes for the seams of the base layer, temporary folders, and the fixture
// of the base layer's tests (the layers above use CoreTest, support/Fakes.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/MainView.h"
#include "base/Seams.h"

namespace qv::test {

// Hands out scripted values first (each reduced modulo n), then a seeded stream.
class ScriptedRandom : public IRandom {
 public:
  explicit ScriptedRandom(uint64_t seed = 1) : engine_(seed) {}
  void Push(std::initializer_list<uint32_t> values) { script_.insert(script_.end(), values); }
  uint32_t Random(uint32_t n) override;

 private:
  std::deque<uint32_t> script_;
  std::mt19937_64 engine_;
};

class FakeMonotonicClock : public IMonotonicClock {
 public:
  int64_t nanoseconds = 1'000'000'000;
  int64_t NowNanoseconds() override { return nanoseconds; }
  void AdvanceMs(int64_t ms) { nanoseconds += ms * 1'000'000; }
};

// Processor time that moves only when told, or by a fixed amount at every reading.
class FakeCpuClock : public ICpuClock {
 public:
  int64_t nanoseconds = 0;
  int64_t perReading = 0;
  int readings = 0;
  int64_t ThreadNanoseconds() override {
    ++readings;
    return nanoseconds += perReading;
  }
};

class FakeLocalTime : public ILocalTime {
 public:
  TSystemTime now{2024, 3, 15, 5, 14, 30, 15, 250};
  TSystemTime Now() override { return now; }
};

// Records every call the core makes on the main window.
class FakeMainView : public IMainView {
 public:
  std::vector<std::string> calls;
  std::vector<std::string> infos;
  std::vector<std::string> messages;
  TFace face = imf1;
  void PaintBoard() override { calls.push_back("PaintBoard"); }
  void PaintChangedCells() override { calls.push_back("PaintChangedCells"); }
  void PaintTimer() override { calls.push_back("PaintTimer"); }
  void PaintMinesCounter() override { calls.push_back("PaintMinesCounter"); }
  void SetFace(TFace f) override {
    face = f;
    calls.push_back("SetFace " + std::to_string(f));
  }
  void ShowInfo(const std::string& text) override { infos.push_back(text); }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ReloadInterface() override { calls.push_back("ReloadInterface"); }
  void DisableSaveCommands() override { calls.push_back("DisableSaveCommands"); }
  void EnableSaveCommands() override { calls.push_back("EnableSaveCommands"); }
  void SetCaption(const std::string& text) override { calls.push_back("SetCaption " + text); }
  void HideProgressBar() override { calls.push_back("HideProgressBar"); }
  void HidePlaybackCursor() override { calls.push_back("HidePlaybackCursor"); }
  void ClearBoardImage() override { calls.push_back("ClearBoardImage"); }
  void ApplyAlwaysOnTop() override { calls.push_back("ApplyAlwaysOnTop"); }
  int Count(const std::string& call) const;
};

// The source tree (data files, golden files).
inline std::filesystem::path SourceDir() {
  return QV_SOURCE_DIR;
}

// The line of a language file that gives the caption with the key the text:
// "0046=text" and a line break.
inline std::string LanguageLine(int key, std::string_view text) {
  const std::string digits = std::to_string(key);
  return std::string(4 - std::min<size_t>(4, digits.size()), '0') + digits + "=" + std::string(text) + "\r\n";
}

// A temporary folder removed when the object dies.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Resets the shared state and installs the fakes; QUORVEX_HOME points to a
// fresh temporary folder.
class BaseTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  ScriptedRandom random;
  FakeMonotonicClock monotonic;
  FakeCpuClock cpu;
  FakeLocalTime localTime;
  FakeMainView view;
  TempDir home;
};

}  // namespace qv::test
