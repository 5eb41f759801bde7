// Planted faults for the zeroed-store rules (base/ZeroFill.h): with one of
// the QV_PLANT_ macros defined, this file must fail to compile.
#include "base/ZeroFill.h"

namespace qv {

#if defined(QV_PLANT_MARKED_WITH_VALUE)
QV_ZEROED int g_planted[4] = {1};  // a marked store that starts with other bytes
#elif defined(QV_PLANT_REGISTERED_WITH_VALUE)
int g_planted[4] = {1};  // registered without the mark
QV_SHARED_ZERO(g_planted);
#elif defined(QV_PLANT_AUTOMATIC_STORE)
void ClearLocal() {
  int local[4] = {};
  ZeroStaticStore<local>();  // not of static storage duration
}
#endif

QV_ZEROED int g_sound[4];
QV_SHARED_ZERO(g_sound);

void ClearSound() {
  ZeroStaticStore<g_sound>();
}

}  // namespace qv
