#pragma once
// TGlobalHotKey: registers one key combination as a system-wide hot key and
// calls its handler whenever the combination is pressed, whichever program
// has the keyboard focus. On X11 the combination is grabbed on the root
// windows; where no system-wide service exists (Wayland, offscreen) the
// registration is refused and logged, and only the window's own shortcut
// for the command remains.

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>

#include "base/Error.h"

namespace qv {

// The modifier set passed to the handler.
enum TShiftFlag : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = uint8_t;

class TGlobalHotKey;
// The handler: the component, the key (the shortcut's virtual key code) and
// the modifiers.
using TKeyEvent = std::function<void(TGlobalHotKey& sender, uint16_t& key, TShiftState shift)>;

// The system's hot-key service the component registers with.
class IHotKeyService {
 public:
  virtual ~IHotKeyService() = default;
  // Registers the shortcut under the id for the component, in addition to
  // what the id holds; false when refused (why tells the reason).
  virtual bool Register(uint16_t id, uint16_t hotKey, TGlobalHotKey* target, TError* why) = 0;
  // Releases everything the id holds.
  virtual void Unregister(uint16_t id) = 0;
};
// The service of the running platform: X11 grabs on the xcb platform, else
// one that refuses every registration.
IHotKeyService& HotKeyService();
// Tests install their own; nullptr restores the platform's.
void SetHotKeyService(IHotKeyService* service);

// A plain QObject (no signals of its own): owned by its owner like a child.
class TGlobalHotKey : public QObject {
 public:
  explicit TGlobalHotKey(QObject* owner = nullptr);
  ~TGlobalHotKey() override;

  // The combination is registered only while the component is active (the
  // default).
  bool Active() const { return active_; }
  void SetActive(bool active);
  // The shortcut: low byte the virtual key code, 0x2000 Shift, 0x4000 Ctrl,
  // 0x8000 Alt; 0 is none.
  uint16_t HotKey() const { return hotKey_; }
  void SetHotKey(uint16_t hotKey);
  void SetOnKeyDown(TKeyEvent handler) { onKeyDown_ = std::move(handler); }

  // This instance's own identifier.
  uint16_t HotKeyID() const { return id_; }
  // Whether the service accepted the last registration.
  bool Registered() const { return registered_; }

  // One press of the combination, as the service delivers it: the handler
  // gets the key and modifiers of HotKey. A handler's failure is logged; the
  // component goes on delivering later presses.
  void HotKeyPressed();

 private:
  void Register(uint16_t hotKey);
  void Unregister();

  bool active_ = true;
  uint16_t id_ = 0;
  uint16_t hotKey_ = 0;
  bool registered_ = false;
  TKeyEvent onKeyDown_;
};

}  // namespace qv
