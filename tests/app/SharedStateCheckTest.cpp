// The shared-state check itself, on libraries with planted state: each kind
// of variable that a reset misses is reported, a registered one is not.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/BaseSharedStateScan.h"

namespace qv::test {
namespace {

bool NothingListed(const std::string&) {
  return false;
}

TEST(SharedStateCheckTest, EachPlantedVariableIsReported) {
  const std::vector<TLibraryVariable> variables = LibraryVariables(QV_CHECKED_LIBRARIES);
  std::vector<std::string> stray = StrayVariables(variables, NothingListed);
  std::sort(stray.begin(), stray.end());
  EXPECT_EQ(stray, (std::vector<std::string>{
                       "QPlantedOutside",                            // a name like Qt's, yet ours
                       "g_plantedOutside",                           // outside the namespace
                       "qv::(anonymous namespace)::g_plantedTitle",  // window-layer state
                       "qv::FallbackObject()::fallback",             // a seam's name, not a seam's
                       "qv::PlantedCounter()::count",                // a function's own static
                       // a seam's default object that keeps state
                       "qv::TSeam<qv::IPlantedSink, qv::PlantedMemory>::FallbackObject()::fallback",
                       "qv::g_plantedPerThread (thread_local)",  // one copy per thread
                   }));
  const auto registered = std::find_if(variables.begin(), variables.end(), [](const TLibraryVariable& v) {
    return v.name == "qv::g_plantedRegistered";
  });
  ASSERT_NE(registered, variables.end());
  EXPECT_TRUE(registered->registered);
}

}  // namespace
}  // namespace qv::test
