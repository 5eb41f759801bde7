/*
 * Forwards copied text to the one registered IClipboard. With none registered, copying does
 * nothing.
 */
#include "counters/Clipboard.h"

namespace qv {
namespace {
IClipboard* g_clipboard = nullptr;
}

void SetClipboard(IClipboard* clipboard) {
  g_clipboard = clipboard;
}

void CopyTextToClipboard(std::string_view text) {
  if (g_clipboard) g_clipboard->SetText(text);
}

}  // namespace qv
