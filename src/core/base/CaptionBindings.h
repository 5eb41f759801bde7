#pragma once
// ApplyCaptions: puts the current caption texts on every window that exists.
// Each window, when it is created, registers its bindings (control, caption
// key, optional transform, setter); the registry holds no window type, so the
// core stays free of the toolkit and tests bind fake controls.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The windows in the order ApplyCaptions handles them.
enum class TCaptionWindow : uint8_t {
  Mult,
  ProgressBar,
  About,
  Counters,
  CustomBoard,
  Debug,
  DebugCommand,
  History,
  LocalHighScores,
  Options,
  Formula,
  Main,
};
constexpr int kCaptionWindowCount = 12;

// Puts a text on one control (a title, a label, a menu command, ...).
using TCaptionSetter = std::function<void(const std::string& text)>;
// Makes a control's text from its caption; nullopt when that fails (the
// binding's fallback is used then). Exceptions count as failures.
using TCaptionTransform = std::function<std::optional<std::string>(const std::string& caption)>;

struct TCaptionBinding {
  std::string control;  // the control's name (tests and the log)
  int key = -1;         // kNoCaptionKey: the transform alone makes the text
  TCaptionSetter set;
  TCaptionTransform transform;          // empty: the caption as it is
  std::optional<std::string> fallback;  // on a failed transform; empty: the caption
  std::function<void()> action;         // set instead of `set`: a step run in order
};

// The bindings of one window, kept in the order they were added.
class TCaptionWindowBindings {
 public:
  TCaptionWindowBindings& Add(std::string control, int key, TCaptionSetter set);
  TCaptionWindowBindings& Add(std::string control, int key, TCaptionSetter set, TCaptionTransform transform,
                              std::optional<std::string> fallback = std::nullopt);
  // A step run after the bindings added before it (the main window's menu-bar shortening).
  TCaptionWindowBindings& Then(std::string name, std::function<void()> action);
  const std::vector<TCaptionBinding>& Bindings() const { return bindings_; }

 private:
  std::vector<TCaptionBinding> bindings_;
};

// Marks the window as existing and returns its bindings, empty when it had
// none; the window adds to them when it is created. The setters usually hold
// the window's controls, so a window that is destroyed must call
// UnbindCaptions first (a window built again binds afresh after that).
TCaptionWindowBindings& BindCaptions(TCaptionWindow window);
// Forgets a window (it is gone): ApplyCaptions skips it until it binds again.
void UnbindCaptions(TCaptionWindow window);
bool CaptionWindowExists(TCaptionWindow window);

// Every existing window, in the order of TCaptionWindow.
void ApplyCaptions();
// One window's captions (its own creation).
void ApplyCaptions(TCaptionWindow window);

// Forgets every window.
void ResetCaptionBindings();

// Transform helper: the caption in upper case (ASCII, Latin-1 and Cyrillic letters).
std::optional<std::string> UpperCaseCaption(const std::string& caption);
std::string CaptionUpperCase(std::string_view text);

// The main window's menu bar: when it wraps onto a second line on a narrow
// board, the three menu captions are shortened one character at a time.
struct TMenuBarCaptions {
  std::string help, game, options;
};
// Shortens while stillWraps(captions) is true and the three together are
// longer than 11 characters, only for boards at most 11 columns wide
// (boardMaxX below 11): the help caption down to 4 characters, the game
// caption down to 3 and the options caption down to 4, in that order.
TMenuBarCaptions ShortenMenuBarCaptions(TMenuBarCaptions captions, int boardMaxX,
                                        const std::function<bool(const TMenuBarCaptions&)>& stillWraps);

}  // namespace qv
