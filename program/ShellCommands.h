#pragma once

#include <QString>
#include <QStringList>

namespace program {

// Runs the shell command `word` (copy, compare, drop, rename, help) with
// the arguments after it; the exit status. An unknown word prints the
// program's usage on standard error and gives status 2.
int RunShellCommand(const QString& word, const QStringList& arguments);

}  // namespace program
