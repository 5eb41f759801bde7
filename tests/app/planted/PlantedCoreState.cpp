// State the shared-state check must report, planted for its self-test: the
// kinds an earlier check missed, and the variables it must accept.
#include "base/FData.h"
#include "base/Seams.h"

namespace qv {

thread_local int g_plantedPerThread = 0;  // a reset on one thread misses the others

int g_plantedRegistered = 0;
QV_SHARED(g_plantedRegistered);

int& PlantedCounter() {
  static int count = 0;
  return count;
}

// A function's own static under the name of a seam's default object.
int& FallbackObject() {
  static int fallback = 0;
  return fallback;
}

// Seams whose default objects are a seam's own: one that keeps what it was
// told (state the seam's reset leaves), one that holds nothing (accepted).
class IPlantedSink {
 public:
  virtual ~IPlantedSink() = default;
  virtual void Put(int) {}
};
class PlantedMemory : public IPlantedSink {
 public:
  void Put(int value) override { last_ = value; }

 private:
  int last_ = 0;
};
TSeam<IPlantedSink, PlantedMemory> g_plantedRemembering("PlantedRemembering");
TSeam<IPlantedSink> g_plantedQuiet("PlantedQuiet");

void PutPlanted(int value) {
  g_plantedRemembering.Get().Put(value);
  g_plantedQuiet.Get().Put(value);
}

}  // namespace qv

int g_plantedOutside = 0;  // outside the namespace
int QPlantedOutside = 0;   // outside the namespace, under a name like Qt's
