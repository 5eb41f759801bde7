/*
 * Hands web addresses and local files to the desktop's programs through QDesktopServices, and
 * installs one static instance along with the threaded work.
 */
#include "gui/platform/QtDesktop.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include "gui/platform/ThreadedWork.h"

namespace qv {

bool TQtDesktop::OpenUrl(const std::string& url) {
  // In StrictMode a malformed address is invalid, so nothing is opened and false is returned.
  const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
  return address.isValid() && QDesktopServices::openUrl(address);
}

bool TQtDesktop::OpenLocalFile(const std::filesystem::path& path) {
  // The path's bytes as the file system holds them.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(path.c_str())));
}

void InstallQtDesktop() {
  static TQtDesktop desktop;
  SetDesktop(&desktop);
  InstallThreadedWork();
}

}  // namespace qv
