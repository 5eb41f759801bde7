/*
 * Keeps one slot per caption window, each a flag and an ordered list of bindings, in a static
 * array indexed by the window's number. BindCaptions marks a slot and hands out its list for the
 * window to fill. ApplyCaptions walks the list in order, running action steps or passing each
 * binding's text to its setter, and UnbindCaptions or ResetCaptionBindings empty slots again. A
 * binding's text is the caption of its key, put through the transform when one is set; the
 * fallback, or else the plain caption, is used when the transform yields nothing or throws. The
 * file also offers an upper-casing transform and a loop that shortens the main menu bar's
 * captions.
 */
#include "base/CaptionBindings.h"

#include <array>
#include <exception>

#include "base/FCap.h"
#include "base/FData.h"

namespace qv {
namespace {

struct TWindowSlot {
  bool exists = false;
  TCaptionWindowBindings bindings;
};

// Built on the first call and shared by every function here; each slot starts with exists false
// and no bindings.
std::array<TWindowSlot, kCaptionWindowCount>& Slots() {
  static std::array<TWindowSlot, kCaptionWindowCount> slots;
  return slots;
}

// The window's enum value is the array index, so it must be below kCaptionWindowCount.
TWindowSlot& SlotOf(TCaptionWindow window) {
  return Slots()[static_cast<size_t>(window)];
}

// An unknown key gives Caption's empty string, so a transform with key -1 receives "" and makes
// the text alone.
std::string TextOf(const TCaptionBinding& binding) {
  const std::string& caption = Caption(binding.key);
  if (!binding.transform) return caption;
  std::optional<std::string> text;
  try {
    text = binding.transform(caption);
  } catch (const std::exception&) {
    // A std::exception thrown by the transform is handled like a nullopt result.
    text.reset();
  }
  // With no usable transform result, the fallback is used if one was given, else the untransformed
  // caption.
  if (text) return *text;
  return binding.fallback ? *binding.fallback : caption;
}

// Upper case of one code point for the scripts translations use most.
uint32_t UpperCodePoint(uint32_t c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  // Latin-1 à to þ map 0x20 down (0xE9 to 0xC9); 0xF7, the division sign, is no letter and is
  // skipped.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;      // Latin-1
  // In these ranges the upper case is the even code point of each pair, so clearing bit 0 maps
  // 0x101 to 0x100 and leaves 0x100 as it is.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))  // Latin Extended-A pairs
    return c & ~1u;
  // Here the pairs start on an odd code point, so only the even lower-case member moves: 0x13A
  // becomes 0x139.
  if (c >= 0x139 && c <= 0x148 && (c & 1u) == 0) return c - 1;
  if (c == 0x17A || c == 0x17C || c == 0x17E) return c - 1;
  // Tested before the Greek range, where 0x3C2 - 0x20 would give 0x3A2 rather than capital sigma
  // 0x3A3.
  if (c == 0x3C2) return 0x3A3;                   // final sigma
  if (c >= 0x3B1 && c <= 0x3C9) return c - 0x20;  // Greek
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;  // Cyrillic
  // 0x450 to 0x45F map to 0x400 to 0x40F, a distance of 0x50 rather than 0x20.
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

// Encodes one code point below 0x10000 as one to three UTF-8 bytes: 0xC9 becomes C3 89.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Counts every byte that is not a continuation byte (10xxxxxx), i.e. one per character: "Añ" is 3
// bytes but 2 characters.
size_t CharacterCount(const std::string& s) {
  size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// Drops the last character (not the last byte) of a UTF-8 text.
void DropLastCharacter(std::string& s) {
  while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
  // The continuation bytes are gone by now; this removes the character's lead byte.
  if (!s.empty()) s.pop_back();
}

}  // namespace

// Same as the full Add with no transform and no fallback.
TCaptionWindowBindings& TCaptionWindowBindings::Add(std::string control, int key, TCaptionSetter set) {
  return Add(std::move(control), key, std::move(set), {}, std::nullopt);
}

// Appends in call order and returns *this, so a window can chain its Add and Then calls.
TCaptionWindowBindings& TCaptionWindowBindings::Add(std::string control, int key, TCaptionSetter set,
                                                    TCaptionTransform transform,
                                                    std::optional<std::string> fallback) {
  TCaptionBinding binding;
  binding.control = std::move(control);
  binding.key = key;
  binding.set = std::move(set);
  binding.transform = std::move(transform);
  binding.fallback = std::move(fallback);
  bindings_.push_back(std::move(binding));
  return *this;
}

// The step's key stays -1 and its setter empty; ApplyCaptions runs the action at this position in
// the list.
TCaptionWindowBindings& TCaptionWindowBindings::Then(std::string name, std::function<void()> action) {
  TCaptionBinding binding;
  binding.control = std::move(name);
  binding.action = std::move(action);
  bindings_.push_back(std::move(binding));
  return *this;
}

// Bindings already in the slot are kept, so binding again without UnbindCaptions makes each setter
// run twice.
TCaptionWindowBindings& BindCaptions(TCaptionWindow window) {
  TWindowSlot& slot = SlotOf(window);
  slot.exists = true;
  return slot.bindings;
}

// Replacing the slot destroys its setters and actions, and with them whatever controls they hold.
void UnbindCaptions(TCaptionWindow window) {
  SlotOf(window) = TWindowSlot{};
}

bool CaptionWindowExists(TCaptionWindow window) {
  return SlotOf(window).exists;
}

void ApplyCaptions(TCaptionWindow window) {
  const TWindowSlot& slot = SlotOf(window);
  if (!slot.exists) return;
  // A copy: a setter may make its window add bindings while we walk them.
  const std::vector<TCaptionBinding> bindings = slot.bindings.Bindings();
  // An action is checked first; a binding with neither an action nor a setter is skipped.
  for (const TCaptionBinding& binding : bindings) {
    if (binding.action)
      binding.action();
    else if (binding.set)
      binding.set(TextOf(binding));
  }
}

// Visits windows 0 to kCaptionWindowCount - 1 in enum order; the one-window overload skips windows
// that do not exist.
void ApplyCaptions() {
  for (int w = 0; w < kCaptionWindowCount; ++w) ApplyCaptions(static_cast<TCaptionWindow>(w));
}

// Returns every slot to its default state at once.
void ResetCaptionBindings() {
  Slots().fill(TWindowSlot{});
}

std::string CaptionUpperCase(std::string_view text) {
  std::string out;
  // Every mapping keeps a two-byte code point two bytes long, so the output is as long as the
  // input.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    // Two- and three-byte forms are decoded; anything else is copied as it is.
    if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < text.size() &&
        (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      // Joins the lead byte's five low bits with the continuation byte's six: C3 A9 gives 0xE9,
      // which is upper-cased to 0xC9 and written back as C3 89.
      const uint32_t c = ((b0 & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
      AppendUtf8(out, UpperCodePoint(c));
      i += 2;
    } else {
      // ASCII letters are upper-cased; any other byte, including every byte of a three- or
      // four-byte form, is copied unchanged.
      out += static_cast<char>(b0 < 0x80 ? UpperCodePoint(b0) : b0);
      ++i;
    }
  }
  return out;
}

// Adapts CaptionUpperCase to the TCaptionTransform signature; the result is never nullopt.
std::optional<std::string> UpperCaseCaption(const std::string& caption) {
  return CaptionUpperCase(caption);
}

// For example "Help", "Game", "Options" (15 characters) become "Help", "Gam", "Option", then
// "Optio", then "Opti", stopping at 11, if stillWraps stays true.
TMenuBarCaptions ShortenMenuBarCaptions(TMenuBarCaptions c, int boardMaxX,
                                        const std::function<bool(const TMenuBarCaptions&)>& stillWraps) {
  if (boardMaxX >= 11 || !stillWraps) return c;
  // Counts characters rather than bytes, so accented captions are shortened by whole characters.
  auto total = [&c] { return CharacterCount(c.help) + CharacterCount(c.game) + CharacterCount(c.options); };
  // Each round shortens at least one caption while the total exceeds 11
  // (4 + 3 + 4), so the loop ends.
  while (total() > 11 && stillWraps(c)) {
    // Each caption stops at its own floor, and stillWraps is asked again after every round.
    if (CharacterCount(c.help) > 4) DropLastCharacter(c.help);
    if (CharacterCount(c.game) > 3) DropLastCharacter(c.game);
    if (CharacterCount(c.options) > 4) DropLastCharacter(c.options);
  }
  return c;
}

QV_SHARED_RESET(ResetCaptionBindings);
QV_SHARED_PART_OF(ResetCaptionBindings, Slots());

}  // namespace qv
