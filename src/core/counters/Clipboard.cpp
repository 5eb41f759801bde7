/*
 * Holds the IClipboard given to SetClipboard in one seam and passes each copy's text to it,
 * ignoring whether SetText succeeded.
 */
#include "counters/Clipboard.h"

#include "base/Seams.h"

namespace qv {
namespace {
TSeam<IClipboard> g_clipboard("Clipboard");
}

void SetClipboard(IClipboard* clipboard) {
  g_clipboard.Install(clipboard);
}

void CopyTextToClipboard(std::string_view text) {
  if (g_clipboard) g_clipboard->SetText(text);
}

}  // namespace qv
