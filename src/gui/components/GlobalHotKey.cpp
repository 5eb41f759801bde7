/*
 * Picks one hot-key service: an installed test service first, then an X11 service created on first
 * use on the xcb platform, else one that refuses every registration. Each TGlobalHotKey takes its
 * own identifier and registers its combination under it while active and non-zero. The X11
 * service's native event filter maps a key event back to an identifier and calls that component's
 * HotKeyPressed. HotKeyPressed splits the combination into key and modifiers and calls the
 * handler.
 */
#include "gui/components/GlobalHotKey.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>

#include <exception>
#include <map>
#include <memory>

#include "base/DebugProtocol.h"
#include "base/Seams.h"
#include "gui/platform/XcbHotKeys.h"

namespace qv {
namespace {

// Where no system-wide hot keys exist.
class TRefusingService : public IHotKeyService {
 public:
  // The refusal names the running platform in why, and TGlobalHotKey logs that reason.
  bool Register(uint16_t, uint16_t, TGlobalHotKey*, TError* why) override {
    Fail(why,
         "no system-wide hot keys on the \"" + QGuiApplication::platformName().toStdString() + "\" platform");
    return false;
  }
  void Unregister(uint16_t) override {}
};

// X11: grabs on the root windows; the key presses reach the application's
// native event filter, which hands them to the component of the grab.
class TXcbService : public QObject, public IHotKeyService, public QAbstractNativeEventFilter {
 public:
  // Parented to qApp, so it lives as long as the application. It installs its native filter at
  // once, so grabbed keys reach it.
  explicit TXcbService(xcb_connection_t* connection) : QObject(qApp), keys_(connection) {
    qApp->installNativeEventFilter(this);
  }
  bool Register(uint16_t id, uint16_t hotKey, TGlobalHotKey* target, TError* why) override {
    if (!keys_.Grab(id, hotKey, why)) return false;
    // The target is remembered only after a successful grab. QPointer turns a destroyed component
    // into null, which the filter skips.
    targets_[id] = target;
    return true;
  }
  void Unregister(uint16_t id) override {
    keys_.Ungrab(id);
    targets_.erase(id);
  }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Masking with 0x7f drops the XCB flag that marks events sent by another client, so those
    // count as key events too.
    const uint8_t kind = event->response_type & 0x7f;
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
    const auto use =
        keys_.OnKeyEvent(*reinterpret_cast<const xcb_key_press_event_t*>(event), kind == XCB_KEY_PRESS);
    // Events that are not part of a grab go on to Qt. Those that are part of a grab but name no
    // identifier to deliver are consumed.
    if (!use.ours) return false;
    if (!use.deliver) return true;
    const auto it = targets_.find(*use.deliver);
    if (it != targets_.end() && it->second) it->second->HotKeyPressed();
    return true;
  }

 private:
  TXcbHotKeys keys_;
  std::map<uint16_t, QPointer<TGlobalHotKey>> targets_;
};

TSeam<IHotKeyService> g_testService("HotKeyService");
// QPointer: if the application deletes the service, this becomes null and HotKeyService makes a
// new one.
QPointer<TXcbService> g_xcbService;

// Null off the xcb platform or before a QGuiApplication exists, which leads to the refusing
// service.
xcb_connection_t* X11Connection() {
  if (QGuiApplication::platformName() != "xcb") return nullptr;
  auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return app ? app->connection() : nullptr;
}

uint16_t NewHotKeyId() {
  // Identifiers of the range the original atoms used; one per instance.
  static uint16_t next = 0xc000;
  const uint16_t id = next;
  // After 0xffff the identifiers wrap back to 0xc000, so they stay in that range and repeat after
  // 16384 instances.
  next = next == 0xffff ? 0xc000 : static_cast<uint16_t>(next + 1);
  return id;
}

// Four upper-case hex digits after "0x", so 0x2041 is written as "0x2041".
std::string HotKeyText(uint16_t hotKey) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 12; shift >= 0; shift -= 4) text += kHex[(hotKey >> shift) & 0xf];
  return text;
}

}  // namespace

IHotKeyService& HotKeyService() {
  static TRefusingService refusing;
  if (IHotKeyService* service = g_testService.Installed()) return *service;
  if (!g_xcbService)
    if (xcb_connection_t* connection = X11Connection()) g_xcbService = new TXcbService(connection);
  if (g_xcbService) return *g_xcbService;
  return refusing;
}

void SetHotKeyService(IHotKeyService* service) {
  g_testService.Install(service);
}

TGlobalHotKey::TGlobalHotKey(QObject* owner) : QObject(owner), id_(NewHotKeyId()) {}

TGlobalHotKey::~TGlobalHotKey() {
  // SetHotKey(0) releases the identifier with the service if the component is active.
  if (hotKey_ != 0) SetHotKey(0);
}

void TGlobalHotKey::Register(uint16_t hotKey) {
  TError why;
  // registered_ becomes true only on success; a refusal is logged and leaves the flag unchanged.
  if (HotKeyService().Register(id_, hotKey, this, &why))
    registered_ = true;
  else
    DebugLog("#hot key " + HotKeyText(hotKey) + " not registered: " + why.message);
}

void TGlobalHotKey::Unregister() {
  HotKeyService().Unregister(id_);
  registered_ = false;
}

// Only a real change of state registers or releases, and only when a combination is set.
void TGlobalHotKey::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (active && hotKey_ != 0)
    Register(hotKey_);
  else if (!active && hotKey_ != 0)
    Unregister();
}

void TGlobalHotKey::SetHotKey(uint16_t hotKey) {
  if (hotKey == hotKey_) return;
  // A new combination joins the old one under the same identifier until the
  // identifier is released.
  if (active_) {
    if (hotKey != 0)
      Register(hotKey);
    else
      Unregister();
  }
  hotKey_ = hotKey;
}

void TGlobalHotKey::HotKeyPressed() {
  if (!onKeyDown_) return;
  // With 0x6041, key is 0x41 and shift is ssShift | ssCtrl, which is 5.
  uint16_t key = hotKey_ & 0xff;
  TShiftState shift = 0;
  if (hotKey_ & 0x2000) shift |= ssShift;
  if (hotKey_ & 0x4000) shift |= ssCtrl;
  if (hotKey_ & 0x8000) shift |= ssAlt;
  try {
    // The key is passed by reference to a local copy, so a handler's change to it doesn't alter
    // the stored combination.
    onKeyDown_(*this, key, shift);
  } catch (const std::exception& e) {
    DebugLog(std::string("#hot key handler failed: ") + e.what());
  } catch (...) {
    DebugLog("#hot key handler failed");
  }
}

}  // namespace qv
