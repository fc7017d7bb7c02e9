#include <QApplication>

#include "app/WindowFlow.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // Closing a main window ends the program itself, also while the other one
  // exists hidden.
  QApplication::setQuitOnLastWindowClosed(false);
  app::WindowFlow flow;
  flow.Start();
  return QApplication::exec();
}
