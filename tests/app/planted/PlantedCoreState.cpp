// State the shared-state check must report, planted for its self-test: the
// kinds an earlier check missed, and one registered variable it must accept.
#include "base/FData.h"

namespace qv {

thread_local int g_plantedPerThread = 0;  // a reset on one thread misses the others

int g_plantedRegistered = 0;
QV_SHARED(g_plantedRegistered);

int& PlantedCounter() {
  static int count = 0;
  return count;
}

}  // namespace qv

int g_plantedOutside = 0;  // outside the namespace
