/*
 * Returns the program's folder unless tests have set a non-empty override; setting an empty one
 * restores the default.
 */
#include "app/ProgramFolder.h"

#include <QCoreApplication>

namespace app {
namespace {
QString overridden;
}

QString ProgramFolder() {
  if (!overridden.isEmpty()) {
    return overridden;
  }
  return QCoreApplication::applicationDirPath();
}

void SetProgramFolderForTesting(const QString& folder) {
  overridden = folder;
}

}  // namespace app
