/*
 * Implements the shared test fakes: a random source that replays a script before falling back to
 * its engine, a call counter for the fake main view, a temporary folder removed with its contents,
 * and the BaseTest setup that points the program's shared services and QUORVEX_HOME at them.
 */
#include "support/BaseFakes.h"

#include <unistd.h>
#include <algorithm>
#include <cstdlib>

#include "base/FData.h"

namespace qv::test {

uint32_t ScriptedRandom::Random(uint32_t n) {
  // A zero bound returns 0 without taking a scripted value.
  if (n == 0) return 0;
  if (!script_.empty()) {
    const uint32_t v = script_.front();
    script_.pop_front();
    // Scripted values are reduced modulo n: 7 with n 5 gives 2.
    return v % n;
  }
  return static_cast<uint32_t>(engine_() % n);
}

int FakeMainView::Count(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "qvtest-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so the string's own buffer must be passed.
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form keeps the destructor from throwing.
  std::filesystem::remove_all(path_, ec);
}

void BaseTest::SetUp() {
  // Reset comes first so the fakes installed next are not undone.
  ResetSharedState();
  setenv("QUORVEX_HOME", home.path().c_str(), 1);
  SetRandom(&random);
  SetMonotonicClock(&monotonic);
  SetCpuClock(&cpu);
  SetLocalClock(&localTime);
  SetMainView(&view);
}

void BaseTest::TearDown() {
  ResetSharedState();
}

}  // namespace qv::test
