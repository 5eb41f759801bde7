#pragma once
// Recording fakes of the history windows and the configuration file as the
// flows see them. Each writes its calls into a log it is given, which a test
// shares between the fakes (and its own fakes of the game flows and the
// counters window) to see the order of the work.

#include <string>
#include <vector>

#include "base/Options.h"
#include "flows/HistoryWindows.h"
#include "replay/Playback.h"

namespace qv::test {

using TCallLog = std::vector<std::string>;

// Logs "SaveOptions" with the beginner record holder it writes.
class FakeConfigurationFile : public IConfigurationFile {
 public:
  explicit FakeConfigurationFile(TCallLog& log) : log_(log) {}
  void SaveOptions() override { log_.push_back("SaveOptions " + Options.hsBegName); }

 private:
  TCallLog& log_;
};

// Logs "bar Show" and "bar Hide".
class FakeProgressBarView : public IProgressBarView {
 public:
  explicit FakeProgressBarView(TCallLog& log) : log_(log) {}
  void Show() override { log_.push_back("bar Show"); }
  void Hide() override { log_.push_back("bar Hide"); }

 private:
  TCallLog& log_;
};

// Logs each call by its name ("ShowStatisticsPage 8"); its geometry is set by the test.
class FakeStatisticsWindow : public IStatisticsWindow {
 public:
  explicit FakeStatisticsWindow(TCallLog& log) : log_(log) {}
  TWindowRect geometry;
  void PlaceBySavedGeometry() override { log_.push_back("PlaceBySavedGeometry"); }
  void ShowStatisticsPage(int node) override { log_.push_back("ShowStatisticsPage " + std::to_string(node)); }
  void ShowStatisticsWindow() override { log_.push_back("ShowStatisticsWindow"); }
  TWindowRect StatisticsGeometry() const override { return geometry; }
  void HideStatisticsWindow() override { log_.push_back("HideStatisticsWindow"); }

 private:
  TCallLog& log_;
};

// Logs "ShowHighScores <beginner time> <beginner name>", "ShowHighScoresWindow"
// and "LeaveToMainWindow".
class FakeHighScoresWindow : public IHighScoresWindow, public IWindowOverMain {
 public:
  explicit FakeHighScoresWindow(TCallLog& log) : log_(log) {}
  void ShowHighScores(const THighScoreTable& table) override {
    log_.push_back("ShowHighScores " + table[0].time + " " + table[0].name);
  }
  void ShowHighScoresWindow() override { log_.push_back("ShowHighScoresWindow"); }
  void LeaveToMainWindow() override { log_.push_back("LeaveToMainWindow"); }

 private:
  TCallLog& log_;
};

// Logs "HideNewRecordDialog" and "GiveMainWindowBack".
class FakeNewRecordWindow : public INewRecordWindow {
 public:
  explicit FakeNewRecordWindow(TCallLog& log) : log_(log) {}
  void HideNewRecordDialog() override { log_.push_back("HideNewRecordDialog"); }
  void GiveMainWindowBack() override { log_.push_back("GiveMainWindowBack"); }

 private:
  TCallLog& log_;
};

}  // namespace qv::test
