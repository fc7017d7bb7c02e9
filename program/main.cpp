#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstring>

#include "program/CopyCommand.h"
#include "program/WindowFlow.h"

namespace {

int printUsage(const QString& text, FILE* to, int status) {
  std::fputs(text.toLocal8Bit().constData(), to);
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc > 1 && std::strcmp(argv[1], "copy") == 0) {
    // No window and no display: the shell command needs Qt's core only.
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments = arguments.mid(2);
    return program::RunCopyCommand(arguments);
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
