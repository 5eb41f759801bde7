#pragma once
// The system clipboard behind the core's clipboard seam.

#include <string_view>

#include "counters/Clipboard.h"

namespace qv {

class TQtClipboard : public IClipboard {
 public:
  bool SetText(std::string_view text) override;
};

// Installs one process-wide instance as the core's clipboard.
void InstallQtClipboard();

}  // namespace qv
