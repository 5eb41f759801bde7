#include "gui/main/PluginMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

#include "base/Options.h"
#include "gui/kit/QtText.h"
#include "gui/main/FMain.h"
#include "shell/PluginHost.h"

namespace qv {
namespace {

// Plug-ins keep their host for the life of the process, so the adapter does
// too; it forgets the main window when that goes away.
class TPluginMenu final : public IPluginMenu {
 public:
  void SetMain(TMain* main) { main_ = main; }
  void* Application() override { return QCoreApplication::instance(); }
  void AddPluginMenuItem(const std::string& caption, QvPluginClick code, void* data) override {
    if (main_ == nullptr) return;
    // The item is owned by the main window and keeps its own copy of the text.
    auto* item = new QAction(QText(caption), main_);
    if (code != nullptr)
      QObject::connect(item, &QAction::triggered, item, [item, code, data] { code(data, item); });
    main_->PluginMenu().addAction(item);
  }

 private:
  QPointer<TMain> main_;
};

TPluginMenu& Adapter() {
  static TPluginMenu* adapter = new TPluginMenu;  // never freed: plug-ins hold it
  return *adapter;
}

}  // namespace

void SeekPluginsInto(TMain& main) {
  Adapter().SetMain(&main);
  SeekPlugins(Options.LastPath, Adapter());
}

}  // namespace qv
