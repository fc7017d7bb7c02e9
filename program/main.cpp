#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstring>

#include "app/MainWindow.h"
#include "program/CopyCommand.h"
#include "program/MaintenanceCommand.h"
#include "program/StopSignals.h"
#include "program/WindowFlow.h"

int main(int argc, char* argv[]) {
  program::CatchStopSignals();
  const struct {
    const char* word;
    int (*run)(const QStringList&);
  } shellCommands[] = {{"copy", program::RunCopyCommand},
                       {"drop", program::RunDropCommand},
                       {"rename", program::RunRenameCommand}};
  for (const auto& command : shellCommands) {
    if (argc > 1 && std::strcmp(argv[1], command.word) == 0) {
      // No window and no display: the shell commands need Qt's core only.
      QCoreApplication application(argc, argv);
      return command.run(QCoreApplication::arguments().mid(2));
    }
  }
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(program::ProgramUsageText().toLocal8Bit().constData(), stdout);
    return 0;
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
