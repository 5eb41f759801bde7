#pragma once
// One Qt application object for a whole test program: made before the first
// test and destroyed before the process exits (a static one would outlive the
// library state it relies on). Header only, so that the support library
// itself need not link Qt. In one test file, at namespace scope:
//   [[maybe_unused]] ::testing::Environment* const kQtApp = test::AddQtApp<QApplication>();

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <functional>
#include <memory>

namespace qv::test {

// The tests' own font set (tests/CMakeLists.txt), unless the run names
// another one: what follows from text then comes out alike on every machine,
// and a run under other fonts (the test command makes one) shows what
// depends on them.
inline void UseTestFonts() {
  ::setenv("FONTCONFIG_FILE", QV_TEST_FONT_CONFIG, /*overwrite=*/0);
}

template <class App>
class QtAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    UseTestFonts();
    app_ = std::make_unique<App>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char arg0_[5] = "test";
  char* argv_[2] = {arg0_, nullptr};
  std::unique_ptr<App> app_;
};

// Registers the application (QApplication, QCoreApplication, ...) for the run.
template <class App>
::testing::Environment* AddQtApp() {
  return ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<App>);
}

// Runs the event loop until the condition holds, at most `milliseconds`;
// whether it holds.
inline bool WaitFor(const std::function<bool()>& condition, int milliseconds = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition() && timer.elapsed() < milliseconds)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return condition();
}

}  // namespace qv::test
