#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstring>

#include "program/CopyCommand.h"
#include "program/MaintenanceCommand.h"
#include "program/WindowFlow.h"

namespace {

int printUsage(const QString& text, FILE* to, int status) {
  std::fputs(text.toLocal8Bit().constData(), to);
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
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
    return printUsage(program::ProgramUsageText(), stdout, 0);
  }
  QApplication application(argc, argv);
  // Closing a main window ends the program itself, also while the other one
  // exists hidden.
  QApplication::setQuitOnLastWindowClosed(false);
  program::WindowFlow flow;
  flow.Start();
  return QApplication::exec();
}
