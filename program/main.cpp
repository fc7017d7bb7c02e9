#include <QApplication>
#include <QCoreApplication>

#include "app/MainWindow.h"
#include "program/ShellCommands.h"
#include "program/StopSignals.h"
#include "program/WindowFlow.h"

int main(int argc, char* argv[]) {
  program::CatchStopSignals();
  if (argc > 1) {
    // Any argument names a shell command: no window and no display, Qt's
    // core only. A word that is none is a usage error, never the windows (a
    // script would wait for them).
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    return program::RunShellCommand(arguments.at(1), arguments.mid(2));
  }
  QApplication application(argc, argv);
  // Closing a main window ends the program itself, also while the other one
  // exists hidden.
  QApplication::setQuitOnLastWindowClosed(false);
  program::WindowFlow flow;
  // Ctrl+C and kill end the program as closing its window does: a transfer
  // under way stops after its current rows and keeps what it sent.
  program::WatchStopSignals(&application, [] { app::EndProgram(); });
  flow.Start();
  const int status = QApplication::exec();
  const int signal = program::StopSignal();
  return signal != 0 ? program::StatusForSignal(signal) : status;
}
