#pragma once
// The clipboard as the core sees it. The window layer installs the real
// clipboard; tests install a recording fake; with nothing installed a copy
// does nothing.

#include <string>
#include <string_view>

namespace qv {

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  // Replaces the clipboard's content with the text (UTF-8) as plain text.
  // Returns false when the clipboard could not be written (it then keeps its content).
  virtual bool SetText(std::string_view text) = 0;
};

void SetClipboard(IClipboard* clipboard);

// Puts one text on the clipboard. Nothing is reported.
void CopyTextToClipboard(std::string_view text);

}  // namespace qv
