#pragma once
// The desktop's own programs behind the core's hand-over seam: addresses
// and local files go to QDesktopServices (xdg-open on Linux desktops).

#include "shell/Desktop.h"

namespace qv {

class TQtDesktop : public IDesktop {
 public:
  bool OpenUrl(const std::string& url) override;
  bool OpenLocalFile(const std::filesystem::path& path) override;
};

// Installs one process-wide instance as the core's desktop, and the threads
// on which the desktop's helper programs are waited for.
void InstallQtDesktop();

}  // namespace qv
