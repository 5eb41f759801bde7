/*
 * Turns SIGTERM, SIGINT and SIGHUP into a call on the Qt event loop: the signal handler writes a
 * byte to one end of a socket pair, and a notifier on the other end reads it and runs the handler.
 */
#include "gui/platform/QuitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace qv {
namespace {

// Both ends of the socket pair; a set first end makes later calls return at once.
int g_pipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  // Only write() is used here because the handler interrupts arbitrary code; a failed write is
  // ignored.
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[0], &byte, 1);
}

}  // namespace

void HandleQuitSignals(std::function<void()> handler) {
  if (g_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [handler = std::move(handler)] {
    char byte;
    // Reading the byte consumes this signal's wake-up, so each signal runs the handler once.
    [[maybe_unused]] const ssize_t n = ::read(g_pipe[1], &byte, 1);
    handler();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // Lets system calls interrupted by the signal resume.
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

}  // namespace qv
