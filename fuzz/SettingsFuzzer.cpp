#include <stdlib.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "fuzz/FuzzTarget.h"
#include "fuzz/SettingsProperty.h"

// The store files of the cases go to a folder of the run's own, never into
// the settings of the user running the fuzzer.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QTemporaryDir folder;
  if (!folder.isValid() ||
      ::setenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit().constData(), 1) != 0) {
    return 1;
  }
  static QCoreApplication application(*argc, *argv);
  return 0;
}

std::string fuzz::CheckCase(std::string_view bytes) {
  return CheckSettings(ReadSettingsCase(bytes));
}
