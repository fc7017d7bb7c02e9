#pragma once

#include <QString>

namespace app {

// The folder that holds the program file, without a trailing separator. The
// cursor, the skin and the sample database are found beside the program.
QString ProgramFolder();
// Tests point the program at a folder of their own.
void SetProgramFolderForTesting(const QString& folder);

}  // namespace app
