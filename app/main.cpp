#include <QApplication>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "GP_Quorvex.h"
#include "base/DebugProtocol.h"
#include "gui/kit/AppIcon.h"
#include "gui/platform/QuitSignals.h"
#include "shell/CommandLine.h"
#include "shell/DesktopIntegration.h"
#include "shell/StartUp.h"

namespace {

// The program needs X11 for window positions, snapping and the global key,
// unless the user chose a platform.
void ChooseDefaultPlatform() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform == nullptr || *platform == '\0') setenv("QT_QPA_PLATFORM", "xcb", 1);
}

}  // namespace

int main(int argc, char** argv) {
  qv::KeepRunningPastFileSizeLimit();
  // Help, the version and a refused option need no display: answered before the toolkit starts.
  if (const std::optional<qv::TCommandLineAnswer> answer =
          qv::CommandLineAnswer(std::vector<std::string>(argv + std::min(argc, 1), argv + argc))) {
    // Plain stdio: the iostreams would cost their set-up at every start for these two lines.
    return qv::WriteCommandLineAnswer(*answer, stdout, stderr);
  }
  ChooseDefaultPlatform();
  QApplication app(argc, argv);
  // The windows' class (WM_CLASS) is the application's name: the desktop entry names it.
  QApplication::setApplicationName(QString::fromLatin1(qv::kWindowClass));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(qv::kDesktopId));
  QApplication::setWindowIcon(qv::AppIcon());
  QApplication::setQuitOnLastWindowClosed(false);  // the main window's close ends the program
  int result = 0;
  try {
    std::vector<std::string> arguments;
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) arguments.push_back(QFile::encodeName(args[i]).toStdString());
    qv::TAppConfig config = qv::AppConfigFromProcess(arguments);
    qv::TGP_Quorvex quorvex(std::move(config));
    quorvex.CreateWindows();
    qv::HandleQuitSignals([&quorvex] { quorvex.CloseMainWindow(); });
    result = quorvex.Run();
  } catch (...) {
    qv::DebugLog("application initialization failed");
    qv::SaveDebugProtocol();
    result = 1;
  }
  return result;
}
