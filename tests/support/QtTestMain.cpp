// GoogleTest entry point for tests that need a QApplication (windows run on
// the offscreen platform).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "ado/FirebirdShutdown.h"

int main(int argc, char** argv) {
  // In a sanitized build each test program says at its end which leak
  // suppressions matched (scripts/test.sh sums them up), but the programs a
  // test starts must not: their standard error is what those tests read.
  // The sanitizer has read its options by now; only the children see this.
  if (!qEnvironmentVariableIsEmpty("LSAN_OPTIONS")) {
    qputenv("LSAN_OPTIONS", qgetenv("LSAN_OPTIONS") + ":print_suppressions=0");
  }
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
  const int status = RUN_ALL_TESTS();
  // Fixtures build Firebird databases without the data-access layer, so its
  // own shutdown at exit may never have been arranged.
  ado::ShutDownFirebird();
  return status;
}
