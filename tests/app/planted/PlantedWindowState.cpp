// Window-layer state the shared-state check must report, planted for its
// self-test: a window library that remembers a text between calls.
#include <QString>

namespace qv {
namespace {

QString g_plantedTitle;

}  // namespace

void RememberPlantedTitle(const QString& title) {
  g_plantedTitle = title;
}

}  // namespace qv
