// A plug-in built for the plug-in host's tests. QV_TEST_CAPTION names the
// menu item it adds; QV_TEST_THROW makes its InitPlugin fail after adding it;
// QV_TEST_NO_INIT leaves InitPlugin out.
#include <stdexcept>

#include "shell/quorvex_plugin.h"

#ifndef QV_TEST_NO_INIT
namespace {
// The click handler counts clicks in the integer the host's application is.
void OnClick(void* data, void*) {
  ++*static_cast<int*>(data);
}
}  // namespace

extern "C" __attribute__((visibility("default"))) void InitPlugin(QvHost* host) {
  host->table->AddPluginMenuItem(host, QV_TEST_CAPTION, OnClick, host->table->GetApplication(host));
#ifdef QV_TEST_THROW
  throw std::runtime_error("init failed");
#endif
}
#else
extern "C" __attribute__((visibility("default"))) int SomethingElse() {
  return 1;
}
#endif
