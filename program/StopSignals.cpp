/*
 * Turns SIGINT and SIGTERM into a noted value and a pipe wake-up. The handler stores the signal
 * atomically and writes a byte to the pipe. StopSignal polls the stored value, and
 * WatchStopSignals drains the pipe from the event loop before calling back. CatchStopSignals must
 * run first, because WatchStopSignals does nothing without the pipe.
 */
#include "program/StopSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <atomic>

namespace program {
namespace {

std::atomic<int> caught{0};
// Written to by the handler, read by the event loop: the one safe way from a
// signal handler into Qt.
int wakeUp[2] = {-1, -1};

void noteSignal(int signal) {
  caught.store(signal);
  if (wakeUp[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeUp[1], &byte, 1);
  }
}

}  // namespace

void CatchStopSignals() {
  // If the pipe cannot be made, both ends stay -1, and only polling through StopSignal works.
  if (wakeUp[0] < 0 && ::pipe2(wakeUp, O_CLOEXEC | O_NONBLOCK) != 0) {
    wakeUp[0] = wakeUp[1] = -1;
  }
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int StopSignal() {
  return caught.load();
}

void WatchStopSignals(QObject* parent, std::function<void()> onStop) {
  if (wakeUp[0] < 0) {
    return;
  }
  auto* notifier = new QSocketNotifier(wakeUp[0], QSocketNotifier::Read, parent);
  QObject::connect(notifier, &QSocketNotifier::activated, parent, [onStop = std::move(onStop)] {
    char drained[64];
    // The read end is non-blocking, so draining stops once the pipe is empty instead of waiting.
    while (::read(wakeUp[0], drained, sizeof drained) > 0) {
    }
    onStop();
  });
}

int StatusForSignal(int signal) {
  return 128 + signal;
}

}  // namespace program
