#pragma once

#include <functional>

class QObject;

namespace program {

// Ctrl+C (SIGINT) and kill (SIGTERM) ask the program to end. The signal is
// only noted here; the window closes as when the user closes it, and a shell
// command stops after its current rows, keeps what it sent and says what
// arrived. Call once, first thing.
void CatchStopSignals();

// The signal that asked the program to end, or 0.
int StopSignal();

// Runs `onStop` from `parent`'s event loop once a stop signal has come.
void WatchStopSignals(QObject* parent, std::function<void()> onStop);

// The exit status of a program a signal ended: 128 and its number.
int StatusForSignal(int signal);

}  // namespace program
