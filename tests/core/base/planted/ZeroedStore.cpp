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
  QV_ZERO_STATIC_STORE(local);  // not of static storage duration
}
#elif defined(QV_PLANT_UNMARKED_STORE)
int g_planted[1 << 20] = {1};  // starts with other bytes, outside the zero-filled section
void ClearPlanted() {
  QV_ZERO_STATIC_STORE(g_planted);
}
#elif defined(QV_PLANT_MARK_NOT_IN_HEADER)
extern int g_planted[1 << 20];  // the header's declaration, without the mark
void ClearPlanted() {
  QV_ZERO_STATIC_STORE(g_planted);
}
#endif

QV_ZEROED int g_sound[4];
QV_SHARED_ZERO(g_sound);

void ClearSound() {
  QV_ZERO_STATIC_STORE(g_sound);
  QV_ZERO_STATIC_STORE(g_sound, 4, 8);
}

}  // namespace qv
