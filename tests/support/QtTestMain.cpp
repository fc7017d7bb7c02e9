// GoogleTest entry point for tests that need a QApplication (windows run on
// the offscreen platform).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // Whatever a test writes to the settings store lands in a folder of its
  // own, never in the settings of the user running the tests.
  QTemporaryDir settings;
  if (!settings.isValid()) {
    return 2;
  }
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
